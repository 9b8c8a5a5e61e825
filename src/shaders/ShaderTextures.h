// Loading the shaders a model requested, with every picture they name: the OpenGL side of the
// shader manager, in velkor_shaders_gl. Each picture that loads becomes a texture object once
// for the program's life, kept in the manager's TextureTable. Everything here needs the OpenGL
// context current.
#pragma once

#include <cstdint>
#include <string>

#include "shaders/Torvik_Shader_System.h"

// Replaces the manager's shaders by the requested ones that have a block, parsed in Requested
// order, then loads their pictures (LoadShaderTextures). It starts a new load: the pictures
// that failed in the last one are looked for again. A parse failure ends it (EConvertError
// or EListError) before any picture loads; the shaders parsed so far stay.
void LoadRequestedShaders(TShaderManager& manager);

// The texture of a picture named in a script: its name without extension is looked up as a game
// path among the manager's game files (FindGameFile) with .jpg, .tga, .dds and .bmp in turn,
// and the file loaded once for the program's life. 0 when no file of that name exists (a name
// that leaves the game folder names none) or its load fails; either is remembered until the
// next LoadRequestedShaders, which tries the picture again. Never throws for file problems.
std::uint32_t FindShaderTexture(TShaderManager& manager, const std::string& name, bool nearestFilter, bool noMipmaps);

// Loads the pictures of every shader of the manager into its texture slots, and rebuilds the
// manager's Errors with one entry per picture that did not load and per shader with none.
void LoadShaderTextures(TShaderManager& manager);

// The text before the first ".tga" of name, else before the first ".jpg", else name: the key
// under which a stage's loaded picture is also kept in the texture table.
std::string StripImageExtension(const std::string& name);
