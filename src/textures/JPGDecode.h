// Decoding a JPEG file held in memory into the pixel buffer of the texture upload.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "textures/DecodedImage.h"

// The most pixels a JPEG file may declare per byte of file. Huffman coding spends at least one
// bit on every 8 x 8 block (the DC scan of a progressive file; two bits, DC and end of block,
// in a sequential one), so no such file holds more than 512 pixels a byte; libjpeg writes a
// flat colour at 8192 x 8192 in 64 (baseline) to 256 (grey-scale, optimised or progressive)
// pixels a byte. Twice the coding limit leaves room for any real file; a header that declares
// more than this is refused before anything is allocated. (Arithmetic coding could go further;
// such files are not in use for game textures.)
inline constexpr std::uint64_t kMaxJPGPixelsPerByte = 1024;

// Decodes the size bytes at data (the whole file; fileName only names it in the message) into
// out: full size, 4 channels R, G, B, 255, the bottom row first. A grey-scale picture gives
// equal red, green and blue.
// Returns Ok on success. A header that does not parse (no JPEG data, an empty file) returns
// Shown("BMP Unit", "Couldn't load JPG - \"" + fileName + "\""). A failure after the header
// returns Quiet(): corrupt image data, a colour space that has no RGB form such as CMYK, a
// picture larger than kMaxDecodedPixels or than kMaxJPGPixelsPerByte x size, and data that ends
// early (the file cut short before its end marker, or a scan stopping at a marker), which
// libjpeg would fill in.
// out is replaced on success and left unchanged on failure.
// Safe on untrusted input: libjpeg's errors return here, never end the process, and memory
// is bounded before anything large is allocated. data may be null only when size is 0.
TDecodeResult DecodeJPG(const std::uint8_t* data, std::size_t size, const std::string& fileName, TDecodedImage& out);
