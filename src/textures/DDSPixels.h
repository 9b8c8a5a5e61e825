// Level 0 of a DDS file as plain RGBA pixels, without OpenGL: the compressed layouts (DXT1, DXT3,
// DXT5) decompressed on the processor, the others expanded. For code that needs the pixels
// themselves (the glTF export) rather than a texture object.
#pragma once

#include <cstddef>
#include <cstdint>

#include "textures/DecodedImage.h"

// Decodes level 0 of the size bytes at data (the whole file) into out: Channels 4, R, G, B, A,
// the bottom row of the picture first, as the DDS loader leaves its texture (the file stores the
// top row first; the loader turns each level round). The alpha is what the loader's texture
// holds: DXT1's 3-colour mode gives transparent black, DXT3 and DXT5 their stored alpha, BGRA 8888
// and BGR 5551 theirs, and the layouts the loader uploads without alpha (BGR 888, BGR 5-6-5,
// Palette 8) give 255. 5- and 6-bit channels are widened by repeating their top bits.
// Returns Ok, or Quiet for a file the loader refuses: a header ParseDDSHeader rejects, a pixel
// format MatchDDSFormat does not know, a layout PlanDDSLevels refuses (sides of 0, more than
// kMaxDecodedPixels pixels, or far more pixels than the file's size can hold). Data missing at
// the end of the file counts as zero bytes, as for the loader. out is replaced on success and
// left unchanged on failure. Safe on untrusted input: the pixel count is bounded before
// anything is allocated and every read stays inside data.
TDecodeResult DecodeDDS(const std::uint8_t* data, std::size_t size, TDecodedImage& out);
