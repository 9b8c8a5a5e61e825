// The overlay font's glyph table, checked without OpenGL: what each code yields, and that the
// rows come bottom first with the leftmost pixel in the most significant bit, as glBitmap reads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "view/OverlayFont.h"

namespace {

std::vector<std::uint8_t> RowsOf(const TOverlayGlyph& g) { return std::vector<std::uint8_t>(g.Rows, g.Rows + g.Height); }

bool HasInk(const TOverlayGlyph& g) {
  for (std::uint8_t r : RowsOf(g))
    if (r) return true;
  return false;
}

// Rows 0 and 1, counted from the bottom, lie below the baseline.
bool InkBelowBaseline(const TOverlayGlyph& g) { return g.Rows[0] || g.Rows[1]; }

TEST(OverlayFont, EveryCodeUpTo126HasAFullCellThatAdvances) {
  EXPECT_EQ(OverlayFontHeight(), 9);
  for (int code = 0; code <= 126; ++code) {
    SCOPED_TRACE(code);
    const TOverlayGlyph* g = OverlayGlyph(static_cast<unsigned char>(code));
    ASSERT_NE(g, nullptr);
    ASSERT_NE(g->Rows, nullptr);
    EXPECT_EQ(g->Width, 6);
    EXPECT_EQ(g->Height, OverlayFontHeight());
    EXPECT_EQ(g->Advance, 6.0f);
    // Printable glyphs other than the space have ink; the control codes and the space are blank.
    EXPECT_EQ(HasInk(*g), code > 32);
    // Ink stays in the 5 left columns, so neighbouring glyphs never touch and nothing lies
    // beyond the width glBitmap draws.
    for (std::uint8_t r : RowsOf(*g)) EXPECT_EQ(r & 0x07, 0);
  }
}

TEST(OverlayFont, CodesFrom127DrawNothing) {
  for (int code = 127; code <= 255; ++code) EXPECT_EQ(OverlayGlyph(static_cast<unsigned char>(code)), nullptr) << code;
}

TEST(OverlayFont, PrintableGlyphsArePairwiseDistinct) {
  // Covers digits against letters (0 and O, 1 and l and I, 5 and S, 2 and Z, 8 and B) and
  // catches a glyph copied into the wrong place of the table.
  for (int a = 33; a <= 126; ++a)
    for (int b = a + 1; b <= 126; ++b)
      EXPECT_NE(RowsOf(*OverlayGlyph(static_cast<unsigned char>(a))), RowsOf(*OverlayGlyph(static_cast<unsigned char>(b))))
          << "'" << static_cast<char>(a) << "' and '" << static_cast<char>(b) << "'";
}

TEST(OverlayFont, RowsComeBottomFirstWithTheLeftPixelHigh) {
  // L: the stem in the leftmost column from the top down to the bar on the baseline.
  const TOverlayGlyph& l = *OverlayGlyph('L');
  EXPECT_EQ(RowsOf(l), (std::vector<std::uint8_t>{0x00, 0x00, 0xF8, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80}));
  // _ sits low, ^ high.
  const std::vector<std::uint8_t> underscore = RowsOf(*OverlayGlyph('_'));
  for (std::size_t i = 0; i < underscore.size(); ++i) EXPECT_EQ(underscore[i] != 0, i == 1) << i;
  const std::vector<std::uint8_t> caret = RowsOf(*OverlayGlyph('^'));
  for (std::size_t i = 0; i < caret.size(); ++i) EXPECT_EQ(caret[i] != 0, i >= 6) << i;
}

TEST(OverlayFont, OnlyDescendersReachBelowTheBaseline) {
  for (char c : std::string("gjpqy,;")) EXPECT_TRUE(InkBelowBaseline(*OverlayGlyph(static_cast<unsigned char>(c)))) << c;
  // The numbers of the overlay and every capital stand on the baseline.
  std::string standing = ":";
  for (char c = '0'; c <= '9'; ++c) standing += c;
  for (char c = 'A'; c <= 'Z'; ++c) standing += c;
  for (char c : standing) EXPECT_FALSE(InkBelowBaseline(*OverlayGlyph(static_cast<unsigned char>(c)))) << c;
}

}  // namespace
