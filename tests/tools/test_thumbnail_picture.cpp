// The thumbnail's picture arithmetic: how opaque the model is (the matte from two backgrounds) and the shrinking of the
// larger drawing, on pixels small enough to check by hand.
#include <gtest/gtest.h>

#include "ThumbnailPicture.h"

namespace {

using TPixels = std::vector<std::uint8_t>;

TEST(ThumbnailPicture, TheMatteIsWhereTheBackgroundDoesNotShowThrough) {
  // Five pixels over black and over white: an opaque surface whose shaders left the frame
  // buffer's alpha at 0.43, glow added to the background, background alone, a surface of
  // (200, 0, 0) blended half over it, and a blend that darkens (white rises less than black).
  const TPixels black = {10, 20, 30, 110, 200, 100, 0, 255, 0, 0, 0, 255, 100, 0, 0, 255, 50, 50, 50, 255};
  const TPixels white = {10, 20, 30, 110, 255, 255, 255, 255, 255, 255, 255, 255, 227, 127, 127, 255, 40, 90, 90, 255};
  const TDecodedImage m = MattePicture(black, white, 5, 1);
  ASSERT_EQ(m.Width, 5u);
  EXPECT_EQ(m.Pixels, (TPixels{10, 20, 30, 255, 255, 128, 0, 200, 0, 0, 0, 0, 199, 0, 0, 128, 50, 50, 50, 255}));
  EXPECT_EQ(MattePicture(black, white, 3, 2).Width, 0u);             // buffers too small
  EXPECT_EQ(MattePicture(black, TPixels(16, 0), 5, 1).Width, 0u);    // one drawing too short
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
