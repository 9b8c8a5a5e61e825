/*
 * Paints pictures as float colours and turns them into 8-bit images. The colour, distance and
 * noise functions depend on their arguments alone, so painters can combine them freely inside the
 * callbacks given to TCanvas::Shade and TCanvas::Fill. Hash01 is the source of all randomness:
 * TileNoise blends four hashes and TileFbm stacks several layers of TileNoise. The only state is
 * the canvas's pixels, and each painting call works on what earlier calls left, so their order
 * shows in the picture. Colours may leave [0, 1] while painting, as the limit is applied in
 * ToImage.
 */
#include "DemoPaint.h"

#include <algorithm>
#include <cmath>

float Clamp01(float x) { return x < 0.0f ? 0.0f : (x > 1.0f ? 1.0f : x); }

// The curve is flat at both ends, so a blend shows no crease where it starts or stops. Edges given
// high to low make a falling step: SmoothStep(6, 0, 3) has t = (3 - 6) / (0 - 6) = 0.5 and gives
// 0.5. Equal edges would divide by zero.
float SmoothStep(float e0, float e1, float x) {
  const float t = Clamp01((x - e0) / (e1 - e0));
  return t * t * (3.0f - 2.0f * t);
}

// Rounding down rather than towards zero keeps negative input periodic: -0.25 gives 0.75, not
// -0.25.
float Fract(float x) { return x - std::floor(x); }

// t is not clamped here, so a value outside [0, 1] runs past a or b.
TRGBA Mix(const TRGBA& a, const TRGBA& b, float t) {
  return TRGBA{a.R + (b.R - a.R) * t, a.G + (b.G - a.G) * t, a.B + (b.B - a.B) * t, a.A + (b.A - a.A) * t};
}

TRGBA Scale(const TRGBA& c, float k) { return TRGBA{c.R * k, c.G * k, c.B * k, c.A}; }

TRGBA AddRgb(const TRGBA& a, const TRGBA& b) { return TRGBA{a.R + b.R, a.G + b.G, a.B + b.B, a.A}; }

float SdCircle(float px, float py, float cx, float cy, float r) { return std::hypot(px - cx, py - cy) - r; }

// dx and dy are how far the point lies beyond each pair of sides, negative within them. With half
// sides 10 and 5, the point (13, 9) from the centre has dx = 3 and dy = 4 and lies 5 from the
// corner; (8, 0) has dx = -2 and dy = -5 and gives -2, the nearest side.
float SdBox(float px, float py, float cx, float cy, float halfW, float halfH) {
  const float dx = std::fabs(px - cx) - halfW, dy = std::fabs(py - cy) - halfH;
  const float ox = std::max(dx, 0.0f), oy = std::max(dy, 0.0f);
  return std::hypot(ox, oy) + std::min(std::max(dx, dy), 0.0f);
}

float SdSegment(float px, float py, float ax, float ay, float bx, float by) {
  const float vx = bx - ax, vy = by - ay, wx = px - ax, wy = py - ay;
  const float len2 = vx * vx + vy * vy;
  // h is the place of the nearest point along the segment, clamped so that points past an end
  // measure to that end. A segment of no length takes h = 0 and gives the distance to its single
  // point.
  const float h = len2 > 0.0f ? Clamp01((wx * vx + wy * vy) / len2) : 0.0f;
  return std::hypot(wx - vx * h, wy - vy * h);
}

float SdTriangle(float px, float py, float ax, float ay, float bx, float by, float cx, float cy) {
  const float d = std::min({SdSegment(px, py, ax, ay, bx, by), SdSegment(px, py, bx, by, cx, cy),
                            SdSegment(px, py, cx, cy, ax, ay)});
  // Inside when the point lies on the same side of all three edges.
  auto side = [&](float x0, float y0, float x1, float y1) { return (x1 - x0) * (py - y0) - (y1 - y0) * (px - x0); };
  const float s0 = side(ax, ay, bx, by), s1 = side(bx, by, cx, cy), s2 = side(cx, cy, ax, ay);
  // Accepting all signs positive or all negative lets the corners come in either turning order.
  const bool inside = (s0 >= 0 && s1 >= 0 && s2 >= 0) || (s0 <= 0 && s1 <= 0 && s2 <= 0);
  return inside ? -d : d;
}

float Hash01(int x, int y, std::uint32_t seed) {
  // A murmur-style finaliser over the three inputs: cheap and well mixed.
  std::uint32_t h = seed * 0x9E3779B9u ^ static_cast<std::uint32_t>(x) * 0x85EBCA6Bu ^
                    static_cast<std::uint32_t>(y) * 0xC2B2AE35u;
  // Each shift-and-xor and each odd multiplication can be undone, so different values of h stay
  // different up to the final shift. Changing any constant here changes every picture that uses
  // noise.
  h ^= h >> 16;
  h *= 0x7FEB352Du;
  h ^= h >> 15;
  h *= 0x846CA68Bu;
  h ^= h >> 16;
  // A float holds 24 bits exactly, so the top 24 are kept: the largest result is 16777215 /
  // 16777216, just under 1. Dividing all 32 bits could round up to 1.
  return static_cast<float>(h >> 8) / 16777216.0f;
}

namespace {

// The remainder takes the sign of i in C++, so -1 with a period of 8 gives -1 and is moved up to
// 7. The period must not be 0.
int Wrap(int i, int period) {
  const int m = i % period;
  return m < 0 ? m + period : m;
}

}  // namespace

float TileNoise(float x, float y, int periodX, int periodY, std::uint32_t seed) {
  const float fx = std::floor(x), fy = std::floor(y);
  const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
  const float tx = x - fx, ty = y - fy;
  // Smoothed weights have no slope at the lattice points, which hides the grid that straight
  // blending would show.
  const float sx = tx * tx * (3.0f - 2.0f * tx), sy = ty * ty * (3.0f - 2.0f * ty);
  // Corners are wrapped before hashing, which is what makes the noise tile: with periodX 8, x =
  // 7.5 blends columns 7 and 0, the same pair as x = -0.5.
  auto at = [&](int dx, int dy) { return Hash01(Wrap(ix + dx, periodX), Wrap(iy + dy, periodY), seed); };
  const float top = at(0, 0) + (at(1, 0) - at(0, 0)) * sx;
  const float bottom = at(0, 1) + (at(1, 1) - at(0, 1)) * sx;
  return top + (bottom - top) * sy;
}

// Each octave's period doubles along with its scale, so every layer still fits the tile a whole
// number of times. A base of 4 with 3 octaves uses lattices of 4, 8 and 16 cells with weights 1,
// 0.5 and 0.25, and the sum is divided by 1.75. At least one octave is needed, or total stays 0.
float TileFbm(float x, float y, int basePeriodX, int basePeriodY, int octaves, std::uint32_t seed) {
  float sum = 0.0f, weight = 1.0f, total = 0.0f;
  int px = basePeriodX, py = basePeriodY;
  for (int o = 0; o < octaves; ++o) {
    // The seed moves on with each octave so that the layers do not repeat one pattern at different
    // sizes.
    sum += weight * TileNoise(x * px, y * py, px, py, seed + static_cast<std::uint32_t>(o) * 101u);
    total += weight;
    weight *= 0.5f;
    px *= 2;
    py *= 2;
  }
  return sum / total;
}

TCanvas::TCanvas(int width, int height, TRGBA fill)
    : Width_(width), Height_(height), Pixels_(static_cast<std::size_t>(width) * height, fill) {}

// Pixels are stored row by row from the top. On a canvas 128 wide, x = -1 reaches column 127 of
// the same row.
TRGBA& TCanvas::At(int x, int y) {
  return Pixels_[static_cast<std::size_t>(Wrap(y, Height_)) * Width_ + Wrap(x, Width_)];
}

const TRGBA& TCanvas::At(int x, int y) const {
  return Pixels_[static_cast<std::size_t>(Wrap(y, Height_)) * Width_ + Wrap(x, Width_)];
}

namespace {

// Text reads five characters from each of the seven rows without checking their length, so a new
// glyph needs all seven rows at full width, padded with spaces.
struct TGlyph {
  char Letter;
  const char* Rows[7];
};

// Upper-case letters and digits, 5 dots wide and 7 high; '#' is a dot.
constexpr TGlyph kFont[] = {
    {'A', {" ### ", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
    {'B', {"#### ", "#   #", "#   #", "#### ", "#   #", "#   #", "#### "}},
    {'C', {" ####", "#    ", "#    ", "#    ", "#    ", "#    ", " ####"}},
    {'D', {"#### ", "#   #", "#   #", "#   #", "#   #", "#   #", "#### "}},
    {'E', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#####"}},
    {'F', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#    "}},
    {'G', {" ####", "#    ", "#    ", "#  ##", "#   #", "#   #", " ####"}},
    {'H', {"#   #", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
    {'I', {"#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "#####"}},
    {'K', {"#   #", "#  # ", "# #  ", "##   ", "# #  ", "#  # ", "#   #"}},
    {'L', {"#    ", "#    ", "#    ", "#    ", "#    ", "#    ", "#####"}},
    {'M', {"#   #", "## ##", "# # #", "# # #", "#   #", "#   #", "#   #"}},
    {'N', {"#   #", "##  #", "# # #", "#  ##", "#   #", "#   #", "#   #"}},
    {'O', {" ### ", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
    {'P', {"#### ", "#   #", "#   #", "#### ", "#    ", "#    ", "#    "}},
    {'R', {"#### ", "#   #", "#   #", "#### ", "# #  ", "#  # ", "#   #"}},
    {'S', {" ####", "#    ", "#    ", " ### ", "    #", "    #", "#### "}},
    {'T', {"#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  "}},
    {'U', {"#   #", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
    {'V', {"#   #", "#   #", "#   #", "#   #", " # # ", " # # ", "  #  "}},
    {'W', {"#   #", "#   #", "#   #", "# # #", "# # #", "## ##", "#   #"}},
    {'X', {"#   #", " # # ", "  #  ", "  #  ", "  #  ", " # # ", "#   #"}},
    {'Y', {"#   #", " # # ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  "}},
    {'0', {" ### ", "#   #", "#  ##", "# # #", "##  #", "#   #", " ### "}},
    {'1', {"  #  ", " ##  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}},
    {'2', {" ### ", "#   #", "    #", "   # ", "  #  ", " #   ", "#####"}},
    {'3', {"#### ", "    #", "    #", " ### ", "    #", "    #", "#### "}},
    {'7', {"#####", "    #", "   # ", "  #  ", "  #  ", "  #  ", "  #  "}},
};

// Returns null for characters missing from the table, among them the space, lower-case letters, J,
// Q and Z.
const TGlyph* FindGlyph(char c) {
  for (const TGlyph& g : kFont)
    if (g.Letter == c) return &g;
  return nullptr;
}

}  // namespace

int TCanvas::Text(int x, int y, int scale, const std::string& text, const TRGBA& colour) {
  int cx = x;
  for (char c : text) {
    if (const TGlyph* g = FindGlyph(c)) {
      for (int row = 0; row < 7; ++row)
        for (int col = 0; col < 5; ++col) {
          if (g->Rows[row][col] != '#') continue;
          for (int dy = 0; dy < scale; ++dy)
            for (int dx = 0; dx < scale; ++dx) {
              // At wraps, so text that runs over one edge comes back in at the opposite one.
              TRGBA& p = At(cx + col * scale + dx, y + row * scale + dy);
              // Mix blends alpha as well, so the old value is saved first. Painting alpha 0.5 over
              // an opaque pixel would leave 0.75; the maximum below restores 1.
              const float a = p.A;
              p = Mix(p, colour, colour.A);
              p.A = std::max(a, colour.A);
            }
        }
    }
    // Five dots of letter and one of gap, also for characters without a glyph. The returned width
    // includes the last gap: one letter at scale 4 gives 24, though its dots span 20.
    cx += 6 * scale;
  }
  return cx - x;
}

TDecodedImage TCanvas::ToImage(int channels) const {
  TDecodedImage img;
  img.Width = static_cast<std::uint32_t>(Width_);
  img.Height = static_cast<std::uint32_t>(Height_);
  img.Channels = static_cast<std::uint32_t>(channels);
  img.Pixels.reserve(static_cast<std::size_t>(Width_) * Height_ * channels);
  // Clamping comes before the conversion, so sums above 1 end at 255 instead of wrapping round.
  // Halves round up: 0.5 becomes 127.5 and is stored as 128.
  auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(Clamp01(v) * 255.0f)); };
  for (int y = Height_ - 1; y >= 0; --y)  // the writers take the bottom row first
    for (int x = 0; x < Width_; ++x) {
      const TRGBA& p = Pixels_[static_cast<std::size_t>(y) * Width_ + x];
      img.Pixels.push_back(byte(p.R));
      img.Pixels.push_back(byte(p.G));
      img.Pixels.push_back(byte(p.B));
      if (channels == 4) img.Pixels.push_back(byte(p.A));
    }
  return img;
}
