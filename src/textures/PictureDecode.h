// Decoding a picture file of any of the four formats into RGBA pixels, without OpenGL: the
// processor-side twin of LoadTexture, for code that needs the pixels themselves.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "textures/DecodedImage.h"

// Decodes the size bytes at data, the whole file called fileName, choosing the decoder by the
// name's last four characters as LoadTexture does (".bmp", ".jpg", ".tga", ".dds" in any case),
// into out: Channels 4, R, G, B, A, the bottom row first, as the texture the viewer makes of
// the file (a format without alpha gives 255). Returns the decoder's result: Ok, a Message
// with the decoder's caption and text, or Quiet (also for any other extension, for a TGA file
// shorter than its header and for a DDS file the loader refuses). out is replaced on success
// and left unchanged on failure. Safe on untrusted input, as each decoder is.
TDecodeResult DecodePictureFile(const std::uint8_t* data, std::size_t size, const std::string& fileName,
                                TDecodedImage& out);
