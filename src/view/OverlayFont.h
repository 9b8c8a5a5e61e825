// The overlay font's glyphs: a fixed-width bitmap face of our own, 6 pixels wide and 9 high,
// whose rows go to glBitmap as they are. Plain data; no OpenGL here, the view builds its
// display lists from it.
//
// Cell: 9 rows. Capitals, digits and ascenders fill the top 7 rows and stand on the baseline
// under them; the 2 rows below the baseline hold the descenders of g, j, p, q, y (and the
// tails of , and ;). The lowercase x-height is 5 rows. Every glyph is drawn in the left 5 columns of a
// 6-column cell, so the sixth column is the space between letters, and each glyph moves the
// raster position on by 6 pixels. The overlay's lines stand 9 pixels apart, so the line below
// begins right under the descender rows.
#pragma once

#include <cstdint>

struct TOverlayGlyph {
  std::uint8_t Width;   // pixels of a row that glBitmap draws (6)
  std::uint8_t Height;  // rows (9)
  float Advance;        // raster move to the right after the glyph, pixels (6)
  // Height rows, the bottom row first as glBitmap wants; one byte a row, the most
  // significant bit the leftmost pixel. Unpack alignment 1 reads them as they are.
  const std::uint8_t* Rows;
};

// The glyph of a character code. Codes 32 to 126 are the printable ASCII glyphs; codes 0 to 31
// are blank glyphs of the full cell that still advance, as a system font's control glyphs do.
// Returns null for codes 127 to 255, which draw nothing and do not advance. The glyph and its
// rows are static and live for the whole run; safe for any code.
const TOverlayGlyph* OverlayGlyph(unsigned char code);

// The height of every glyph in pixels, also the spacing of the overlay's lines: 9.
int OverlayFontHeight();
