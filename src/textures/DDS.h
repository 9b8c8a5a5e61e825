// The DDS loader: a DirectDraw Surface file with all its mip levels as an OpenGL texture.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TTextureBudget;

// Loads fileName (a native path) as a GL_TEXTURE_2D texture: the DXT1, DXT3 and DXT5 formats
// and the uncompressed BGRA 8888, BGR 888, BGR 5551, BGR 5-6-5 and 8-bit paletted layouts,
// every level the file holds. Each level is uploaded in the file's format, read back as RGBA,
// turned upside down (bottom row first, like every other texture) and uploaded again as
// uncompressed RGBA. Sampled with GL_NEAREST both ways; the texture is left bound and
// GL_TEXTURE_2D enabled. Needs the OpenGL context current on the calling thread.
// On success sets texture to the new name and returns true. Returns false without a message,
// creating nothing and leaving texture unchanged, for a header it does not accept, a pixel
// format it does not know, an OpenGL without compressed-texture entry points, or a header
// whose sizes the file cannot justify. Throws EInOutError when the file cannot be read.
// Safe on untrusted files: a short level is completed with zero bytes.
// budget, when given, is charged with the RGBA bytes of every level before anything is created;
// a file that does not fit returns false with the budget's one message (see TTextureBudget).
bool LoadDDSTexture(const std::string& fileName, std::uint32_t& texture, TTextureBudget* budget = nullptr);

// The same over the bytes of a file read already (an archive member's), named fileName in the
// budget's message: it reads nothing, so it throws no EInOutError.
bool LoadDDSTexture(const std::string& fileName, const std::vector<std::uint8_t>& file, std::uint32_t& texture,
                    TTextureBudget* budget = nullptr);
