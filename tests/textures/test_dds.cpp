// The DDS loader in a real headless context, over files made by our own writer (and a few
// written byte by byte where a layout must be exact).
#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <cmath>
#include <cstring>

#include "../common/TempDir.h"
#include "GLFixture.h"
#include "engine/FileData.h"
#include "textures/DDS.h"
#include "textures/DDSDecode.h"
#include "textures/ImageWriters.h"
#include "textures/TextureReadback.h"

namespace {

using TRGBA = std::array<int, 4>;

// An 8 x 8 picture in four 4 x 4 quadrants, so every S3TC block is one colour: top left red,
// top right green, bottom left blue, bottom right white. Bottom row first.
TDecodedImage Quadrants() {
  TDecodedImage img{8, 8, 4, {}};
  for (std::uint32_t y = 0; y < 8; ++y)
    for (std::uint32_t x = 0; x < 8; ++x) {
      // Row 0 is the bottom of the picture, so y >= 4 is the upper half. Exactly one of the four
      // conditions below holds for each pixel, so the appends stay in row order and end at 8 * 8 *
      // 4 = 256 bytes.
      const bool top = y >= 4, left = x < 4;
      if (top && left) img.Pixels.insert(img.Pixels.end(), {255, 0, 0, 255});
      if (top && !left) img.Pixels.insert(img.Pixels.end(), {0, 255, 0, 255});
      if (!top && left) img.Pixels.insert(img.Pixels.end(), {0, 0, 255, 255});
      if (!top && !left) img.Pixels.insert(img.Pixels.end(), {255, 255, 255, 255});
    }
  return img;
}

// Mid-grey in three channels, for tests that look at sizes and headers and not at colours. The
// product is formed in std::size_t so that large sides do not wrap in 32 bits.
TDecodedImage Solid(std::uint32_t w, std::uint32_t h) {
  TDecodedImage img{w, h, 3, {}};
  img.Pixels.assign(std::size_t{w} * h * 3, 128);
  return img;
}

// Overwrites four bytes in place, lowest byte first, whatever the host's byte order. The vector
// must already reach off + 4, since nothing is grown or checked here. The value 0x20534443 at
// offset 0, for example, is stored as 43 44 53 20.
void PutU32(std::vector<std::uint8_t>& f, std::size_t off, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) f[off + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
// Copies the bytes in the host's own order, so it undoes PutU32 on a little-endian machine. memcpy
// also keeps the read valid when the offset is not aligned for a 32-bit integer.
std::uint32_t GetU32(const std::vector<std::uint8_t>& f, std::size_t off) {
  std::uint32_t v = 0;
  std::memcpy(&v, &f[off], 4);
  return v;
}

// The header of a 16-bit file of w x h with the given pixel format, followed by raw pixels.
std::vector<std::uint8_t> Raw16(std::uint32_t w, std::uint32_t h, std::uint32_t flags, std::uint32_t r,
                                std::uint32_t g, std::uint32_t b, std::uint32_t a,
                                const std::vector<std::uint16_t>& pixels) {
  // The writer supplies a valid header, and the resize drops its pixels. Only the flags and the
  // four channel masks are patched afterwards, so the remaining fields, such as the sides, stay as
  // the writer set them for a 5-6-5 file.
  std::vector<std::uint8_t> f = WriteDDS(Solid(w, h), TDDSWriteFormat::BGR565, false);
  f.resize(kDDSHeaderSize);
  PutU32(f, 80, flags);
  PutU32(f, 92, r);
  PutU32(f, 96, g);
  PutU32(f, 100, b);
  PutU32(f, 104, a);
  // Low byte first: the pixel 0xF800 goes into the file as 00 F8. No padding is added at the end
  // of a row.
  for (std::uint16_t p : pixels) f.insert(f.end(), {static_cast<std::uint8_t>(p), static_cast<std::uint8_t>(p >> 8)});
  return f;
}

// Shared ground for the loader tests. A failed assertion in SetUp makes GoogleTest skip the test
// body, so no test calls OpenGL when HaveGL reports no context.
class DDSLoad : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(HaveGL()); }
  void TearDown() override {
    // glGetError returns one recorded error per call and clears it, so it is called until none is
    // left. Errors raised by one test are then not still pending when later code checks for them.
    while (glGetError() != GL_NO_ERROR) {
    }
  }

  // Loads bytes from a file; texture is 0 unless the load succeeds.
  bool Load(const std::vector<std::uint8_t>& bytes, std::uint32_t& texture) {
    // LoadDDSTexture leaves its output argument alone when it refuses a file, so the zero has to
    // be set here. Without it a caller that reuses a variable would still hold the texture of the
    // previous load.
    texture = 0;
    return LoadDDSTexture(Dir.Write("t.dds", bytes), texture);
  }

  // The ASSERT macros return without a value and so cannot be used in a function that returns a
  // picture. A failed read is recorded and the test goes on, so callers that index the result
  // should check its size first.
  TDecodedImage Level(std::uint32_t texture, int level) {
    TDecodedImage back;
    EXPECT_TRUE(ReadTextureRGBA(texture, level, back)) << "level " << level;
    return back;
  }

  // Expects RGBA, four bytes a pixel, with the bottom row first, and checks no bounds. In an 8 x 8
  // picture texel (7, 7) starts at byte (7 * 8 + 7) * 4 = 252.
  static TRGBA Texel(const TDecodedImage& img, std::uint32_t x, std::uint32_t y) {
    const std::uint8_t* p = &img.Pixels[(std::size_t{y} * img.Width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
  }

  // GoogleTest builds a new fixture object for each test, so files written by one test are not
  // seen by another.
  TTempDir Dir;
};

constexpr TRGBA kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kWhite{255, 255, 255, 255};

TEST_F(DDSLoad, EveryFormatLoadsUprightAsUncompressedRGBA) {
  // The order matters: the loop index is compared with the TDDSFormat value that the parsed header
  // matches, so a new format must go in at the same position in both.
  const TDDSWriteFormat formats[] = {TDDSWriteFormat::DXT1,     TDDSWriteFormat::DXT3,   TDDSWriteFormat::DXT5,
                                     TDDSWriteFormat::BGRA8888, TDDSWriteFormat::BGR888, TDDSWriteFormat::BGR5551,
                                     TDDSWriteFormat::BGR565,   TDDSWriteFormat::Palette8};
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE("format row " + std::to_string(i));
    const std::vector<std::uint8_t> file = WriteDDS(Quadrants(), formats[i], true);
    TDDSHeader header;
    TDDSFormat matched;
    ASSERT_TRUE(ParseDDSHeader(file.data(), file.size(), header));
    ASSERT_TRUE(MatchDDSFormat(header, matched));
    EXPECT_EQ(static_cast<int>(matched), i);  // the writer's formats in the table's order

    std::uint32_t texture = 0;
    ASSERT_TRUE(Load(file, texture));
    ASSERT_NE(texture, 0u);
    // A full chain for 8 x 8 has sides 8, 4, 2 and 1.
    EXPECT_EQ(TextureLevelCount(texture), 4);
    // Starts at the value the test rejects, so a query that writes nothing fails instead of
    // passing by accident.
    GLint compressed = GL_TRUE;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_COMPRESSED, &compressed);
    EXPECT_EQ(compressed, GL_FALSE);
    // The file's first rows are the picture's top (red, green); the texture's row 0 its bottom.
    const TDecodedImage l0 = Level(texture, 0);
    ASSERT_EQ(l0.Width, 8u);
    EXPECT_EQ(Texel(l0, 0, 0), kBlue);
    EXPECT_EQ(Texel(l0, 7, 0), kWhite);
    EXPECT_EQ(Texel(l0, 0, 7), kRed);
    EXPECT_EQ(Texel(l0, 7, 7), kGreen);
    // These two texels touch the centre from opposite sides, so a picture shifted by a single row
    // or column would show here even if the corners were right.
    EXPECT_EQ(Texel(l0, 3, 3), kBlue);
    EXPECT_EQ(Texel(l0, 4, 4), kGreen);
    for (int level = 1; level < 4; ++level) EXPECT_EQ(Level(texture, level).Width, 8u >> level);
    // The S3TC formats come before BGRA8888 and are left out. Their 4 x 4 level is a single block
    // holding all four quadrant colours, and a block has just two stored colours and blends of
    // them, so exact values cannot be expected.
    if (i >= static_cast<int>(TDDSFormat::BGRA8888)) {
      const TDecodedImage l1 = Level(texture, 1);  // each quadrant a 2 x 2 square
      EXPECT_EQ(Texel(l1, 0, 0), kBlue);
      EXPECT_EQ(Texel(l1, 3, 3), kGreen);
    }
  }
}

// The writers' lossy layouts decode close to the picture: a 20 x 14 diagonal gradient
// (partial edge blocks, more than 256 colours, blue falling as red and green rise) with an
// alpha ramp.
TEST_F(DDSLoad, LossyLayoutsStayCloseToThePicture) {
  TDecodedImage img{20, 14, 4, {}};
  for (std::uint32_t y = 0; y < 14; ++y)
    for (std::uint32_t x = 0; x < 20; ++x) {
      // t runs from 0 to 32, so the channels reach at most 224, 148 and 230, blue falls no lower
      // than 38, and alpha ends at 19 * 13 = 247. Nothing wraps in a byte, which would put a hard
      // edge into the gradient.
      const std::uint32_t t = x + y;
      img.Pixels.insert(img.Pixels.end(), {static_cast<std::uint8_t>(t * 7), static_cast<std::uint8_t>(20 + t * 4),
                                           static_cast<std::uint8_t>(230 - t * 6), static_cast<std::uint8_t>(x * 13)});
    }
  const struct {
    TDDSWriteFormat Format;
    int ColourError, AlphaError;  // the largest allowed difference of any channel
  } cases[] = {
      {TDDSWriteFormat::DXT1, 40, 0},  // alpha: 0 below 128, else 255
      {TDDSWriteFormat::DXT3, 40, 9},
      {TDDSWriteFormat::DXT5, 40, 10},
      {TDDSWriteFormat::Palette8, 26, 255},  // the colour cube; the texture keeps no alpha
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("format " + std::to_string(static_cast<int>(c.Format)));
    std::uint32_t texture = 0;
    ASSERT_TRUE(Load(WriteDDS(img, c.Format, false), texture));
    const TDecodedImage back = Level(texture, 0);
    ASSERT_EQ(back.Pixels.size(), img.Pixels.size());
    double total = 0;
    for (std::size_t i = 0; i < img.Pixels.size(); i += 4) {
      // A DXT1 pixel with alpha below 128 is stored as transparent and loses its colour, so its
      // colour is not compared. Here that is x up to 9 (alpha 117); from x = 10 (alpha 130) the
      // pixel is opaque.
      const bool punchedOut = c.Format == TDDSWriteFormat::DXT1 && img.Pixels[i + 3] < 128;
      for (int ch = 0; ch < 3 && !punchedOut; ++ch) {
        const int d = std::abs(back.Pixels[i + ch] - img.Pixels[i + ch]);
        total += d;
        ASSERT_LE(d, c.ColourError) << "pixel " << i / 4;
      }
      const int a = img.Pixels[i + 3];
      if (c.Format == TDDSWriteFormat::DXT1) {
        ASSERT_EQ(back.Pixels[i + 3], a < 128 ? 0 : 255) << "pixel " << i / 4;
        // The transparent entry of a DXT1 block is black, so the three colour channels must all be
        // zero, not merely close to it.
        if (a < 128) {
          ASSERT_EQ(back.Pixels[i] + back.Pixels[i + 1] + back.Pixels[i + 2], 0);
        }
      } else {
        ASSERT_LE(std::abs(back.Pixels[i + 3] - a), c.AlphaError) << "pixel " << i / 4;
      }
    }
    // The limit per pixel lets single pixels stray, while this mean over 840 channel values
    // catches a picture that is slightly off everywhere. Pixels skipped as transparent add nothing
    // to the sum but still count in the divisor.
    EXPECT_LT(total / (20 * 14 * 3), c.Format == TDDSWriteFormat::Palette8 ? 14.0 : 4.0);
  }
}

TEST_F(DDSLoad, LevelSizesOfACompressedChain) {
  TDecodedImage img = Solid(256, 256);
  const std::vector<std::uint8_t> file = WriteDDS(img, TDDSWriteFormat::DXT1, true);
  TDDSHeader header;
  ASSERT_TRUE(ParseDDSHeader(file.data(), file.size(), header));
  EXPECT_EQ(header.MipMapCount, 9u);
  EXPECT_TRUE(header.Flags & kDDSFlagMipMapCount);
  TDDSLayout layout;
  ASSERT_TRUE(PlanDDSLevels(header, TDDSFormat::DXT1, file.size(), layout));
  // DXT1 takes 8 bytes for each 4 x 4 block: 256 x 256 is 64 * 64 blocks, or 32768 bytes. The last
  // three levels, with sides 4, 2 and 1, still need one whole block each.
  const std::uint64_t sizes[] = {32768, 8192, 2048, 512, 128, 32, 8, 8, 8};
  ASSERT_EQ(layout.Levels.size(), 9u);
  // The levels must follow the header without gaps. Adding up the sizes gives each expected
  // offset, and the final sum must equal the file's length, so nothing is left over at the end
  // either.
  std::uint64_t offset = kDDSHeaderSize;
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(layout.Levels[i].DataSize, sizes[i]) << "level " << i;
    EXPECT_EQ(layout.Levels[i].Offset, offset);
    EXPECT_EQ(layout.Levels[i].Width, 256u >> i);
    offset += sizes[i];
  }
  EXPECT_EQ(offset, file.size());
  std::uint32_t texture = 0;
  ASSERT_TRUE(Load(file, texture));
  EXPECT_EQ(TextureLevelCount(texture), 9);
  EXPECT_EQ(Level(texture, 8).Width, 1u);

  // Without header flag 0x20000 the count field is not read: one level of 4096 bytes.
  std::vector<std::uint8_t> dxt5 = WriteDDS(Solid(64, 64), TDDSWriteFormat::DXT5, true);
  // Only the flag is cleared and the count field keeps the writer's value, so a planner that
  // trusted the count would return more than one level. DXT5 uses 16 bytes a block, and 16 * 16
  // blocks make the 4096 bytes expected below.
  PutU32(dxt5, 8, GetU32(dxt5, 8) & ~kDDSFlagMipMapCount);
  ASSERT_TRUE(ParseDDSHeader(dxt5.data(), dxt5.size(), header));
  ASSERT_TRUE(PlanDDSLevels(header, TDDSFormat::DXT5, dxt5.size(), layout));
  ASSERT_EQ(layout.Levels.size(), 1u);
  EXPECT_EQ(layout.Levels[0].DataSize, 4096u);
  ASSERT_TRUE(Load(dxt5, texture));
  EXPECT_EQ(TextureLevelCount(texture), 1);

  // Sides that are not multiples of 4 still fill whole blocks.
  const TDDSHeader tenBySix{kDDSMagic, 124, 0x21007, 6, 10, 0, 0, 2, 32, 4};
  ASSERT_TRUE(PlanDDSLevels(tenBySix, TDDSFormat::DXT1, 1000, layout));
  // 10 x 6 pixels round up to 3 x 2 blocks, 48 bytes. The next level is 5 x 3 pixels and rounds up
  // to 2 x 1 blocks, 16 bytes.
  EXPECT_EQ(layout.Levels[0].DataSize, 3u * 2 * 8);
  EXPECT_EQ(layout.Levels[1].DataSize, 2u * 1 * 8);
}

TEST_F(DDSLoad, LevelCountsOutsideTheChain) {
  const std::vector<std::uint8_t> base = WriteDDS(Quadrants(), TDDSWriteFormat::BGRA8888, true);
  // The picture has four real levels. A count of 0 still means one level, a count of 6 is kept
  // although the sides reached 1 at the fourth, and a huge count is capped at kDDSMaxLevels.
  struct {
    std::uint32_t Count;
    std::size_t Levels;
  } cases[] = {{0, 1}, {1, 1}, {6, 6}, {0xFFFFFFFFu, kDDSMaxLevels}};
  for (const auto& c : cases) {
    SCOPED_TRACE("count " + std::to_string(c.Count));
    std::vector<std::uint8_t> file = base;
    PutU32(file, 28, c.Count);
    TDDSHeader header;
    TDDSLayout layout;
    ASSERT_TRUE(ParseDDSHeader(file.data(), file.size(), header));
    ASSERT_TRUE(PlanDDSLevels(header, TDDSFormat::BGRA8888, file.size(), layout));
    ASSERT_EQ(layout.Levels.size(), c.Levels);
    // The width halves until it reaches 1 and then stays there: one level ends at 8, six levels
    // end at 1. The condition also keeps the shift small when the number of levels is large.
    EXPECT_EQ(layout.Levels.back().Width, c.Levels >= 4 ? 1u : 8u >> (c.Levels - 1));
    std::uint32_t texture = 0;
    ASSERT_TRUE(Load(file, texture));
    // The extra levels are uploaded at 1 x 1 as far as OpenGL has levels.
    EXPECT_GE(TextureLevelCount(texture), static_cast<int>(std::min<std::size_t>(c.Levels, 14)));
  }
}

TEST_F(DDSLoad, RefusedFilesCreateNothing) {
  const std::vector<std::uint8_t> dxt = WriteDDS(Quadrants(), TDDSWriteFormat::DXT1, false);
  const std::vector<std::uint8_t> bgra = WriteDDS(Quadrants(), TDDSWriteFormat::BGRA8888, false);
  const std::vector<std::uint8_t> pal = WriteDDS(Quadrants(), TDDSWriteFormat::Palette8, false);
  struct TCase {
    const char* What;
    // A reference, so the three base files must outlive the table. They are locals declared ahead
    // of it.
    const std::vector<std::uint8_t>& Base;
    std::size_t Offset;
    std::uint32_t Value;
  };
  // Each row overwrites a single 32-bit word of its base file, so a file that is accepted points
  // straight at the check that let it through. The flag rows drop one bit each: 0x1006 lacks 0x1,
  // and 0x7 lacks 0x1000.
  const TCase cases[] = {
      {"bad magic", dxt, 0, 0x20534443},
      {"header size 123", dxt, 4, 123},
      {"no caps flag", dxt, 8, 0x1006},
      {"no pixel format flag", dxt, 8, 0x7},
      {"four-character code DXT2", dxt, 84, 0x32545844},
      {"BGRA with a wrong alpha mask", bgra, 104, 0x00FFFFFF},
      {"BGRA with 24 bits", bgra, 88, 24},
      {"RGB flag without alpha on 32 bits", bgra, 80, 0x40},
      {"width 0", bgra, 16, 0},
      {"height 0", bgra, 12, 0},
      {"sides beyond the pixel limit", bgra, 16, 0x10000000},
      {"sides the file cannot justify", bgra, 16, 1000000},
      {"paletted pitch below the width", pal, 20, 7},
  };
  for (const TCase& c : cases) {
    std::vector<std::uint8_t> file = c.Base;
    PutU32(file, c.Offset, c.Value);
    // One name is taken before the load and one after it. This counts on the driver handing out
    // names in sequence: a load that took a name and kept it would make the second one before + 2.
    GLuint before = 0, after = 0;
    glGenTextures(1, &before);
    // An arbitrary value that must survive, which shows that a refused load does not touch the
    // caller's variable.
    std::uint32_t texture = 77;
    EXPECT_FALSE(LoadDDSTexture(Dir.Write("r.dds", file), texture)) << c.What;
    EXPECT_EQ(texture, 77u) << c.What;
    glGenTextures(1, &after);
    EXPECT_EQ(after, before + 1) << c.What << ": a texture name was taken";
    EXPECT_FALSE(glIsTexture(before + 1)) << c.What;
  }
  std::uint32_t texture = 77;
  EXPECT_FALSE(Load(std::vector<std::uint8_t>(dxt.begin(), dxt.begin() + 127), texture));
  // A file that cannot be opened is reported differently from one that is refused: the exception
  // reaches the caller instead of a false result.
  EXPECT_THROW(LoadDDSTexture((Dir.Path / "missing.dds").string(), texture), EInOutError);
}

// Scales a channel of 0 to max onto 0 to 255, rounding to the nearest: 16 of 31 gives 131.6 and so
// 132.
int Expand(std::uint32_t v, std::uint32_t max) { return static_cast<int>(std::lround(v * 255.0 / max)); }

TEST_F(DDSLoad, SixteenBitColoursAreExactAndOddWidthsUnpadded) {
  // 3 x 2 pixels: rows of 6 bytes, which a 4-byte unpack alignment would misread. The first
  // file row is the top of the picture, row 1 of the texture.
  const std::vector<std::uint16_t> p565 = {0xF800, 0x07E0, 0x001F, 0x8410, 0x0821, 0xFFFF};
  std::uint32_t texture = 0;
  ASSERT_TRUE(Load(Raw16(3, 2, 0x40, 0xF800, 0x07E0, 0x001F, 0, p565), texture));
  TDecodedImage back = Level(texture, 0);
  for (int i = 0; i < 6; ++i) {
    const std::uint16_t v = p565[i];
    // The file starts with the top row and the texture with the bottom one, so the row is turned
    // over: pixel 0 is texel (0, 1) and pixel 5 is texel (2, 0).
    const TRGBA got = Texel(back, i % 3, 1 - i / 3);
    EXPECT_EQ(got[0], Expand(v >> 11, 31)) << "5-6-5 pixel " << i;
    EXPECT_EQ(got[2], Expand(v & 31, 31)) << "5-6-5 pixel " << i;
    EXPECT_EQ(got[3], 255);
    // The level's internal format GL_RGB5 lets OpenGL keep only five bits of green.
    const std::uint32_t g = (v >> 5) & 63;
    // Both depths are accepted. The pixel 0x0821 has green 1 of 63, which reads back as 4 if six
    // bits are kept and as 0 if only five are.
    EXPECT_TRUE(got[1] == Expand(g, 63) || got[1] == Expand(g >> 1, 31)) << "5-6-5 pixel " << i << ": " << got[1];
  }
  // The top bit is the alpha. 0x03E0 is full green with that bit clear, so the colour has to
  // survive in a fully transparent pixel.
  const std::vector<std::uint16_t> p5551 = {0xFC00, 0x03E0, 0x801F, 0xC210, 0x0421, 0x7FFF};
  ASSERT_TRUE(Load(Raw16(3, 2, 0x41, 0x7C00, 0x03E0, 0x001F, 0x8000, p5551), texture));
  back = Level(texture, 0);
  for (int i = 0; i < 6; ++i) {
    const std::uint16_t v = p5551[i];
    const TRGBA want{Expand((v >> 10) & 31, 31), Expand((v >> 5) & 31, 31), Expand(v & 31, 31), v >> 15 ? 255 : 0};
    EXPECT_EQ(Texel(back, i % 3, 1 - i / 3), want) << "5551 pixel " << i;
  }
  // 24 bits, 3 x 3: rows of 9 bytes.
  TDecodedImage odd{3, 3, 3, {}};
  // Every pixel differs from its neighbours, so a row read from the wrong byte cannot match by
  // chance. The largest values are 160, 56 and 255, all within a byte.
  for (int i = 0; i < 9; ++i)
    odd.Pixels.insert(odd.Pixels.end(), {static_cast<std::uint8_t>(i * 20), static_cast<std::uint8_t>(i * 7),
                                         static_cast<std::uint8_t>(255 - i)});
  ASSERT_TRUE(Load(WriteDDS(odd, TDDSWriteFormat::BGR888, false), texture));
  back = Level(texture, 0);
  for (int i = 0; i < 9; ++i)
    EXPECT_EQ(Texel(back, i % 3, i / 3), (TRGBA{i * 20, i * 7, 255 - i, 255})) << "888 pixel " << i;
}

TEST_F(DDSLoad, LeavesTheOpenGLStateAsTheProgramExpects) {
  for (TDDSWriteFormat format : {TDDSWriteFormat::BGR565, TDDSWriteFormat::Palette8, TDDSWriteFormat::DXT1}) {
    // Neither 8 nor 2 is OpenGL's default of 4, so a loader that put back the default instead of
    // the caller's own value would be caught. Texturing is switched off because the loader is
    // expected to switch it on.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 8);
    glPixelStorei(GL_PACK_ALIGNMENT, 2);
    glDisable(GL_TEXTURE_2D);
    std::uint32_t texture = 0;
    ASSERT_TRUE(Load(WriteDDS(Quadrants(), format, true), texture));
    GLint v = -1;
    glGetIntegerv(GL_UNPACK_SWAP_BYTES, &v);
    EXPECT_EQ(v, GL_FALSE);
    glGetIntegerv(GL_UNPACK_ROW_LENGTH, &v);
    EXPECT_EQ(v, 0);
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &v);
    EXPECT_EQ(v, 8);
    glGetIntegerv(GL_PACK_ALIGNMENT, &v);
    EXPECT_EQ(v, 2);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &v);
    // The new texture stays bound after the load, and the filter queries below depend on that,
    // since they read whichever texture is bound.
    EXPECT_EQ(static_cast<std::uint32_t>(v), texture);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &v);
    EXPECT_EQ(v, GL_NEAREST);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &v);
    EXPECT_EQ(v, GL_NEAREST);
  }
  // Back to OpenGL's defaults, so the odd alignments do not reach later tests in the same context.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
}

TEST_F(DDSLoad, ShortLevelsArePaddedWithZeros) {
  // 4 x 4 BGRA with only its first two file rows present: the top of the picture.
  std::vector<std::uint8_t> file = WriteDDS(Quadrants(), TDDSWriteFormat::BGRA8888, false);
  file.resize(kDDSHeaderSize);
  // Eight pixels are 32 of the 64 bytes that 4 x 4 needs. They are stored as blue, green, red,
  // alpha, so 10, 20, 30, 40 reads back as 30, 20, 10, 40.
  for (int i = 0; i < 8; ++i) file.insert(file.end(), {10, 20, 30, 40});
  PutU32(file, 12, 4);
  PutU32(file, 16, 4);
  std::uint32_t texture = 0;
  ASSERT_TRUE(Load(file, texture));
  const TDecodedImage back = Level(texture, 0);
  for (std::uint32_t y = 0; y < 4; ++y)
    for (std::uint32_t x = 0; x < 4; ++x)
      EXPECT_EQ(Texel(back, x, y), (y >= 2 ? TRGBA{30, 20, 10, 40} : TRGBA{0, 0, 0, 0})) << x << "," << y;

  // A paletted file cut inside its palette: the missing entries and indices are zero.
  std::vector<std::uint8_t> pal = WriteDDS(Quadrants(), TDDSWriteFormat::Palette8, true);
  pal.resize(kDDSHeaderSize + 100);
  ASSERT_TRUE(Load(pal, texture));
  // The level count comes from the header, so all four levels exist although the file holds none
  // of their indices.
  EXPECT_EQ(TextureLevelCount(texture), 4);
}

TEST_F(DDSLoad, BrokenFilesNeverCrash) {
  TDecodedImage noisy{12, 10, 4, {}};
  // A fixed seed gives the same noise in every run, so a failure can be repeated. The top byte is
  // used because the low bits of such a generator repeat after a few steps.
  std::uint32_t seed = 7;
  for (int i = 0; i < 12 * 10 * 4; ++i) {
    seed = seed * 1664525u + 1013904223u;
    noisy.Pixels.push_back(static_cast<std::uint8_t>(seed >> 24));
  }
  for (TDDSWriteFormat format : {TDDSWriteFormat::DXT1, TDDSWriteFormat::DXT5, TDDSWriteFormat::BGR888,
                                 TDDSWriteFormat::BGR5551, TDDSWriteFormat::Palette8}) {
    const std::vector<std::uint8_t> good = WriteDDS(noisy, format, true);
    std::uint32_t texture = 0;
    ASSERT_TRUE(Load(good, texture));
    // Steps of 13 cut the file inside the header and inside the pixels, at changing positions
    // within words and blocks. The result is ignored: a shortened file may load or be refused, but
    // the call has to return.
    for (std::size_t len = 0; len < good.size(); len += 13) {
      Load(std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<long>(len)), texture);
    }
    // Every header word set to values that stress the sizes.
    for (std::size_t off = 0; off < kDDSHeaderSize; off += 4)
      for (std::uint32_t value : {0u, 1u, 3u, 0x7FFFFFFFu, 0xFFFFFFFFu, GetU32(good, off) ^ 0x10u}) {
        // Each value goes into a fresh copy, so only one header word is damaged at a time.
        std::vector<std::uint8_t> bad = good;
        PutU32(bad, off, value);
        // Some altered headers still describe a loadable file. Success is then allowed, but the
        // name returned must belong to a real texture.
        if (Load(bad, texture)) {
          EXPECT_TRUE(glIsTexture(texture));
        }
      }
  }
}

}  // namespace
