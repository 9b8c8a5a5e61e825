// Loading the shaders a model requested, with every picture they name: the OpenGL side of the
// shader manager, in velkor_shaders_gl. Each picture file that loads becomes a texture object
// once, kept in the manager's TextureTable for later loads until the texture budget needs its
// memory for a load that does not use it. Everything here needs the OpenGL context current.
#pragma once

#include <cstdint>
#include <string>

#include "shaders/Torvik_Shader_System.h"

// Replaces the manager's shaders by the requested ones that have a block, parsed in Requested
// order, then loads their pictures (LoadShaderTextures). It starts a new load: the pictures
// that failed in the last one are looked for again, and the textures the last one used may be
// given back (ReclaimTextures) when this one needs the memory. Bindings made before it (the
// model's TextureId, the shaders' slots) may then name deleted textures: bind again after it. A parse failure ends it (EConvertError
// or EListError) before any picture loads; the shaders parsed so far stay.
void LoadRequestedShaders(TShaderManager& manager);

// The texture of a picture named in a script: its name without extension is looked up as a game
// path among the manager's game files (FindGameFile) with .jpg, .tga, .dds and .bmp in turn,
// and the file loaded once while it is kept (the texture table's key is the file found, so every
// spelling of one file shares one texture). 0 when no file of that name exists (a name that
// leaves the game folder names none) or its load fails; the missing name, or the file that
// failed, is remembered until the next LoadRequestedShaders, which tries the picture again.
// Never throws for file problems.
std::uint32_t FindShaderTexture(TShaderManager& manager, const std::string& name, bool nearestFilter, bool noMipmaps);

// Gives back textures of the manager's table that the load at hand has not used, the longest
// unused first, until needed more bytes fit its budget or none is left: each is deleted, its
// memory released and every table entry naming it dropped. The budget calls it (installed by
// LoadRequestedShaders) when a picture does not fit.
void ReclaimTextures(TShaderManager& manager, std::uint64_t needed);

// Loads the pictures of every shader of the manager into its texture slots, and rebuilds the
// manager's Errors with one entry per picture that did not load and per shader with none.
void LoadShaderTextures(TShaderManager& manager);

// The text before the first ".tga" of name, else before the first ".jpg", else name: the key
// under which a stage's loaded picture is also kept in the texture table.
std::string StripImageExtension(const std::string& name);
