// Decoding a JPEG file held in memory into the pixel buffer of the texture upload.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "textures/DecodedImage.h"

// Decodes the size bytes at data (the whole file; fileName only names it in the message) into
// out: full size, 4 channels R, G, B, 255, the bottom row first. A grey-scale picture gives
// equal red, green and blue. Data that ends early after an intact header is completed the way
// libjpeg completes it, and the decode succeeds.
// Returns Ok on success. A header that does not parse (no JPEG data, an empty file) returns
// Shown("BMP Unit", "Couldn't load JPG - \"" + fileName + "\""). A failure after the header
// (corrupt image data, a colour space that has no RGB form such as CMYK, a picture larger
// than kMaxDecodedPixels) returns Quiet(). out is replaced on success and left unchanged on
// failure.
// Safe on untrusted input: libjpeg's errors return here, never end the process, and memory
// is bounded before anything large is allocated. data may be null only when size is 0.
TDecodeResult DecodeJPG(const std::uint8_t* data, std::size_t size, const std::string& fileName, TDecodedImage& out);
