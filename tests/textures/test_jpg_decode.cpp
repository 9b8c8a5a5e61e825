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

// Offset of the first byte after the marker 0xFF code, or 0.
std::size_t MarkerPayload(const std::vector<std::uint8_t>& f, std::uint8_t code) {
  for (std::size_t i = 2; i + 1 < f.size(); ++i)
    if (f[i] == 0xFF && f[i + 1] == code) return i + 2;
  return 0;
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

// Data that ends before its end marker is a failed decode, not a picture that libjpeg fills in:
// cut inside the image data, after a scan header, a scan that stops at a marker, or a progressive
// file without its end marker. A sequential file that lacks only the end marker loads whole.
TEST(DecodeJPG, DataEndingEarlyFailsSilently) {
  const std::vector<std::uint8_t> whole = WriteJPG(Picture(100, 60), 95);
  TDecodedImage full;
  ASSERT_TRUE(Decode(whole, full).Ok());
  const std::size_t sos = MarkerPayload(whole, 0xDA);
  ASSERT_NE(sos, 0u);
  const std::size_t dataStart = sos + (whole[sos] << 8 | whole[sos + 1]);
  const std::vector<std::uint8_t> progressive = WriteJPG(Picture(100, 60), 95, false, TJPGCoding::Progressive);
  std::vector<std::uint8_t> markerInScan = whole;
  markerInScan.erase(markerInScan.begin() + static_cast<long>(dataStart + 40), markerInScan.end() - 2);
  const struct {
    const char* What;
    std::vector<std::uint8_t> Bytes;
  } cases[] = {
      {"cut at two thirds", std::vector<std::uint8_t>(whole.begin(), whole.begin() + static_cast<long>(whole.size() * 2 / 3))},
      {"cut after the scan header", std::vector<std::uint8_t>(whole.begin(), whole.begin() + static_cast<long>(dataStart))},
      {"scan data ending at the end marker", markerInScan},
      {"progressive, no end marker", std::vector<std::uint8_t>(progressive.begin(), progressive.end() - 2)},
  };
  for (const auto& c : cases) {
    TDecodedImage out = kMarker;
    const TDecodeResult r = Decode(c.Bytes, out);
    EXPECT_EQ(r.Status, TDecodeStatus::Silent) << c.What;
    ExpectConsistent(r, out);
  }

  TDecodedImage noEnd;
  ASSERT_TRUE(Decode(std::vector<std::uint8_t>(whole.begin(), whole.end() - 2), noEnd).Ok());
  EXPECT_EQ(noEnd.Pixels, full.Pixels);
}

// A picture may declare at most kMaxJPGPixelsPerByte pixels per byte of its file. The densest
// real files, a flat colour written grey-scale and progressive, stay well inside; a small file
// whose header declares a huge picture is refused before anything is allocated.
TEST(DecodeJPG, DeclaredSizeMustBePlausibleForTheFile) {
  TDecodedImage flat{1024, 1024, 3, std::vector<std::uint8_t>(std::size_t{1024} * 1024 * 3, 90)};
  for (const TJPGCoding coding : {TJPGCoding::Baseline, TJPGCoding::Progressive})
    for (const bool grey : {false, true}) {
      const std::vector<std::uint8_t> file = WriteJPG(flat, 75, grey, coding);
      EXPECT_LT(std::uint64_t{1024} * 1024, kMaxJPGPixelsPerByte / 3 * file.size()) << file.size() << " bytes";
      TDecodedImage out;
      EXPECT_TRUE(Decode(file, out).Ok()) << file.size() << " bytes";
    }

  // A progressive file of 16 x 16 whose frame header is changed to 8192 x 8192 and which ends
  // after its first scan header: a few hundred bytes that libjpeg would have completed into a
  // 256 MB picture.
  const std::vector<std::uint8_t> small = WriteJPG(Picture(16, 16), 90, false, TJPGCoding::Progressive);
  const std::size_t sof = MarkerPayload(small, 0xC2);
  const std::size_t sos = MarkerPayload(small, 0xDA);
  ASSERT_NE(sof, 0u);
  ASSERT_NE(sos, 0u);
  std::vector<std::uint8_t> huge(small.begin(), small.begin() + static_cast<long>(sos + (small[sos] << 8 | small[sos + 1])));
  huge[sof + 3] = huge[sof + 5] = 0x20;
  huge[sof + 4] = huge[sof + 6] = 0x00;
  EXPECT_LT(huge.size(), 700u);
  TDecodedImage out = kMarker;
  TDecodeResult r = Decode(huge, out);
  EXPECT_EQ(r.Status, TDecodeStatus::Silent);
  ExpectConsistent(r, out);
  // The whole of that file, with the sides it can justify, still loads.
  r = Decode(small, out);
  EXPECT_TRUE(r.Ok());
  EXPECT_EQ(out.Width, 16u);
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

// A progressive grey-scale file of w x h pixels: a DC scan with one bit of data per 8 x 8 block,
// then acScans spectral scans whose data is one end-of-band run per 32 767 blocks (a few bytes
// whatever the picture's size). Every scan has its data, yet each costs time for every block it
// covers.
std::vector<std::uint8_t> CheapScansFile(std::uint16_t w, std::uint16_t h, int acScans) {
  std::vector<std::uint8_t> f = {0xFF, 0xD8};
  auto segment = [&f](std::uint8_t marker, std::initializer_list<std::uint8_t> body, std::size_t fill = 0) {
    const std::size_t len = body.size() + fill + 2;
    f.insert(f.end(), {0xFF, marker, static_cast<std::uint8_t>(len >> 8), static_cast<std::uint8_t>(len)});
    f.insert(f.end(), body);
    f.insert(f.end(), fill, 1);
  };
  const std::size_t blocks = std::size_t{(w + 7u) / 8u} * ((h + 7u) / 8u);
  segment(0xDB, {0}, 64);  // quantisation table 0, all ones
  segment(0xC2, {8, static_cast<std::uint8_t>(h >> 8), static_cast<std::uint8_t>(h),
                 static_cast<std::uint8_t>(w >> 8), static_cast<std::uint8_t>(w), 1, 1, 0x11, 0});
  segment(0xC4, {0x00, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});     // DC: one code, difference 0
  segment(0xC4, {0x10, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xE0});  // AC: one code, a run of 2^14+
  segment(0xDA, {1, 1, 0x00, 0, 0, 0});
  f.insert(f.end(), (blocks + 7) / 8, 0x00);  // the code "0" for every block
  // Each run: the code "0" and 14 one bits, 32 767 blocks; a run past the last block is unused.
  std::vector<std::uint8_t> run;
  std::uint32_t acc = 0;
  int bits = 0;
  auto put = [&](std::uint32_t v, int n) {
    acc = acc << n | v;
    for (bits += n; bits >= 8; bits -= 8) {
      run.push_back(static_cast<std::uint8_t>(acc >> (bits - 8)));
      if (run.back() == 0xFF) run.push_back(0x00);  // a data byte 0xFF is followed by 0
    }
  };
  for (std::size_t covered = 0; covered < blocks; covered += 32767) put(0x3FFF, 15);
  if (bits > 0) put((1u << (8 - bits)) - 1, 8 - bits);
  for (int i = 0; i < acScans; ++i) {
    segment(0xDA, {1, 1, 0x00, 1, 63, 0});
    f.insert(f.end(), run.begin(), run.end());
  }
  f.insert(f.end(), {0xFF, 0xD9});
  return f;
}

TEST(DecodeJPG, ScansOverTooManyBlocksFailSilently) {
  // Each scan costs time for every block it covers: 200 spectral scans over 4096 x 8192 pixels
  // (512K blocks each) would keep the decode busy for seconds; it is refused. The file is large
  // enough for its size (its DC scan alone is 64 KB), so only the count of blocks refuses it.
  const std::vector<std::uint8_t> big = CheapScansFile(4096, 8192, 200);
  EXPECT_LT(std::uint64_t{4096} * 8192, kMaxJPGPixelsPerByte * big.size());
  TDecodedImage out = kMarker;
  TDecodeResult r = Decode(big, out);
  EXPECT_EQ(r.Status, TDecodeStatus::Silent);
  ExpectConsistent(r, out);
  // The same scans over a small picture decode.
  r = Decode(CheapScansFile(64, 48, 200), out);
  EXPECT_EQ(r.Status, TDecodeStatus::Ok);
  ExpectConsistent(r, out);
  EXPECT_EQ(out.Width, 64u);
  EXPECT_EQ(out.Height, 48u);
}

}  // namespace
