// Reading a texture back from OpenGL, for tools and tests. Needs the context current.
#pragma once

#include <cstdint>

#include "textures/DecodedImage.h"

// Reads level of texture (a GL_TEXTURE_2D) as RGBA8, bottom row first, into out.
// Returns false when the texture has no such level. Leaves the texture bound.
bool ReadTextureRGBA(std::uint32_t texture, int level, TDecodedImage& out);

// Number of levels of texture that hold an image (level 0 upwards, up to the first empty one).
int TextureLevelCount(std::uint32_t texture);
