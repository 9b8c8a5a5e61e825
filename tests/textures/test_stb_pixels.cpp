// Our picture decoders against a second implementation, stb_image, on the same bytes: every TGA
// layout (plain and run-length, 24 and 32 bits, both origins), BMP with padded rows, and the
// pictures of the demo game folder. Where both decode, the pixels are the same (ours bottom row
// first, stb_image's top row first); JPEG decoders may round the inverse transform and the
// chroma upsampling differently, so there the pixels agree within a few levels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "StbImage.h"
#include "engine/FileData.h"
#include "textures/BMPDecode.h"
#include "textures/ImageWriters.h"
#include "textures/JPGDecode.h"
#include "textures/TGADecode.h"

namespace {

// An odd-sized picture (rows of BMP padding, run-length packets cut at row ends) of noise,
// gradients, flat stretches for runs and, with four channels, an alpha that varies.
TDecodedImage Picture(std::uint32_t w, std::uint32_t h, std::uint32_t channels) {
  TDecodedImage img{w, h, channels, std::vector<std::uint8_t>(std::size_t{w} * h * channels)};
  std::uint32_t seed = 7;
  for (std::size_t i = 0; i < img.Pixels.size(); ++i) {
    seed = seed * 1103515245u + 12345u;
    const std::size_t pixel = i / channels;
    const bool flat = (pixel / 5) % 3 == 0;
    img.Pixels[i] = static_cast<std::uint8_t>(flat ? 60 + 40 * (i % channels) : (seed >> 16) + pixel);
  }
  return img;
}

// Our pixels (bottom row first) turned top row first, as stb_image gives them.
std::vector<std::uint8_t> TopRowFirst(const TDecodedImage& img) {
  const std::size_t row = std::size_t{img.Width} * img.Channels;
  std::vector<std::uint8_t> out(img.Pixels.size());
  for (std::size_t y = 0; y < img.Height; ++y)
    std::copy_n(img.Pixels.begin() + static_cast<long>(y * row), row, out.begin() + static_cast<long>((img.Height - 1 - y) * row));
  return out;
}

using TDecoder = TDecodeResult (*)(const std::uint8_t*, std::size_t, const std::string&, TDecodedImage&);

// Decodes bytes with both, stb_image giving the file's own channels or, for JPEG, the four ours
// gives (R, G, B, 255); returns the largest difference of one byte, or -1 when the sizes or
// channel counts differ. Fails the test when either refuses the file.
int LargestDifference(const std::vector<std::uint8_t>& bytes, TDecoder decode, const std::string& what) {
  TDecodedImage ours;
  TStbPicture theirs;
  const bool oursOk = decode(bytes.data(), bytes.size(), what, ours).Ok();
  const bool theirsOk = StbDecode(bytes.data(), bytes.size(), theirs, decode == DecodeJPG ? 4 : 0);
  EXPECT_TRUE(oursOk) << what;
  EXPECT_TRUE(theirsOk) << what;
  if (!oursOk || !theirsOk) return -1;
  if (theirs.Width != static_cast<int>(ours.Width) || theirs.Height != static_cast<int>(ours.Height) ||
      theirs.Channels != static_cast<int>(ours.Channels))
    return -1;
  const std::vector<std::uint8_t> top = TopRowFirst(ours);
  int largest = 0;
  for (std::size_t i = 0; i < top.size(); ++i) largest = std::max(largest, std::abs(top[i] - theirs.Pixels[i]));
  return largest;
}

TEST(StbPixels, EveryTGALayoutDecodesToTheSamePixels) {
  for (const bool rle : {false, true})
    for (const std::uint32_t channels : {3u, 4u})
      for (const TTGAOrigin origin : {TTGAOrigin::LowerLeft, TTGAOrigin::UpperLeft}) {
        const std::string what = std::string(rle ? "rle " : "plain ") + std::to_string(channels * 8) + " bits" +
                                 (origin == TTGAOrigin::UpperLeft ? ", upper left" : ", lower left");
        const auto bytes = WriteTGA(Picture(37, 23, channels), rle, "id", origin);
        EXPECT_EQ(LargestDifference(bytes, DecodeTGA, what), 0) << what;
      }
}

TEST(StbPixels, BMPDecodesToTheSamePixels) {
  for (const std::uint32_t width : {37u, 40u, 1u}) {
    const auto bytes = WriteBMP(Picture(width, 9, 3));
    EXPECT_EQ(LargestDifference(bytes, DecodeBMP, "bmp"), 0) << "width " << width;
  }
}

// libjpeg-turbo's floating-point transform with its upsampling against stb_image's integer
// transform: a few levels apart at most, never a shifted or mirrored picture.
constexpr int kJPGLevels = 4;

TEST(StbPixels, JPEGAgreesWithinAFewLevels) {
  for (const TJPGCoding coding : {TJPGCoding::Baseline, TJPGCoding::Progressive}) {
    const int d = LargestDifference(WriteJPG(Picture(37, 23, 3), 90, false, coding), DecodeJPG, "jpg");
    EXPECT_GE(d, 0);
    EXPECT_LE(d, kJPGLevels);
  }
}

// The demo folder's pictures, as real files of every kind we decode.
TEST(StbPixels, DemoFolderPictures) {
  int compared = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(VELKOR_DEMO_GAME)) {
    const std::string ext = entry.path().extension().string();
    const TDecoder decode = ext == ".tga" ? DecodeTGA : ext == ".bmp" ? DecodeBMP : ext == ".jpg" ? DecodeJPG : nullptr;
    if (!decode) continue;
    std::vector<std::uint8_t> bytes;
    ReadFileBytes(entry.path().string(), bytes);
    const int d = LargestDifference(bytes, decode, entry.path().string());
    EXPECT_GE(d, 0) << entry.path();
    EXPECT_LE(d, ext == ".jpg" ? kJPGLevels : 0) << entry.path();
    ++compared;
  }
  EXPECT_GT(compared, 10);
}

}  // namespace
