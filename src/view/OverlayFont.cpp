/*
 * Turns glyph pictures typed as text into static bitmaps while the program compiles, so nothing is
 * parsed or allocated at run time. ConvertSheet cuts each glyph out of its band and packs it to
 * one byte a row. MakeGlyphs then pairs those rows with the cell's size and advance for codes 0 to
 * 126, and OverlayGlyph indexes the finished table. A glyph points at its rows in kPrintableRows
 * or kBlankRows instead of holding them, so those arrays must keep static storage.
 */
#include "view/OverlayFont.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace {

// Serves both as the stride between glyphs in a sheet row and as the width and advance given to
// glBitmap. It must stay at 8 or less: a row is stored in one byte, and glBitmap would read two
// bytes a row for a wider glyph.
constexpr int kCellWidth = 6;   // 5 drawn columns and 1 column of spacing
constexpr int kDrawnWidth = 5;
// Rows of a band in the sheet and bytes of a glyph alike. RenderScene places its text lines at 9,
// 18 and 27 pixels from the top with numbers of its own, so a new height has to be carried there
// too.
constexpr int kCellHeight = 9;
constexpr int kFirstPrintable = 32;
// Also the last index of kGlyphs, so it sets where OverlayGlyph begins to return null. BuildFont
// has its own loop bound of 127, which has to follow a change here.
constexpr int kLastPrintable = 126;
constexpr int kPrintableCount = kLastPrintable - kFirstPrintable + 1;
constexpr int kGlyphsPerBand = 8;
// Rounds up so that a partly filled last band counts: 95 glyphs give (95 + 7) / 8 = 12 bands, of
// which the last holds 95 - 88 = 7.
constexpr int kBands = (kPrintableCount + kGlyphsPerBand - 1) / kGlyphsPerBand;

// The printable glyphs as a type sheet, top row first: bands of 8 consecutive codes from 32 on,
// 9 rows each, glyphs 5 columns wide and one space apart; '#' is a set pixel, '.' a clear one.
// The comment over each band names its characters. Checked and turned into bottom-first rows
// at compile time, so a malformed row fails the build.
constexpr std::string_view kSheet[kBands * kCellHeight] = {
    //       !     "     #     $     %     &     '
    "..... ..#.. .#.#. .#.#. ..#.. ##... .##.. ..#..",
    "..... ..#.. .#.#. .#.#. .#### ##..# #..#. ..#..",
    "..... ..#.. .#.#. ##### #.#.. ...#. #.#.. ..#..",
    "..... ..#.. ..... .#.#. .###. ..#.. .#... .....",
    "..... ..#.. ..... ##### ..#.# .#... #.#.# .....",
    "..... ..... ..... .#.#. ####. #..## #..#. .....",
    "..... ..#.. ..... .#.#. ..#.. ...## .##.# .....",
    "..... ..... ..... ..... ..... ..... ..... .....",
    "..... ..... ..... ..... ..... ..... ..... .....",

    // (     )     *     +     ,     -     .     /
    "...#. .#... ..... ..... ..... ..... ..... .....",
    "..#.. ..#.. ..#.. ..#.. ..... ..... ..... ....#",
    ".#... ...#. #.#.# ..#.. ..... ..... ..... ...#.",
    ".#... ...#. .###. ##### ..... ##### ..... ..#..",
    ".#... ...#. #.#.# ..#.. ..... ..... ..... .#...",
    "..#.. ..#.. ..#.. ..#.. .##.. ..... .##.. #....",
    "...#. .#... ..... ..... ..#.. ..... .##.. .....",
    "..... ..... ..... ..... .#... ..... ..... .....",
    "..... ..... ..... ..... ..... ..... ..... .....",

    // 0     1     2     3     4     5     6     7
    ".###. ..#.. .###. .###. ...#. ##### ..##. #####",
    "#...# .##.. #...# #...# ..##. #.... .#... ....#",
    "#..## #.#.. ....# ....# .#.#. ####. #.... ...#.",
    "#.#.# ..#.. ...#. ..##. #..#. ....# ####. ..#..",
    "##..# ..#.. ..#.. ....# ##### ....# #...# .#...",
    "#...# ..#.. .#... #...# ...#. #...# #...# .#...",
    ".###. ##### ##### .###. ...#. .###. .###. .#...",
    "..... ..... ..... ..... ..... ..... ..... .....",
    "..... ..... ..... ..... ..... ..... ..... .....",

    // 8     9     :     ;     <     =     >     ?
    ".###. .###. ..... ..... ...#. ..... .#... .###.",
    "#...# #...# .##.. .##.. ..#.. ..... ..#.. #...#",
    "#...# #...# .##.. .##.. .#... ##### ...#. ....#",
    ".###. .#### ..... ..... #.... ..... ....# ...#.",
    "#...# ....# ..... ..... .#... ##### ...#. ..#..",
    "#...# ...#. .##.. .##.. ..#.. ..... ..#.. .....",
    ".###. .##.. .##.. ..#.. ...#. ..... .#... ..#..",
    "..... ..... ..... .#... ..... ..... ..... .....",
    "..... ..... ..... ..... ..... ..... ..... .....",

    // @     A     B     C     D     E     F     G
    ".###. .###. ####. .###. ###.. ##### ##### .###.",
    "#...# #...# #...# #...# #..#. #.... #.... #...#",
    "#.### #...# #...# #.... #...# #.... #.... #....",
    "#.#.# ##### ####. #.... #...# ####. ####. #.###",
    "#.### #...# #...# #.... #...# #.... #.... #...#",
    "#.... #...# #...# #...# #..#. #.... #.... #...#",
    ".#### #...# ####. .###. ###.. ##### #.... .####",
    "..... ..... ..... ..... ..... ..... ..... .....",
    "..... ..... ..... ..... ..... ..... ..... .....",

    // H     I     J     K     L     M     N     O
    "#...# .###. ..### #...# #.... #...# #...# .###.",
    "#...# ..#.. ...#. #..#. #.... ##.## #...# #...#",
    "#...# ..#.. ...#. #.#.. #.... #.#.# ##..# #...#",
    "##### ..#.. ...#. ##... #.... #.#.# #.#.# #...#",
    "#...# ..#.. ...#. #.#.. #.... #...# #..## #...#",
    "#...# ..#.. #..#. #..#. #.... #...# #...# #...#",
    "#...# .###. .##.. #...# ##### #...# #...# .###.",
    "..... ..... ..... ..... ..... ..... ..... .....",
    "..... ..... ..... ..... ..... ..... ..... .....",

    // P     Q     R     S     T     U     V     W
    "####. .###. ####. .#### ##### #...# #...# #...#",
    "#...# #...# #...# #.... ..#.. #...# #...# #...#",
    "#...# #...# #...# #.... ..#.. #...# #...# #...#",
    "####. #...# ####. .###. ..#.. #...# #...# #.#.#",
    "#.... #.#.# #.#.. ....# ..#.. #...# #...# #.#.#",
    "#.... #..#. #..#. ....# ..#.. #...# .#.#. #.#.#",
    "#.... .##.# #...# ####. ..#.. .###. ..#.. .#.#.",
    "..... ..... ..... ..... ..... ..... ..... .....",
    "..... ..... ..... ..... ..... ..... ..... .....",

    // X     Y     Z     [     \     ]     ^     _
    "#...# #...# ##### .###. ..... .###. ..#.. .....",
    "#...# #...# ....# .#... #.... ...#. .#.#. .....",
    ".#.#. .#.#. ...#. .#... .#... ...#. #...# .....",
    "..#.. ..#.. ..#.. .#... ..#.. ...#. ..... .....",
    ".#.#. ..#.. .#... .#... ...#. ...#. ..... .....",
    "#...# ..#.. #.... .#... ....# ...#. ..... .....",
    "#...# ..#.. ##### .###. ..... .###. ..... .....",
    "..... ..... ..... ..... ..... ..... ..... #####",
    "..... ..... ..... ..... ..... ..... ..... .....",

    // `     a     b     c     d     e     f     g
    ".#... ..... #.... ..... ....# ..... ..##. .....",
    "..#.. ..... #.... ..... ....# ..... .#..# .....",
    "...#. .###. #.##. .###. .##.# .###. .#... .####",
    "..... ....# ##..# #.... #..## #...# ###.. #...#",
    "..... .#### #...# #.... #...# ##### .#... #...#",
    "..... #...# #...# #...# #...# #.... .#... #...#",
    "..... .#### ####. .###. .#### .###. .#... .####",
    "..... ..... ..... ..... ..... ..... ..... ....#",
    "..... ..... ..... ..... ..... ..... ..... .###.",

    // h     i     j     k     l     m     n     o
    "#.... ..#.. ...#. #.... .##.. ..... ..... .....",
    "#.... ..... ..... #.... ..#.. ..... ..... .....",
    "#.##. .##.. ..##. #..#. ..#.. ##.#. #.##. .###.",
    "##..# ..#.. ...#. #.#.. ..#.. #.#.# ##..# #...#",
    "#...# ..#.. ...#. ##... ..#.. #.#.# #...# #...#",
    "#...# ..#.. ...#. #.#.. ..#.. #.#.# #...# #...#",
    "#...# .###. ...#. #..#. ..##. #.#.# #...# .###.",
    "..... ..... #..#. ..... ..... ..... ..... .....",
    "..... ..... .##.. ..... ..... ..... ..... .....",

    // p     q     r     s     t     u     v     w
    "..... ..... ..... ..... .#... ..... ..... .....",
    "..... ..... ..... ..... .#... ..... ..... .....",
    "#.##. .##.# #.##. .#### ####. #...# #...# #...#",
    "##..# #..## ##..# #.... .#... #...# #...# #...#",
    "#...# #...# #.... .###. .#... #...# #...# #.#.#",
    "#...# #...# #.... ....# .#..# #..## .#.#. #.#.#",
    "####. .#### #.... ####. ..##. .##.# ..#.. .#.#.",
    "#.... ....# ..... ..... ..... ..... ..... .....",
    "#.... ....# ..... ..... ..... ..... ..... .....",

    // x     y     z     {     |     }     ~
    "..... ..... ..... ...## ..#.. ##... .....",
    "..... ..... ..... ..#.. ..#.. ..#.. .....",
    "#...# #...# ##### ..#.. ..#.. ..#.. .#...",
    ".#.#. #...# ...#. .#... ..#.. ...#. #.#.#",
    "..#.. #...# ..#.. ..#.. ..#.. ..#.. ...#.",
    ".#.#. .#.#. .#... ..#.. ..#.. ..#.. .....",
    "#...# ..#.. ##### ...## ..#.. ##... .....",
    "..... .#... ..... ..... ..#.. ..... .....",
    "..... #.... ..... ..... ..... ..... .....",
};

using TRows = std::array<std::uint8_t, kCellHeight>;

// A sheet row that is not made of '#', '.' and the separating spaces, or of the wrong length,
// throws, which stops the compile-time evaluation below.
consteval std::array<TRows, kPrintableCount> ConvertSheet() {
  // Works glyph by glyph, not line by line, so each sheet row is visited and its length checked
  // once for every glyph in it. Example: 'A' is code 65, so i is 33, band 4 and slot 1, and its
  // pixels start at column 6 of sheet rows 36 to 44.
  std::array<TRows, kPrintableCount> glyphs{};
  for (int i = 0; i < kPrintableCount; ++i) {
    const int band = i / kGlyphsPerBand, slot = i % kGlyphsPerBand;
    // Bands 0 to 10 are full with 8 glyphs. For band 11 the remainder 95 - 88 = 7 is smaller and
    // is taken instead, which keeps the checks below from expecting an eighth glyph.
    const int inBand = kPrintableCount - band * kGlyphsPerBand < kGlyphsPerBand ? kPrintableCount - band * kGlyphsPerBand
                                                                                : kGlyphsPerBand;
    for (int row = 0; row < kCellHeight; ++row) {
      const std::string_view line = kSheet[band * kCellHeight + row];
      // The last glyph of a row has no space after it, hence the minus 1: 8 * 6 - 1 = 47
      // characters in a full band and 7 * 6 - 1 = 41 in the last. Once this holds, the column
      // reads below stay inside the line.
      if (line.size() != static_cast<std::size_t>(inBand * kCellWidth - 1)) throw "type sheet row of the wrong length";
      const std::size_t at = static_cast<std::size_t>(slot * kCellWidth);
      std::uint8_t bits = 0;
      for (int col = 0; col < kDrawnWidth; ++col) {
        const char c = line[at + static_cast<std::size_t>(col)];
        // Column 0 goes to the top bit, as glBitmap takes the most significant bit for the
        // leftmost pixel. The top row of 'A', ".###.", sets columns 1 to 3 and gives 0x40 + 0x20 +
        // 0x10 = 0x70. The low three bits stay clear, which leaves the sixth, spacing column
        // blank.
        if (c == '#')
          bits = static_cast<std::uint8_t>(bits | (0x80u >> col));
        else if (c != '.')
          throw "type sheet pixel neither '#' nor '.'";
      }
      // The last glyph of a band is left out because its line ends right after its fifth column;
      // reading a separator there would run past the end.
      if (slot + 1 < inBand && line[at + kDrawnWidth] != ' ') throw "type sheet glyphs not one space apart";
      // The sheet is typed from the top but glBitmap draws upwards, so sheet row 0 lands at index
      // 8 and row 8 at index 0. The descender of 'g', typed in rows 7 and 8, therefore comes first
      // in its array.
      glyphs[static_cast<std::size_t>(i)][static_cast<std::size_t>(kCellHeight - 1 - row)] = bits;  // bottom row first
    }
  }
  return glyphs;
}

// Named constants at namespace scope, not temporaries within MakeGlyphs, because kGlyphs keeps
// pointers into them and a constexpr object may only point at static storage.
constexpr std::array<TRows, kPrintableCount> kPrintableRows = ConvertSheet();
constexpr TRows kBlankRows{};

// The table is indexed by the character code itself, so it has 127 entries and the 32 control
// codes take up the first ones. They share the one set of blank rows, yet have the full width and
// advance, so a control character in a text leaves a gap of one cell.
consteval std::array<TOverlayGlyph, kLastPrintable + 1> MakeGlyphs() {
  std::array<TOverlayGlyph, kLastPrintable + 1> glyphs{};
  for (int code = 0; code <= kLastPrintable; ++code) {
    // Printable rows are counted from the space character, so the code is shifted by 32: 'A', code
    // 65, takes entry 33. The test on kFirstPrintable keeps that index from going negative.
    const std::uint8_t* rows =
        code < kFirstPrintable ? kBlankRows.data() : kPrintableRows[static_cast<std::size_t>(code - kFirstPrintable)].data();
    glyphs[static_cast<std::size_t>(code)] = TOverlayGlyph{kCellWidth, kCellHeight, static_cast<float>(kCellWidth), rows};
  }
  return glyphs;
}

constexpr std::array<TOverlayGlyph, kLastPrintable + 1> kGlyphs = MakeGlyphs();

}  // namespace

// Callers must test for null before using the result. The pointer leads into kGlyphs, so nobody
// frees it and it may be kept.
const TOverlayGlyph* OverlayGlyph(unsigned char code) {
  // Only the upper end needs a test, as an unsigned char is never negative. A caller holding a
  // plain char should convert it first, as BuildFont does with its int.
  if (code > kLastPrintable) return nullptr;
  return &kGlyphs[code];
}

// The full cell including the two descender rows, not the height of a capital, so lines this far
// apart do not overlap.
int OverlayFontHeight() { return kCellHeight; }
