// font-preview [TEXT...]: prints the overlay font as ASCII art, to review its design.
// Without arguments: the whole sheet of glyphs 32 to 126, then the overlay's two lines as they
// stand in the view. With arguments: each argument as one line of text, 9 pixels apart.
// A set pixel prints as '#', a clear one as '.' in the sheet and as ' ' in text.
#include <cstdio>
#include <string>
#include <vector>

#include "engine/ProgramInfo.h"
#include "engine/TimeZone.h"
#include "engine/OutOfMemory.h"
#include "view/OverlayFont.h"

namespace {

constexpr const char* kUsage =
    "usage: font-preview [TEXT...]\n"
    "Prints the overlay font's glyphs as text, or each TEXT as one line set in it.\n";

// The pixel at column x and row y (0 = top) of a glyph, read from its bottom-first rows.
bool PixelSet(const TOverlayGlyph& g, int x, int y) {
  if (x < 0 || x >= g.Width || x >= 8 || y < 0 || y >= g.Height) return false;
  return (g.Rows[g.Height - 1 - y] >> (7 - x)) & 1u;
}

// Lays the text out as the raster position would: each glyph at the advance of those before
// it; codes without a glyph draw nothing and do not move on.
std::vector<std::string> RenderLine(const std::string& text, char on, char off) {
  const int height = OverlayFontHeight();
  std::vector<std::string> rows(static_cast<std::size_t>(height));
  for (unsigned char c : text) {
    const TOverlayGlyph* g = OverlayGlyph(c);
    if (!g) continue;
    const int advance = static_cast<int>(g->Advance);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < advance; ++x) rows[static_cast<std::size_t>(y)] += PixelSet(*g, x, y) ? on : off;
  }
  return rows;
}

void PrintSheet() {
  constexpr int kPerLine = 12;
  for (int first = 32; first <= 126; first += kPerLine) {
    std::string labels, text;
    for (int code = first; code < first + kPerLine && code <= 126; ++code) {
      char label[16];
      std::snprintf(label, sizeof label, "%-3d %c  ", code, static_cast<char>(code));
      labels += label;
      text += static_cast<char>(code);
    }
    std::printf("%s\n", labels.c_str());
    for (const std::string& row : RenderLine(text, '#', '.')) {
      // Two blanks between cells so the cells can be told apart; the cell's own spacing column
      // is the last '.' of each.
      std::string spaced;
      for (std::size_t i = 0; i < row.size(); ++i) {
        spaced += row[i];
        if (i % 6 == 5) spaced += "  ";
      }
      std::printf("%s\n", spaced.c_str());
    }
    std::printf("\n");
  }
}

void PrintText(const std::vector<std::string>& lines) {
  for (const std::string& line : lines)
    for (const std::string& row : RenderLine(line, '#', ' ')) std::printf("|%s\n", row.c_str());
}


int Main(int argc, char** argv) {
  PinLocalTimeZone();
  if (const auto status = AnswerInfoOption(argc, argv, "font-preview", kUsage)) return *status;
  if (argc > 1) {
    PrintText(std::vector<std::string>(argv + 1, argv + argc));
    return 0;
  }
  PrintSheet();
  PrintText({"FPS: 60", "Average: 1234567890"});
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return RunReportingOutOfMemory("font-preview", [&] { return Main(argc, argv); });
}
