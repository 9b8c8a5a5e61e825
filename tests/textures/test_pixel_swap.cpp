// The red-blue swap of the decoders gives the byte loop's result for every length, and never
// touches a byte past the pixels it was given.
#include <gtest/gtest.h>

#include <vector>

#include "textures/PixelSwap.h"

namespace {

TEST(PixelSwap, EveryLengthMatchesTheByteLoop) {
  for (std::size_t bpp : {3u, 4u}) {
    for (std::size_t n = 0; n < 40; ++n) {
      std::vector<std::uint8_t> src(n * bpp);
      for (std::size_t i = 0; i < src.size(); ++i) src[i] = static_cast<std::uint8_t>(i * 7 + 1);
      std::vector<std::uint8_t> expected(n * bpp + 16, 0xEE), got(n * bpp + 16, 0xEE);
      for (std::size_t p = 0; p < n; ++p) {
        expected[p * bpp] = src[p * bpp + 2];
        expected[p * bpp + 1] = src[p * bpp + 1];
        expected[p * bpp + 2] = src[p * bpp];
        if (bpp == 4) expected[p * bpp + 3] = src[p * bpp + 3];
      }
      if (bpp == 3) {
        CopySwapRB3(src.data(), got.data(), n);
      } else {
        CopySwapRB4(src.data(), got.data(), n);
      }
      EXPECT_EQ(got, expected) << bpp << " bytes, " << n << " pixels";
    }
  }
}

}  // namespace
