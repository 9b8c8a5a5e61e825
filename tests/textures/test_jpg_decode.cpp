// The JPEG decoder over files made by our own writer: orientation, alpha, grey-scale, the two
// kinds of failure, and broken files.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <vector>
#include <jpeglib.h>

#include "textures/ImageWriters.h"
#include "textures/JPGDecode.h"

namespace {

const std::string kName = "textures\\wall.jpg";
const std::string kHeaderMessage = "Couldn't load JPG - \"textures\\wall.jpg\"";
const TDecodedImage kMarker{1, 1, 3, {1, 2, 3}};

// A w x h RGB picture, bottom row first: a smooth gradient over the lower half, a flat blue
// band over the upper half, so orientation shows and the JPEG error stays small.
TDecodedImage Picture(std::uint32_t w, std::uint32_t h) {
  TDecodedImage img{w, h, 3, {}};
  for (std::uint32_t y = 0; y < h; ++y)
    for (std::uint32_t x = 0; x < w; ++x) {
      if (y >= h / 2)
        img.Pixels.insert(img.Pixels.end(), {20, 40, 230});
      else
        img.Pixels.insert(img.Pixels.end(), {static_cast<std::uint8_t>(200 + x * 50 / w),
                                             static_cast<std::uint8_t>(30 + y * 2), 40});
    }
  return img;
}

TDecodeResult Decode(const std::vector<std::uint8_t>& bytes, TDecodedImage& out) {
  return DecodeJPG(bytes.data(), bytes.size(), kName, out);
}

// What every outcome must look like, whatever the input. out held a 1 x 1 marker picture
// before the decode.
void ExpectConsistent(const TDecodeResult& r, const TDecodedImage& out) {
  switch (r.Status) {
    case TDecodeStatus::Ok: {
      ASSERT_EQ(out.Channels, 4u);
      ASSERT_EQ(out.Pixels.size(), std::size_t{out.Width} * out.Height * 4);
      EXPECT_TRUE(r.Caption.empty() && r.Text.empty());
      for (std::size_t i = 3; i < out.Pixels.size(); i += 4) ASSERT_EQ(out.Pixels[i], 255) << "alpha at " << i;
      break;
    }
    case TDecodeStatus::Message:
      EXPECT_EQ(r.Caption, "BMP Unit");
      EXPECT_EQ(r.Text, kHeaderMessage);
      EXPECT_EQ(out.Pixels, kMarker.Pixels);
      break;
    case TDecodeStatus::Silent:
      EXPECT_TRUE(r.Caption.empty() && r.Text.empty());
      EXPECT_EQ(out.Pixels, kMarker.Pixels);
      break;
  }
}

TEST(DecodeJPG, RoundTripIsBottomRowFirstWithOpaqueAlpha) {
  const TDecodedImage src = Picture(100, 60);
  TDecodedImage out = kMarker;
  const TDecodeResult r = Decode(WriteJPG(src, 95), out);
  ASSERT_TRUE(r.Ok());
  ExpectConsistent(r, out);
  ASSERT_EQ(out.Width, 100u);
  ASSERT_EQ(out.Height, 60u);
  ASSERT_EQ(out.Pixels.size(), 6000u * 4);
  // Within JPEG's error: small on average, and nowhere large except at the hard edge between
  // the two halves, where the halved chroma resolution blurs the colour.
  long totalError = 0;
  int worst = 0;
  for (std::size_t p = 0; p < 6000; ++p)
    for (int c = 0; c < 3; ++c) {
      const int d = std::abs(out.Pixels[p * 4 + c] - src.Pixels[p * 3 + c]);
      totalError += d;
      const std::size_t row = p / 100;
      if (row + 3 < 30 || row > 30 + 2) worst = std::max(worst, d);
    }
  EXPECT_LT(totalError / (6000.0 * 3), 3.0);
  EXPECT_LT(worst, 24);
  // Row 0 is the bottom of the picture (the gradient), the last row its top (the blue band).
  const std::uint8_t* bottom = &out.Pixels[50 * 4];
  const std::uint8_t* top = &out.Pixels[(59 * 100 + 50) * 4];
  EXPECT_GT(bottom[0], 180);
  EXPECT_LT(bottom[2], 80);
  EXPECT_LT(top[0], 50);
  EXPECT_GT(top[2], 200);
}

TEST(DecodeJPG, AlphaOfTheSourceIsNotKept) {
  TDecodedImage src = Picture(16, 16);
  TDecodedImage rgba{16, 16, 4, {}};
  for (std::size_t p = 0; p < 256; ++p)
    rgba.Pixels.insert(rgba.Pixels.end(), {src.Pixels[p * 3], src.Pixels[p * 3 + 1], src.Pixels[p * 3 + 2], 7});
  TDecodedImage out = kMarker;
  const TDecodeResult r = Decode(WriteJPG(rgba, 90), out);
  ASSERT_TRUE(r.Ok());
  ExpectConsistent(r, out);
}

TEST(DecodeJPG, GreyScaleGivesEqualRedGreenBlue) {
  TDecodedImage out = kMarker;
  const TDecodeResult r = Decode(WriteJPG(Picture(40, 30), 90, true), out);
  ASSERT_TRUE(r.Ok());
  ExpectConsistent(r, out);
  bool varies = false;
  for (std::size_t i = 0; i < out.Pixels.size(); i += 4) {
    ASSERT_EQ(out.Pixels[i], out.Pixels[i + 1]);
    ASSERT_EQ(out.Pixels[i], out.Pixels[i + 2]);
    varies |= out.Pixels[i] != out.Pixels[0];
  }
  EXPECT_TRUE(varies);
}

TEST(DecodeJPG, CutInTheImageDataLoadsWithoutMessage) {
  const TDecodedImage src = Picture(100, 60);
  const std::vector<std::uint8_t> whole = WriteJPG(src, 95);
  TDecodedImage full;
  ASSERT_TRUE(Decode(whole, full).Ok());
  const std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + static_cast<long>(whole.size() * 2 / 3));
  TDecodedImage out = kMarker;
  const TDecodeResult r = Decode(cut, out);
  ASSERT_TRUE(r.Ok());
  ExpectConsistent(r, out);
  EXPECT_EQ(out.Width, 100u);
  EXPECT_EQ(out.Height, 60u);
  // The top of the picture is decoded first and is intact; what libjpeg fills in below differs.
  const std::size_t topRow = std::size_t{59} * 100 * 4;
  EXPECT_TRUE(std::equal(out.Pixels.begin() + static_cast<long>(topRow), out.Pixels.end(),
                         full.Pixels.begin() + static_cast<long>(topRow)));
  EXPECT_NE(out.Pixels, full.Pixels);
}

TEST(DecodeJPG, NoParsableHeaderShowsTheMessage) {
  const std::vector<std::uint8_t> jpeg = WriteJPG(Picture(32, 32), 90);
  const std::string text = "this is not a picture";
  const struct {
    const char* What;
    std::vector<std::uint8_t> Bytes;
  } cases[] = {
      {"empty file", {}},
      {"text", std::vector<std::uint8_t>(text.begin(), text.end())},
      {"start-of-image marker only", {0xFF, 0xD8}},
      {"cut inside the header", std::vector<std::uint8_t>(jpeg.begin(), jpeg.begin() + 100)},
      {"a BMP", {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    TDecodedImage out = kMarker;
    const TDecodeResult r = Decode(c.Bytes, out);
    EXPECT_EQ(r.Status, TDecodeStatus::Message) << c.What;
    ExpectConsistent(r, out);
  }
  TDecodedImage out = kMarker;
  EXPECT_EQ(DecodeJPG(nullptr, 0, kName, out).Text, kHeaderMessage);
}

// Offset of the first byte after the marker 0xFF code, or 0.
std::size_t MarkerPayload(const std::vector<std::uint8_t>& f, std::uint8_t code) {
  for (std::size_t i = 2; i + 1 < f.size(); ++i)
    if (f[i] == 0xFF && f[i + 1] == code) return i + 2;
  return 0;
}

// A CMYK file, which has no conversion to RGB.
std::vector<std::uint8_t> CMYKFile() {
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &buffer, &size);
  c.image_width = 8;
  c.image_height = 8;
  c.input_components = 4;
  c.in_color_space = JCS_CMYK;
  jpeg_set_defaults(&c);
  jpeg_start_compress(&c, TRUE);
  std::vector<std::uint8_t> row(8 * 4, 100);
  while (c.next_scanline < 8) {
    JSAMPROW p = row.data();
    jpeg_write_scanlines(&c, &p, 1);
  }
  jpeg_finish_compress(&c);
  std::vector<std::uint8_t> out(buffer, buffer + size);
  jpeg_destroy_compress(&c);
  std::free(buffer);
  return out;
}

TEST(DecodeJPG, FailuresAfterTheHeaderAreSilent) {
  const std::vector<std::uint8_t> good = WriteJPG(Picture(32, 32), 90);
  const std::size_t sof = MarkerPayload(good, 0xC0);
  ASSERT_NE(sof, 0u);
  // SOF0: length (2), precision (1), height (2), width (2), components (1), then per
  // component id, sampling, quantisation table.
  std::vector<std::uint8_t> huge = good;
  huge[sof + 3] = 0xFF;  // 65 312 x 65 312 pixels: far beyond the decoder's limit
  huge[sof + 4] = 0x20;
  huge[sof + 5] = 0xFF;
  huge[sof + 6] = 0x20;
  std::vector<std::uint8_t> noTable = good;
  noTable[sof + 10] = 3;  // the first component names a quantisation table the file lacks
  for (const auto& bytes : {huge, noTable, CMYKFile()}) {
    TDecodedImage out = kMarker;
    const TDecodeResult r = Decode(bytes, out);
    EXPECT_EQ(r.Status, TDecodeStatus::Silent);
    ExpectConsistent(r, out);
  }
}

TEST(DecodeJPG, BrokenFilesNeverCrash) {
  const std::vector<std::uint8_t> good = WriteJPG(Picture(48, 40), 80);
  for (std::size_t len = 0; len < good.size(); len += 7) {
    TDecodedImage out = kMarker;
    const std::vector<std::uint8_t> cut(good.begin(), good.begin() + static_cast<long>(len));
    ExpectConsistent(Decode(cut, out), out);
  }
  std::uint32_t seed = 99;
  for (std::size_t i = 0; i < good.size(); ++i) {
    for (std::uint8_t flip : {std::uint8_t{0xFF}, std::uint8_t{0x01}}) {
      std::vector<std::uint8_t> bad = good;
      bad[i] ^= flip;
      seed = seed * 1664525u + 1013904223u;
      bad[seed % bad.size()] = static_cast<std::uint8_t>(seed >> 24);
      TDecodedImage out = kMarker;
      ExpectConsistent(Decode(bad, out), out);
    }
  }
}

// A progressive grey-scale file of w x h pixels whose scans (DC scans of the one component)
// carry no data at all, so libjpeg fills every one in.
std::vector<std::uint8_t> EmptyScansFile(std::uint16_t w, std::uint16_t h, int scans) {
  std::vector<std::uint8_t> f = {0xFF, 0xD8};
  auto segment = [&f](std::uint8_t marker, std::initializer_list<std::uint8_t> body, std::size_t fill = 0) {
    const std::size_t len = body.size() + fill + 2;
    f.insert(f.end(), {0xFF, marker, static_cast<std::uint8_t>(len >> 8), static_cast<std::uint8_t>(len)});
    f.insert(f.end(), body);
    f.insert(f.end(), fill, 1);
  };
  segment(0xDB, {0}, 64);  // quantisation table 0, all ones
  segment(0xC2, {8, static_cast<std::uint8_t>(h >> 8), static_cast<std::uint8_t>(h),
                 static_cast<std::uint8_t>(w >> 8), static_cast<std::uint8_t>(w), 1, 1, 0x11, 0});
  segment(0xC4, {0x00, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});  // DC table: one code
  for (int i = 0; i < scans; ++i) segment(0xDA, {1, 1, 0x00, 0, 0, 0});
  f.insert(f.end(), {0xFF, 0xD9});
  return f;
}

TEST(DecodeJPG, ScansOverTooManyBlocksFailSilently) {
  // Each scan costs time for every block it covers, data or not: 200 empty scans over 4096 x
  // 8192 pixels (512K blocks each) would keep the decode busy for seconds; it is refused.
  TDecodedImage out = kMarker;
  TDecodeResult r = Decode(EmptyScansFile(4096, 8192, 200), out);
  EXPECT_EQ(r.Status, TDecodeStatus::Silent);
  ExpectConsistent(r, out);
  // The same scans over a small picture are completed by libjpeg and the decode succeeds.
  r = Decode(EmptyScansFile(64, 48, 200), out);
  EXPECT_EQ(r.Status, TDecodeStatus::Ok);
  ExpectConsistent(r, out);
  EXPECT_EQ(out.Width, 64u);
  EXPECT_EQ(out.Height, 48u);
}

}  // namespace
