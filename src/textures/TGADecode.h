// Decoding of true-colour TGA files (uncompressed type 2 and run-length encoded type 10, 24 or
// 32 bits per pixel) into the pixel buffer the texture upload takes. Plain CPU code over the
// bytes of a whole file: no OpenGL, no file access.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "textures/DecodedImage.h"

// Decodes the size bytes at data (the whole file) into out: Channels 3 (depth 24) or 4 (depth
// 32), pixels R, G, B(, A) with the alpha as stored, the bottom row of the picture first. Rows
// are taken in file order (TGA's lower-left origin); a file whose image descriptor has bit 5
// set (top-left origin) has its rows turned round so the picture stays upright. The image ID
// field and the X and Y origins have no influence.
//
// Returns Ok, or a Message with caption "TGA File Error" and a text naming fileName: the image
// type, colour-map and depth tests in that order, then "Couldn't read file "..." for pixel or
// packet data shorter than the picture needs, for more than kMaxDecodedPixels pixels, and for
// a run-length packet that needs bytes past the end of the file.
// Returns Silent only when the file is shorter than its 18-byte header: the loader turns that
// result into an EInOutError, as for a file that cannot be opened.
// A width or height of 0 decodes to an empty picture (Ok, no pixels), as the format allows.
// A run-length packet that reaches past the last pixel of the picture is cut at that pixel; the
// rest of it is ignored like any packet data after the last pixel.
//
// The declared size must be plausible for the file: uncompressed data holds one pixel per 3 or
// 4 bytes, and run-length data at most 128 pixels per run packet of 1 + 3 or 4 bytes, the
// format's own limit (at most 32 pixels per byte of file, which a flat colour reaches), so a
// larger claim is "Couldn't read file" before anything is allocated.
//
// out is replaced on success and left unchanged on failure. Safe on untrusted input: every
// read is bounds-checked and nothing is allocated before the file's bytes are known to be
// able to fill it. One pass over the data, linear in the number of pixels.
TDecodeResult DecodeTGA(const std::uint8_t* data, std::size_t size, const std::string& fileName,
                        TDecodedImage& out);
