// TGA decoding: pixels exact for both types and depths, the packet rules of the run-length
// data, every message in the order the header is tested, and hostile files (run these under
// the sanitizers too). Fixtures come from our own TGA writer or are built byte by byte here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "textures/ImageWriters.h"
#include "textures/TGADecode.h"
#include "textures/TGARunLength.h"

namespace {

const std::string kName = "textures\\skin.tga";
const std::string kShortData = "Couldn't read file \"textures\\skin.tga\".";

// A picture with runs and with changes from pixel to pixel, so the RLE writer mixes both
// kinds of packet; every channel differs, so a swapped channel shows.
TDecodedImage Picture(std::uint32_t w, std::uint32_t h, std::uint32_t ch) {
  TDecodedImage img{w, h, ch, {}};
  for (std::uint32_t y = 0; y < h; ++y)
    for (std::uint32_t x = 0; x < w; ++x) {
      const std::uint32_t v = (x / 3) % 2 ? 7 : x * 13 + y * 31;  // blocks of three equal pixels
      const std::uint8_t px[4] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v + 80),
                                  static_cast<std::uint8_t>(v + 160), static_cast<std::uint8_t>(255 - y)};
      img.Pixels.insert(img.Pixels.end(), px, px + ch);
    }
  return img;
}

// The 18-byte header followed by the given bytes.
std::vector<std::uint8_t> TGA(std::uint8_t type, std::uint16_t w, std::uint16_t h, std::uint8_t depth,
                              const std::vector<std::uint8_t>& rest = {}, std::uint8_t colourMap = 0,
                              std::uint8_t descriptor = 0) {
  std::vector<std::uint8_t> b(18 + rest.size(), 0);
  std::copy(rest.begin(), rest.end(), b.begin() + 18);
  b[1] = colourMap;
  b[2] = type;
  b[12] = static_cast<std::uint8_t>(w);
  b[13] = static_cast<std::uint8_t>(w >> 8);
  b[14] = static_cast<std::uint8_t>(h);
  b[15] = static_cast<std::uint8_t>(h >> 8);
  b[16] = depth;
  b[17] = descriptor;
  return b;
}

TDecodeResult Decode(const std::vector<std::uint8_t>& bytes, TDecodedImage& out) {
  return DecodeTGA(bytes.data(), bytes.size(), kName, out);
}

void ExpectShortData(const std::vector<std::uint8_t>& bytes, const char* what) {
  TDecodedImage out;
  const TDecodeResult r = Decode(bytes, out);
  EXPECT_EQ(r.Status, TDecodeStatus::Message) << what;
  EXPECT_EQ(r.Caption, "TGA File Error") << what;
  EXPECT_EQ(r.Text, kShortData) << what;
  EXPECT_TRUE(out.Pixels.empty()) << what;
}

TEST(TGADecode, TwoByTwoIsReadFromOffset18AsRGB) {
  const auto bytes = TGA(2, 2, 2, 24, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
  TDecodedImage out;
  ASSERT_TRUE(Decode(bytes, out).Ok());
  EXPECT_EQ(out.Width, 2u);
  EXPECT_EQ(out.Height, 2u);
  EXPECT_EQ(out.Channels, 3u);
  // The first row of the file is the bottom row; B, G, R arrive as R, G, B.
  EXPECT_EQ(out.Pixels, (std::vector<std::uint8_t>{3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10}));
}

TEST(TGADecode, ImageIdFieldIsSkipped) {
  auto bytes = TGA(2, 2, 2, 24, {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
  bytes[0] = 5;
  TDecodedImage out;
  ASSERT_TRUE(Decode(bytes, out).Ok());
  EXPECT_EQ(out.Pixels, (std::vector<std::uint8_t>{3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10}));
}

TEST(TGADecode, WrittenFilesDecodeToTheSamePicture) {
  struct TCase {
    std::uint32_t W, H, Ch;
    bool Rle;
    const char* Id;
  };
  const TCase cases[] = {
      {2, 2, 3, false, ""},  {5, 3, 3, true, ""},        {5, 3, 4, false, "velkor"},
      {7, 4, 4, true, "id"}, {300, 2, 3, true, ""},      {1, 1, 4, true, ""},
      {130, 3, 4, false, ""}, {129, 1, 3, true, "x"},
  };
  for (const TCase& c : cases) {
    const TDecodedImage pic = Picture(c.W, c.H, c.Ch);
    const auto bytes = WriteTGA(pic, c.Rle, c.Id);
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(bytes[0], std::strlen(c.Id));
    EXPECT_EQ(bytes[2], c.Rle ? 10 : 2);
    EXPECT_EQ(bytes[16], c.Ch * 8);
    TDecodedImage out;
    ASSERT_TRUE(Decode(bytes, out).Ok()) << c.W << "x" << c.H;
    EXPECT_EQ(out.Width, c.W);
    EXPECT_EQ(out.Height, c.H);
    EXPECT_EQ(out.Channels, c.Ch);
    EXPECT_EQ(out.Pixels, pic.Pixels) << c.W << "x" << c.H << " rle " << c.Rle;
  }
}

// Walks the packets of a written RLE file: both kinds occur, none crosses a row end.
TEST(TGAWriter, RunLengthDataMixesRunsAndRawsWithinRows) {
  const std::uint32_t w = 300, h = 3;
  const auto bytes = WriteTGA(Picture(w, h, 3), true);
  std::size_t in = 18, runs = 0, raws = 0, longRuns = 0;
  for (std::uint32_t y = 0; y < h; ++y) {
    std::uint32_t x = 0;
    while (x < w) {
      const std::uint8_t c = bytes.at(in++);
      const std::uint32_t n = (c & 0x7F) + 1u;
      x += n;
      ASSERT_LE(x, w) << "packet crosses the end of row " << y;
      if (c & 0x80) {
        ++runs;
        longRuns += n == 3;
        in += 3;
      } else {
        ++raws;
        in += n * 3;
      }
    }
  }
  EXPECT_GT(runs, 0u);
  EXPECT_GT(raws, 0u);
  EXPECT_GT(longRuns, 0u);
  EXPECT_EQ(bytes.size() - in, 26u);  // the TGA 2.0 footer
  EXPECT_EQ(std::string(bytes.end() - 18, bytes.end() - 1), "TRUEVISION-XFILE.");
  EXPECT_LT(bytes.size(), 18 + w * h * 3);
}

TEST(TGADecode, AlphaPassesThrough) {
  const auto bytes = TGA(2, 2, 1, 32, {10, 20, 30, 0, 40, 50, 60, 200});
  TDecodedImage out;
  ASSERT_TRUE(Decode(bytes, out).Ok());
  EXPECT_EQ(out.Channels, 4u);
  EXPECT_EQ(out.Pixels, (std::vector<std::uint8_t>{30, 20, 10, 0, 60, 50, 40, 200}));
}

TEST(TGADecode, PacketHeaderValues) {
  struct TCase {
    std::uint8_t C;
    std::uint16_t Pixels;
  };
  for (const TCase c : {TCase{0, 1}, TCase{127, 128}, TCase{128, 1}, TCase{255, 128}}) {
    std::vector<std::uint8_t> packets{c.C};
    std::vector<std::uint8_t> expect;
    const std::size_t literal = c.C < 128 ? c.Pixels : 1;
    for (std::size_t i = 0; i < literal; ++i) {
      const auto v = static_cast<std::uint8_t>(i);
      packets.insert(packets.end(), {v, static_cast<std::uint8_t>(v + 1), static_cast<std::uint8_t>(v + 2)});
    }
    for (std::size_t i = 0; i < c.Pixels; ++i) {
      const auto v = static_cast<std::uint8_t>(c.C < 128 ? i : 0);
      expect.insert(expect.end(), {static_cast<std::uint8_t>(v + 2), static_cast<std::uint8_t>(v + 1), v});
    }
    TDecodedImage out;
    ASSERT_TRUE(Decode(TGA(10, c.Pixels, 1, 24, packets), out).Ok()) << int{c.C};
    EXPECT_EQ(out.Pixels, expect) << int{c.C};
  }
}

TEST(TGADecode, PacketsRunOnAcrossRowEnds) {
  // 3 x 2: a raw packet of 2, a run of 3 over the row end, a raw packet of 1.
  const auto bytes = TGA(10, 3, 2, 24, {1, 1, 2, 3, 4, 5, 6, 0x82, 7, 8, 9, 0, 10, 11, 12});
  TDecodedImage out;
  ASSERT_TRUE(Decode(bytes, out).Ok());
  EXPECT_EQ(out.Pixels, (std::vector<std::uint8_t>{3, 2, 1, 6, 5, 4, 9, 8, 7, 9, 8, 7, 9, 8, 7, 12, 11, 10}));
}

TEST(TGADecode, HeaderTestsInOrder) {
  const std::string load = "Couldn't load \"textures\\skin.tga\".";
  struct TCase {
    std::uint8_t Type, ColourMap, Depth;
    std::string Text;
  };
  const TCase cases[] = {
      {1, 1, 8, load + " Only TGA type 2 and 10 supported.\r\rTGA Type: 1"},
      {3, 0, 8, load + " Only TGA type 2 and 10 supported.\r\rTGA Type: 3"},
      {0, 0, 24, load + " Only TGA type 2 and 10 supported.\r\rTGA Type: 0"},
      {255, 0, 24, load + " Only TGA type 2 and 10 supported.\r\rTGA Type: 255"},
      {2, 1, 24, load + " Colormapped TGA files not supported."},
      {10, 1, 16, load + " Colormapped TGA files not supported."},
      {2, 0, 16, load + " Only 24 and 32 bit TGA files supported.\r\rColour Depth: 16"},
      {10, 0, 40, load + " Only 24 and 32 bit TGA files supported.\r\rColour Depth: 40"},
  };
  for (const TCase& c : cases) {
    TDecodedImage out;
    const TDecodeResult r = Decode(TGA(c.Type, 1, 1, c.Depth, {1, 2, 3, 4}, c.ColourMap), out);
    EXPECT_EQ(r.Status, TDecodeStatus::Message);
    EXPECT_EQ(r.Caption, "TGA File Error");
    EXPECT_EQ(r.Text, c.Text);
  }
}

TEST(TGADecode, NoHeaderIsSilent) {
  const auto bytes = TGA(2, 2, 2, 24, std::vector<std::uint8_t>(12, 0));
  for (std::size_t len : {0, 10, 17}) {
    TDecodedImage out;
    EXPECT_EQ(DecodeTGA(bytes.data(), len, kName, out).Status, TDecodeStatus::Silent) << len;
  }
}

TEST(TGADecode, ShortData) {
  ExpectShortData(TGA(2, 2, 2, 24, std::vector<std::uint8_t>(11, 0)), "type 2 one byte short");
  ExpectShortData(TGA(2, 65535, 65535, 24, std::vector<std::uint8_t>(12, 0)), "65535 x 65535 from 12 bytes");
  ExpectShortData(TGA(10, 65535, 65535, 32, {0xFF, 1, 2, 3, 4}), "type 10, too few packets");
  auto idPastEnd = TGA(2, 1, 1, 24, {1, 2, 3});
  idPastEnd[0] = 1;
  ExpectShortData(idPastEnd, "image ID over the pixel data");
  idPastEnd[0] = 4;
  ExpectShortData(idPastEnd, "image ID past the end");
  ExpectShortData(TGA(10, 4, 1, 24, {0x80, 1, 2, 3, 2, 1, 2, 3, 4, 5}), "raw packet cut off");
  ExpectShortData(TGA(10, 4, 1, 24, {0x81, 1, 2, 3, 0x81, 1, 2}), "run pixel cut off");
  ExpectShortData(TGA(10, 2, 100, 24, std::vector<std::uint8_t>(8, 0)), "data ends between packets");
  // 8193 x 8193 is more than kMaxDecodedPixels although run packets could fill it.
  std::vector<std::uint8_t> runs;
  for (std::size_t i = 0; i < 8193u * 8193u / 128 + 1; ++i) runs.insert(runs.end(), {0xFF, 1, 2, 3});
  ExpectShortData(TGA(10, 8193, 8193, 24, runs), "more than kMaxDecodedPixels");
}

TEST(TGADecode, DensestPacketDataIsEnough) {
  // Two run packets of 4 bytes fill 256 pixels: the check before allocating lets this through.
  TDecodedImage out;
  ASSERT_TRUE(Decode(TGA(10, 256, 1, 24, {0xFF, 1, 2, 3, 0xFF, 4, 5, 6}), out).Ok());
  EXPECT_EQ(out.Pixels.size(), 256u * 3);
  EXPECT_EQ(out.Pixels[255 * 3], 6);
}

TEST(TGADecode, PacketPastTheLastPixelIsCut) {
  TDecodedImage out;
  // A run of 128 for 3 pixels, then data that is ignored.
  ASSERT_TRUE(Decode(TGA(10, 3, 1, 24, {0xFF, 1, 2, 3, 0xAA}), out).Ok());
  EXPECT_EQ(out.Pixels, (std::vector<std::uint8_t>{3, 2, 1, 3, 2, 1, 3, 2, 1}));
  // A raw packet of 4 for the last 2 pixels, its other pixels missing from the file.
  ASSERT_TRUE(Decode(TGA(10, 3, 1, 24, {0x80, 1, 2, 3, 3, 4, 5, 6, 7, 8, 9}), out).Ok());
  EXPECT_EQ(out.Pixels, (std::vector<std::uint8_t>{3, 2, 1, 6, 5, 4, 9, 8, 7}));
}

TEST(TGADecode, EmptyPicture) {
  auto idPastEnd = TGA(10, 0, 3, 24);
  idPastEnd[0] = 9;
  for (const auto& bytes : {TGA(2, 0, 5, 24), TGA(10, 7, 0, 32), TGA(2, 0, 0, 32, {1, 2, 3}), idPastEnd}) {
    TDecodedImage out;
    ASSERT_TRUE(Decode(bytes, out).Ok());
    EXPECT_EQ(std::uint64_t{out.Width} * out.Height, 0u);
    EXPECT_TRUE(out.Pixels.empty());
  }
}

TEST(TGADecode, TopLeftOriginIsTurnedUpright) {
  const TDecodedImage pic = Picture(5, 4, 4);
  TDecodedImage flipped = pic;
  const std::size_t row = 5 * 4;
  for (std::size_t y = 0; y < 4; ++y)
    std::copy_n(pic.Pixels.begin() + static_cast<long>(y * row), row,
                flipped.Pixels.begin() + static_cast<long>((3 - y) * row));
  for (bool rle : {false, true}) {
    auto bytes = WriteTGA(flipped, rle);
    bytes[17] |= 0x20;
    TDecodedImage out;
    ASSERT_TRUE(Decode(bytes, out).Ok());
    EXPECT_EQ(out.Pixels, pic.Pixels) << "rle " << rle;
  }
  // A run over a row end lands in the right rows when they are reversed.
  const auto bytes = TGA(10, 2, 2, 24, {0, 1, 2, 3, 0x81, 4, 5, 6, 0, 7, 8, 9}, 0, 0x20);
  TDecodedImage out;
  ASSERT_TRUE(Decode(bytes, out).Ok());
  EXPECT_EQ(out.Pixels, (std::vector<std::uint8_t>{6, 5, 4, 9, 8, 7, 3, 2, 1, 6, 5, 4}));
}

TEST(TGADecode, FailureLeavesOutputUnchanged) {
  TDecodedImage out = Picture(2, 2, 3);
  const auto before = out.Pixels;
  EXPECT_FALSE(Decode(TGA(2, 2, 2, 24, {1, 2, 3}), out).Ok());
  EXPECT_EQ(out.Width, 2u);
  EXPECT_EQ(out.Pixels, before);
}

void ExpectSane(const std::vector<std::uint8_t>& bytes, const std::string& what) {
  TDecodedImage out;
  const TDecodeResult r = Decode(bytes, out);
  if (r.Ok()) {
    EXPECT_TRUE(out.Channels == 3 || out.Channels == 4) << what;
    EXPECT_EQ(std::uint64_t{out.Width} * out.Height * out.Channels, out.Pixels.size()) << what;
  } else {
    EXPECT_TRUE(out.Pixels.empty()) << what;
    if (r.Status == TDecodeStatus::Message) {
      EXPECT_EQ(r.Caption, "TGA File Error") << what;
    } else {
      EXPECT_LT(bytes.size(), 18u) << what;  // Silent means no complete header
    }
  }
}

TEST(TGADecode, CorruptionSweep) {
  const std::vector<std::vector<std::uint8_t>> fixtures = {
      WriteTGA(Picture(9, 5, 3), false), WriteTGA(Picture(9, 5, 4), true, "abc"),
      WriteTGA(Picture(140, 2, 3), true)};
  for (std::size_t f = 0; f < fixtures.size(); ++f) {
    const auto& good = fixtures[f];
    for (std::size_t len = 0; len < good.size(); ++len)
      ExpectSane(std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<long>(len)),
                 "fixture " + std::to_string(f) + " cut at " + std::to_string(len));
    for (std::size_t off = 0; off < 18; ++off)
      for (std::uint8_t v : {0x00, 0x01, 0x02, 0x0A, 0x18, 0x20, 0x7F, 0x80, 0xFF}) {
        auto bytes = good;
        bytes[off] = v;
        ExpectSane(bytes, "fixture " + std::to_string(f) + " byte " + std::to_string(off) + " = " +
                              std::to_string(v));
      }
    // Flipping the top bit of each data byte turns raw packets into runs and back.
    for (std::size_t off = 18; off < good.size(); ++off) {
      auto bytes = good;
      bytes[off] ^= 0x80;
      ExpectSane(bytes, "fixture " + std::to_string(f) + " data byte " + std::to_string(off));
    }
  }
}

// Packets of random kind and length (seeded by seed) for pixels of bpp bytes, the last one
// running past them: data is the packets, fileOrder the pixels they give, R, G, B(, A).
void RandomPackets(std::uint32_t seed, std::size_t bpp, std::size_t pixels, std::vector<std::uint8_t>& data,
                   std::vector<std::uint8_t>& fileOrder) {
  const auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  data.clear();
  fileOrder.clear();
  while (fileOrder.size() < pixels * bpp) {
    const std::uint32_t r = next();
    const std::size_t n = (r % 4 == 0) ? 1 + r / 4 % 128 : 1 + r / 4 % 6;
    const bool run = (r >> 12) % 2 != 0;
    data.push_back(static_cast<std::uint8_t>((run ? 0x80 : 0) | (n - 1)));
    for (std::size_t i = 0; i < (run ? 1 : n); ++i) {
      std::uint8_t px[4];
      for (std::size_t k = 0; k < bpp; ++k) px[k] = static_cast<std::uint8_t>(next());
      data.insert(data.end(), px, px + bpp);
      const std::uint8_t rgba[4] = {px[2], px[1], px[0], px[3]};
      for (std::size_t j = 0; j < (run ? n : 1); ++j) fileOrder.insert(fileOrder.end(), rgba, rgba + bpp);
    }
  }
  fileOrder.resize(pixels * bpp);
}

// Random packet streams long enough for the decoder's fast loop, each checked pixel by pixel
// against a plain reading of the packets: both depths and origins, packets of every length,
// a last packet cut at the final pixel, and data that ends within the last packets.
TEST(TGADecode, LongPacketStreamsMatchAPlainReading) {
  std::uint32_t seed = 7;
  for (std::uint8_t depth : {24, 32})
    for (std::uint8_t descriptor : {0x00, 0x20}) {
      const std::size_t bpp = depth / 8u, w = 97, h = 61;
      std::vector<std::uint8_t> data;
      std::vector<std::uint8_t> fileOrder;  // the expected pixels, top row first if 0x20
      RandomPackets(seed++, bpp, w * h, data, fileOrder);
      std::vector<std::uint8_t> expected(fileOrder.size());
      const std::size_t row = w * bpp;
      for (std::size_t y = 0; y < h; ++y)
        std::copy_n(fileOrder.begin() + static_cast<long>(y * row), row,
                    expected.begin() + static_cast<long>((descriptor ? h - 1 - y : y) * row));
      const std::string what = "depth " + std::to_string(depth) + " descriptor " + std::to_string(descriptor);

      TDecodedImage out;
      ASSERT_TRUE(Decode(TGA(10, w, h, depth, data, 0, descriptor), out).Ok()) << what;
      EXPECT_EQ(out.Pixels, expected) << what;
      // Cut within the last 600 bytes, the data gives the message (or, cut only in the unused
      // pixels of the final packet, the same picture), never a read past its end.
      for (std::size_t len = data.size() - 600; len < data.size(); ++len) {
        const std::vector<std::uint8_t> part(data.begin(), data.begin() + static_cast<long>(len));
        TDecodedImage cut;
        const TDecodeResult r = Decode(TGA(10, w, h, depth, part, 0, descriptor), cut);
        if (r.Ok()) {
          EXPECT_EQ(cut.Pixels, expected) << what << " cut at " << len;
        } else {
          EXPECT_EQ(r.Text, kShortData) << what << " cut at " << len;
        }
      }
    }
}

// Each form of the run-length loop (the plain one, SSSE3, AVX2 for four-byte pixels) that this
// processor has gives the same pixels from the same packets, at both depths; one it lacks is
// skipped.
class TGARunLengthForms : public testing::TestWithParam<TVectorLevel> {};

TEST_P(TGARunLengthForms, GiveThePixelsOfAPlainReading) {
  if (GetParam() > ProcessorVectorLevel()) GTEST_SKIP() << "the processor has no " << VectorLevelName(GetParam());
  for (const std::size_t bpp : {3u, 4u}) {
    const std::size_t pixels = 5000;
    std::vector<std::uint8_t> data, fileOrder;
    RandomPackets(static_cast<std::uint32_t>(11 + bpp), bpp, pixels, data, fileOrder);
    std::vector<std::uint8_t> out(pixels * bpp + kTGARunLengthSlack);
    ASSERT_TRUE(ExpandTGARunLength(data.data(), data.data() + data.size(), out.data(), pixels, bpp, GetParam())) << bpp;
    out.resize(pixels * bpp);
    EXPECT_EQ(out, fileOrder) << bpp << " bytes a pixel";
  }
}

INSTANTIATE_TEST_SUITE_P(EachForm, TGARunLengthForms,
                         testing::Values(TVectorLevel::Plain, TVectorLevel::SSSE3, TVectorLevel::AVX2),
                         [](const testing::TestParamInfo<TVectorLevel>& info) { return std::string(VectorLevelName(info.param)); });

}  // namespace
