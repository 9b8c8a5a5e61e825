// DDS level 0 decoded on the processor (the glTF export's pictures) against what the viewer's
// own loader makes of the same file in a real context: the same picture, the same way up, the
// same alpha, within the rounding by which two S3TC decoders may differ.
#include <gtest/gtest.h>

#include <cstdlib>

#include "../common/TempDir.h"
#include "GLFixture.h"
#include "textures/DDS.h"
#include "textures/DDSPixels.h"
#include "textures/ImageWriters.h"
#include "textures/TextureReadback.h"

namespace {

// 13 x 9, so that the right and top blocks are partial; every pixel of its own colour, alpha
// running from clear to opaque.
TDecodedImage Picture() {
  TDecodedImage img{13, 9, 4, {}};
  for (std::uint32_t y = 0; y < 9; ++y)
    for (std::uint32_t x = 0; x < 13; ++x)
      img.Pixels.insert(img.Pixels.end(), {static_cast<std::uint8_t>(19 * x), static_cast<std::uint8_t>(28 * y),
                                           static_cast<std::uint8_t>(255 - 9 * x - 7 * y),
                                           static_cast<std::uint8_t>(x * 21)});
  return img;
}

class DDSPixels : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(HaveGL()); }
};

TEST_F(DDSPixels, EveryLayoutDecodesAsTheLoaderShowsIt) {
  const struct {
    TDDSWriteFormat Format;
    const char* Name;
    std::size_t Cut;  // bytes cut off the end: missing data counts as zeros for both
    int Tolerance;
  } cases[] = {
      {TDDSWriteFormat::DXT1, "DXT1", 0, 2},
      {TDDSWriteFormat::DXT3, "DXT3", 0, 2},
      {TDDSWriteFormat::DXT5, "DXT5", 0, 2},
      {TDDSWriteFormat::BGRA8888, "BGRA8888", 0, 0},
      {TDDSWriteFormat::BGR888, "BGR888", 0, 0},
      // The loader's texture (RGB5) keeps five bits of green; the decode keeps the file's six.
      {TDDSWriteFormat::BGR565, "BGR565", 0, 4},
      {TDDSWriteFormat::BGR5551, "BGR5551", 0, 1},
      {TDDSWriteFormat::Palette8, "Palette8", 0, 0},
      {TDDSWriteFormat::DXT5, "DXT5 cut short", 60, 2},
      {TDDSWriteFormat::BGRA8888, "BGRA8888 cut short", 101, 0},
  };
  TTempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<std::uint8_t> file = WriteDDS(Picture(), c.Format, false);
    file.resize(file.size() - c.Cut);
    TDecodedImage mine;
    ASSERT_TRUE(DecodeDDS(file.data(), file.size(), mine).Ok());
    std::uint32_t texture = 0;
    ASSERT_TRUE(LoadDDSTexture(dir.Write("p.dds", file), texture));
    TDecodedImage theirs;
    ASSERT_TRUE(ReadTextureRGBA(texture, 0, theirs));
    ASSERT_EQ(mine.Width, theirs.Width);
    ASSERT_EQ(mine.Height, theirs.Height);
    ASSERT_EQ(mine.Channels, 4u);
    ASSERT_EQ(mine.Pixels.size(), theirs.Pixels.size());
    int worst = 0;
    for (std::size_t i = 0; i < mine.Pixels.size(); ++i)
      worst = std::max(worst, std::abs(int{mine.Pixels[i]} - int{theirs.Pixels[i]}));
    EXPECT_LE(worst, c.Tolerance);
  }
}

TEST_F(DDSPixels, FilesTheLoaderRefusesDecodeToNothing) {
  std::vector<std::uint8_t> file = WriteDDS(Picture(), TDDSWriteFormat::DXT1, false);
  TDecodedImage out{1, 1, 4, {1, 2, 3, 4}};
  EXPECT_FALSE(DecodeDDS(file.data(), 127, out).Ok());  // shorter than the header
  file[84] = 'X';                                        // an unknown four-character code
  EXPECT_FALSE(DecodeDDS(file.data(), file.size(), out).Ok());
  EXPECT_EQ(out.Pixels, (std::vector<std::uint8_t>{1, 2, 3, 4}));  // left as it was
}

}  // namespace
