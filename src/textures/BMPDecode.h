// Decoding of uncompressed 24-bit BMP files into the pixel buffer the texture upload takes.
// Plain CPU code over the bytes of a whole file: no OpenGL, no file access.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "textures/DecodedImage.h"

// Decodes the size bytes at data (the whole file) into out: Channels 3, pixels R, G, B, the
// bottom row of the picture first. The 14-byte file header is not consulted (neither the
// signature nor the pixel-data offset); the info header is taken as 40 bytes; as many single
// bytes as the colours-used field says are skipped after it, and the pixel data starts there.
// Rows whose length 3 x Width is not a multiple of 4 are read with their padding to 4 bytes;
// a negative height (rows stored top first) is turned the right way up.
//
// Every failure is a Message with caption "BMP Unit":
// - "Error reading palette": fewer bytes after the 54 header bytes than colours used says;
// - "Error reading bitmap data": a file shorter than its 54 header bytes; bits per pixel other
//   than 24, a compression other than none, a width <= 0 or a height of 0; more than
//   kMaxDecodedPixels pixels; an image size field that is not 0 and smaller than the padded
//   rows; fewer pixel-data bytes than the image size field (or, when that is 0, the padded
//   rows) asks for.
// ("Error opening " + FileName, for a file that cannot be read, is the loader's.)
//
// Uncompressed rows hold one pixel per 3 bytes, so a picture never has more pixels than a third
// of its file's bytes.
//
// out is replaced on success and left unchanged on failure. Safe on untrusted input: every
// read is bounds-checked and nothing is allocated before the bytes to fill it are known to be
// there.
TDecodeResult DecodeBMP(const std::uint8_t* data, std::size_t size, const std::string& fileName,
                        TDecodedImage& out);
