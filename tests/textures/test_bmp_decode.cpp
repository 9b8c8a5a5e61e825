// BMP decoding: pixels exact for unpadded and padded rows and both row orders, the skipped
// colour bytes, every refusal with its message, and hostile files (run these under the
// sanitizers too). Fixtures come from our own BMP writer, edited in place.
#include <gtest/gtest.h>

#include <algorithm>

#include "textures/BMPDecode.h"
#include "textures/ImageWriters.h"

namespace {

const std::string kName = "textures\\wall.bmp";

// Gives each channel its own step, so swapped channels or shifted rows show up: pixel 0 is 1, 2, 3
// and pixel 1 is 4, 7, 10. The casts let larger values wrap at 256.
TDecodedImage Picture(std::uint32_t w, std::uint32_t h) {
  TDecodedImage img{w, h, 3, {}};
  for (std::uint32_t i = 0; i < w * h; ++i)
    img.Pixels.insert(img.Pixels.end(), {static_cast<std::uint8_t>(i * 3 + 1), static_cast<std::uint8_t>(i * 5 + 2),
                                         static_cast<std::uint8_t>(i * 7 + 3)});
  return img;
}

// Overwrites four bytes in place, lowest byte first as BMP stores them: 26 becomes 1A 00 00 00.
// The vector must already reach past off + 3.
void Put32(std::vector<std::uint8_t>& b, std::size_t off, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[off + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
void Put16(std::vector<std::uint8_t>& b, std::size_t off, std::uint16_t v) {
  b[off] = static_cast<std::uint8_t>(v);
  b[off + 1] = static_cast<std::uint8_t>(v >> 8);
}
std::uint32_t Get32(const std::vector<std::uint8_t>& b, std::size_t off) {
  // The top byte is widened to unsigned before the shift, because shifting it by 24 as an int
  // could run into the sign bit.
  return b[off] | (b[off + 1] << 8) | (b[off + 2] << 16) | (std::uint32_t{b[off + 3]} << 24);
}

TDecodeResult Decode(const std::vector<std::uint8_t>& bytes, TDecodedImage& out) {
  return DecodeBMP(bytes.data(), bytes.size(), kName, out);
}

// Expects a refusal with exactly this text. The picture starts empty and must still be empty, so a
// decoder that stored some pixels before failing would be caught; what names the case in the
// output.
void ExpectMessage(const std::vector<std::uint8_t>& bytes, const std::string& text, const std::string& what) {
  TDecodedImage out;
  const TDecodeResult r = Decode(bytes, out);
  EXPECT_EQ(r.Status, TDecodeStatus::Message) << what;
  EXPECT_EQ(r.Caption, "BMP Unit") << what;
  EXPECT_EQ(r.Text, text) << what;
  EXPECT_TRUE(out.Pixels.empty()) << what;
}

// 4 x 2 with the pixel bytes written by hand: B, G, R in the file, rows bottom first.
std::vector<std::uint8_t> FourByTwo() {
  // A row of 4 pixels takes 12 bytes, already a multiple of 4, so there is no padding and the file
  // is 54 + 24 = 78 bytes long.
  auto bytes = WriteBMP(Picture(4, 2));
  for (std::size_t i = 0; i < 24; ++i) bytes[54 + i] = static_cast<std::uint8_t>(i + 1);
  return bytes;
}
// Each triple of file bytes is reversed, 1, 2, 3 becoming 3, 2, 1, but the rows keep the file's
// order, so decoded pixels start with the bottom row.
const std::vector<std::uint8_t> kFourByTwoRGB = {3,  2,  1,  6,  5,  4,  9,  8,  7,  12, 11, 10,
                                                 15, 14, 13, 18, 17, 16, 21, 20, 19, 24, 23, 22};

TEST(BMPDecode, FourByTwoWithImageSizeZeroOr24) {
  for (std::uint32_t sizeField : {0u, 24u}) {
    auto bytes = FourByTwo();
    // Offset 34 holds the image size. Zero is accepted as well as the exact 24, the size then
    // following from the width and height.
    Put32(bytes, 34, sizeField);
    TDecodedImage out;
    ASSERT_TRUE(Decode(bytes, out).Ok()) << sizeField;
    EXPECT_EQ(out.Width, 4u);
    EXPECT_EQ(out.Height, 2u);
    EXPECT_EQ(out.Channels, 3u);
    EXPECT_EQ(out.Pixels, kFourByTwoRGB);
  }
}

TEST(BMPDecode, ColoursUsedBytesAreSkipped) {
  auto bytes = FourByTwo();
  Put32(bytes, 46, 8);
  // The colours used field counts as plain bytes here, not as palette entries of four: a value of
  // 8 skips exactly these 8 bytes.
  bytes.insert(bytes.begin() + 54, 8, 0xEE);
  TDecodedImage out;
  ASSERT_TRUE(Decode(bytes, out).Ok());
  EXPECT_EQ(out.Pixels, kFourByTwoRGB);

  // Fewer colour bytes than the field says.
  auto shortPalette = WriteBMP(Picture(1, 1));
  // Five bytes follow the header where the field asks for eight.
  shortPalette.resize(54 + 5);
  Put32(shortPalette, 46, 8);
  ExpectMessage(shortPalette, "Error reading palette", "5 of 8 colour bytes");
  // Only 32 bytes follow the header. A count this large must be refused, not wrap round when it is
  // added to a position.
  Put32(bytes, 46, 0xFFFFFFFF);
  ExpectMessage(bytes, "Error reading palette", "colours used 2^32 - 1");
}

TEST(BMPDecode, FileHeaderIsNotConsulted) {
  auto bytes = FourByTwo();
  bytes[0] = 'X';
  bytes[1] = 'Y';
  Put32(bytes, 2, 0xFFFFFFFF);  // file size
  // This offset does not agree with the header size set next, which would put the pixels at 14 +
  // 124 = 138. The pixels are still read from byte 54.
  Put32(bytes, 10, 9999);       // pixel-data offset
  Put32(bytes, 14, 124);        // info header size
  TDecodedImage out;
  ASSERT_TRUE(Decode(bytes, out).Ok());
  EXPECT_EQ(out.Pixels, kFourByTwoRGB);
}

TEST(BMPDecode, WrittenFilesDecodeToTheSamePicture) {
  for (std::uint32_t w : {1u, 2u, 3u, 4u, 5u, 7u, 8u, 33u})
    for (std::uint32_t h : {1u, 3u}) {
      const TDecodedImage pic = Picture(w, h);
      const auto bytes = WriteBMP(pic);
      // Rounds a row up to a multiple of 4 bytes: width 5 gives 15, stored as 16, while width 4
      // stays at 12.
      const std::size_t stride = (w * 3 + 3) / 4 * 4;
      ASSERT_EQ(bytes.size(), 54 + stride * h);
      EXPECT_EQ(Get32(bytes, 34), stride * h);
      TDecodedImage out;
      ASSERT_TRUE(Decode(bytes, out).Ok()) << w << "x" << h;
      EXPECT_EQ(out.Pixels, pic.Pixels) << w << "x" << h;
      // Padded rows need the padding of the last row too, even with the size field 0.
      if (stride != w * 3) {
        auto cut = bytes;
        Put32(cut, 34, 0);
        // Keeps only as many bytes as the colours need. For 5 x 3 that is 45 of the 48 stored, and
        // the decoder still asks for all 48.
        cut.resize(54 + w * h * 3);
        ExpectMessage(cut, "Error reading bitmap data", "padding missing");
      }
    }
}

TEST(BMPWriter, HeadersAreFilledIn) {
  // The source has four channels and the file three, so the writer has to drop the fourth. Three
  // pixels make 9 bytes a row, padded to 12.
  TDecodedImage rgba{3, 2, 4, std::vector<std::uint8_t>(24, 9)};
  const auto bytes = WriteBMP(rgba);
  ASSERT_EQ(bytes.size(), 54u + 12 * 2);
  EXPECT_EQ(bytes[0], 'B');
  EXPECT_EQ(bytes[1], 'M');
  EXPECT_EQ(Get32(bytes, 2), bytes.size());
  EXPECT_EQ(Get32(bytes, 10), 54u);
  EXPECT_EQ(Get32(bytes, 14), 40u);
  EXPECT_EQ(Get32(bytes, 18), 3u);
  EXPECT_EQ(Get32(bytes, 22), 2u);
  EXPECT_EQ(bytes[26] | (bytes[27] << 8), 1);
  EXPECT_EQ(bytes[28] | (bytes[29] << 8), 24);
  EXPECT_EQ(Get32(bytes, 30), 0u);
  // The image size field includes the padding: two rows of 12.
  EXPECT_EQ(Get32(bytes, 34), 24u);
  EXPECT_EQ(Get32(bytes, 46), 0u);
  EXPECT_EQ(bytes[54 + 9], 0);  // row padding
  EXPECT_EQ(bytes[54 + 8], 9);
  // The picture claims 3 * 2 * 4 = 24 bytes but holds 23, and the writer answers with an empty
  // file.
  EXPECT_TRUE(WriteBMP(TDecodedImage{3, 2, 4, std::vector<std::uint8_t>(23)}).empty());
}

TEST(BMPDecode, NegativeHeightIsTurnedUpright) {
  for (std::uint32_t w : {4u, 5u}) {
    const TDecodedImage pic = Picture(w, 3);
    auto bytes = WriteBMP(pic);
    const std::size_t stride = (w * 3 + 3) / 4 * 4;
    std::vector<std::uint8_t> topDown(bytes.begin(), bytes.begin() + 54);
    // Copies the stored rows in reverse, padding included, to make a file with the top row first.
    // The counter is unsigned, so it is tested before it is lowered and runs 2, 1, 0.
    for (std::size_t y = 3; y-- > 0;)
      topDown.insert(topDown.end(), bytes.begin() + static_cast<long>(54 + y * stride),
                     bytes.begin() + static_cast<long>(54 + (y + 1) * stride));
    // The negative height marks the top-down order. The decoder must report it as 3 and return the
    // rows in the same order as for the ordinary file.
    Put32(topDown, 22, static_cast<std::uint32_t>(-3));
    TDecodedImage out;
    ASSERT_TRUE(Decode(topDown, out).Ok()) << w;
    EXPECT_EQ(out.Height, 3u);
    EXPECT_EQ(out.Pixels, pic.Pixels) << w;
  }
}

TEST(BMPDecode, LargerImageSizeFieldNeedsItsBytes) {
  auto bytes = FourByTwo();
  // The picture needs 24 bytes, but a larger size field is taken at its word, so 26 must be
  // present. Once they are, the last two are ignored.
  Put32(bytes, 34, 26);
  ExpectMessage(bytes, "Error reading bitmap data", "size field 26, 24 bytes there");
  bytes.insert(bytes.end(), {0, 0});  // as some writers pad the pixel data
  TDecodedImage out;
  ASSERT_TRUE(Decode(bytes, out).Ok());
  EXPECT_EQ(out.Pixels, kFourByTwoRGB);
}

TEST(BMPDecode, Refusals) {
  // One changed header field: Value is written at Offset into an otherwise good 4 x 2 file, as two
  // or four bytes.
  struct TCase {
    const char* What;
    std::size_t Offset;
    std::uint32_t Value;
    int Bytes;  // 2 or 4
  };
  // The file keeps its 24 pixel bytes, so width 5 (two rows of 16) and height 3 (36 bytes) ask for
  // more than is there. The lowest 32-bit height has no positive counterpart to turn it into, and
  // the huge widths test the size calculation itself.
  const TCase cases[] = {
      {"32 bits per pixel", 28, 32, 2},   {"8 bits per pixel", 28, 8, 2},  {"0 bits per pixel", 28, 0, 2},
      {"RLE8 compression", 30, 1, 4},     {"bit fields", 30, 3, 4},        {"width 0", 18, 0, 4},
      {"width -4", 18, static_cast<std::uint32_t>(-4), 4},                 {"height 0", 22, 0, 4},
      {"size field 23", 34, 23, 4},       {"size field 1", 34, 1, 4},      {"width 5", 18, 5, 4},
      {"height 3", 22, 3, 4},             {"height -3", 22, static_cast<std::uint32_t>(-3), 4},
      {"height INT32_MIN", 22, 0x80000000u, 4},
      {"width 2^31 - 1", 18, 0x7FFFFFFF, 4},
      {"width 8193 x 8193", 18, 8193 * 8193, 4},
  };
  for (const TCase& c : cases) {
    auto bytes = FourByTwo();
    if (c.Bytes == 2)
      Put16(bytes, c.Offset, static_cast<std::uint16_t>(c.Value));
    else
      Put32(bytes, c.Offset, c.Value);
    ExpectMessage(bytes, "Error reading bitmap data", c.What);
  }
  const auto good = FourByTwo();
  // Every length from 0 to 53 leaves the 54-byte header incomplete.
  for (std::size_t len = 0; len < 54; ++len)
    ExpectMessage(std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<long>(len)),
                  "Error reading bitmap data", "header cut at " + std::to_string(len));
  auto oneShort = good;
  oneShort.resize(oneShort.size() - 1);
  ExpectMessage(oneShort, "Error reading bitmap data", "one pixel byte short");
}

TEST(BMPDecode, FailureLeavesOutputUnchanged) {
  // Starts from a picture that already holds pixels, so clearing or resizing it before the decode
  // has succeeded would be noticed.
  TDecodedImage out = Picture(2, 2);
  const auto before = out.Pixels;
  auto bytes = FourByTwo();
  // Only the last pixel byte is missing, so the header is good and the failure comes from the
  // pixel data.
  bytes.resize(bytes.size() - 1);
  EXPECT_FALSE(Decode(bytes, out).Ok());
  EXPECT_EQ(out.Width, 2u);
  EXPECT_EQ(out.Pixels, before);
}

// For damaged files where either outcome is fine: a success must have as many pixel bytes as its
// size promises, and a failure must carry a message and leave the picture empty.
void ExpectSane(const std::vector<std::uint8_t>& bytes, const std::string& what) {
  TDecodedImage out;
  const TDecodeResult r = Decode(bytes, out);
  if (r.Ok()) {
    EXPECT_EQ(out.Channels, 3u) << what;
    // Multiplies in 64 bits, so a huge width and height cannot wrap to a small number that happens
    // to match.
    EXPECT_EQ(std::uint64_t{out.Width} * out.Height * 3, out.Pixels.size()) << what;
  } else {
    EXPECT_EQ(r.Status, TDecodeStatus::Message) << what;
    EXPECT_EQ(r.Caption, "BMP Unit") << what;
    EXPECT_TRUE(out.Pixels.empty()) << what;
  }
}

TEST(BMPDecode, CorruptionSweep) {
  // Width 5 has padded rows and width 8 has none, so both row layouts are covered.
  for (const auto& good : {WriteBMP(Picture(5, 3)), WriteBMP(Picture(8, 2))}) {
    for (std::size_t len = 0; len < good.size(); ++len)
      ExpectSane(std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<long>(len)),
                 "cut at " + std::to_string(len));
    // Changes one header byte at a time. The values include 0x18, which is the valid 24 bits per
    // pixel, and 0x7F and 0x80, which lie on either side of the sign bit.
    for (std::size_t off = 0; off < 54; ++off)
      for (std::uint8_t v : {0x00, 0x01, 0x03, 0x18, 0x7F, 0x80, 0xFF}) {
        auto bytes = good;
        bytes[off] = v;
        ExpectSane(bytes, "byte " + std::to_string(off) + " = " + std::to_string(v));
      }
  }
}

// Current writers often use the 124-byte info header; its extra 84 bytes must not shift the pixels.
TEST(BMPDecode, LongerInfoHeaderIsSkipped) {
  auto bytes = FourByTwo();
  // The usual header ends at 14 + 40 = 54, so the additional 84 bytes go there. The two fields
  // below then agree with each other: 14 + 124 and 54 + 84 are both 138.
  bytes.insert(bytes.begin() + 54, 84, 0);
  Put32(bytes, 14, 124);
  Put32(bytes, 10, 54 + 84);
  TDecodedImage out;
  ASSERT_TRUE(Decode(bytes, out).Ok());
  EXPECT_EQ(out.Pixels, kFourByTwoRGB);
  // Leaves 40 of the 84 additional bytes. The refusal uses the same text as a palette that is cut
  // short.
  bytes.resize(54 + 40);  // the longer header itself cut short
  ExpectMessage(bytes, "Error reading palette", "short info header");
}

}  // namespace
