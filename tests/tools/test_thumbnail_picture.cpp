// The thumbnail's picture arithmetic: where the model is (the matte) and the shrinking of the
// larger drawing, on pixels small enough to check by hand.
#include <gtest/gtest.h>

#include "ThumbnailPicture.h"

namespace {

using TPixels = std::vector<std::uint8_t>;

TEST(ThumbnailPicture, TheMatteIsOpaqueWhereDepthWasWrittenAndAsBrightAsTheLightElsewhere) {
  // Four pixels: a drawn surface, glow added to the black, untouched black, dim grey light.
  const TPixels colour = {10, 20, 30, 77, 200, 100, 0, 0, 0, 0, 0, 0, 51, 51, 51, 9};
  const std::vector<float> depth = {0.5f, 1.0f, 1.0f, 1.0f};
  const TDecodedImage m = MattePicture(colour, depth, 2, 2);
  ASSERT_EQ(m.Width, 2u);
  EXPECT_EQ(m.Pixels, (TPixels{10, 20, 30, 255, 255, 128, 0, 200, 0, 0, 0, 0, 255, 255, 255, 51}));
  EXPECT_EQ(MattePicture(colour, depth, 3, 2).Width, 0u);          // buffers too small
  EXPECT_EQ(MattePicture(colour, {1.0f, 1.0f}, 2, 2).Width, 0u);  // depth too short
}

TEST(ThumbnailPicture, ShrinkingAveragesAlphaAndLetsNoTransparentColourIntoAnEdge) {
  // 2 x 2 blocks of a 4 x 2 picture: one red pixel among three transparent ones that carry a
  // colour of their own, and a block of two half-transparent colours.
  TDecodedImage p{4, 2, 4,
                  {255, 0, 0, 255, 0, 255, 0, 0, 0, 0, 255, 128, 255, 255, 255, 128,  //
                   9, 9, 9, 0, 0, 0, 255, 0, 0, 0, 255, 128, 255, 255, 255, 128}};
  const TDecodedImage s = ShrinkPicture(p, 2);
  ASSERT_EQ(s.Width, 2u);
  ASSERT_EQ(s.Height, 1u);
  EXPECT_EQ(s.Pixels, (TPixels{255, 0, 0, 64, 128, 128, 255, 128}));
  EXPECT_EQ(ShrinkPicture(p, 0).Width, 0u);
  EXPECT_EQ(ShrinkPicture(p, 3).Width, 0u);  // sides not multiples of the factor
  p.Pixels.pop_back();
  EXPECT_EQ(ShrinkPicture(p, 2).Width, 0u);  // not whole
}

}  // namespace
