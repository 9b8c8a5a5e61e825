// stb_image and stb_image_write for the web edition's picture decoding and PNG writing
// (web/codecs/StbImplementation.cpp holds their code), with the helpers both use.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <stb/stb_image.h>

#include "textures/DecodedImage.h"

struct TStbFree {
  void operator()(unsigned char* p) const { stbi_image_free(p); }
};
using TStbPixels = std::unique_ptr<unsigned char, TStbFree>;

// Fills picture.Pixels (Width, Height and Channels set) from rows stored top row first.
inline void CopyRowsBottomFirst(const unsigned char* topFirst, TDecodedImage& picture) {
  const std::size_t stride = std::size_t{picture.Width} * picture.Channels;
  picture.Pixels.resize(stride * picture.Height);
  for (std::uint32_t row = 0; row < picture.Height; ++row)
    std::memcpy(picture.Pixels.data() + std::size_t{picture.Height - 1 - row} * stride, topFirst + std::size_t{row} * stride,
                stride);
}
