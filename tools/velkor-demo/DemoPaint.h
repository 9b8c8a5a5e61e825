// A small procedural paint kit for the demo pictures: a float RGBA canvas painted top row
// first (row 0 is the top of the picture, where a stored texture coordinate t of 0 lands),
// tileable value noise, signed-distance shapes with one pixel of anti-aliasing, and a tiny
// bitmap font. Everything is plain arithmetic on fixed inputs, so the same calls give the same
// pixels on every run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "textures/DecodedImage.h"

struct TRGBA {
  float R = 0.0f, G = 0.0f, B = 0.0f, A = 1.0f;
};

// Makes a colour; alpha defaults to opaque.
inline TRGBA Rgb(float r, float g, float b, float a = 1.0f) { return TRGBA{r, g, b, a}; }

float Clamp01(float x);
// Hermite step from 0 at e0 to 1 at e1 (e0 < e1); 0 below, 1 above.
float SmoothStep(float e0, float e1, float x);
// x minus its floor: always in [0, 1).
float Fract(float x);
// Linear mix of a and b (all four channels) by t in [0, 1].
TRGBA Mix(const TRGBA& a, const TRGBA& b, float t);
// The colour with its red, green and blue multiplied by k; alpha kept.
TRGBA Scale(const TRGBA& c, float k);
// Channel-wise sum of the colours' red, green and blue; alpha of a.
TRGBA AddRgb(const TRGBA& a, const TRGBA& b);

// Coverage of a shape at a pixel from its signed distance in pixels (negative inside):
// 1 well inside, 0 well outside, a one-pixel ramp across the edge.
inline float Coverage(float distance) { return Clamp01(0.5f - distance); }

// Signed distances in pixels from point (px, py) to simple shapes.
float SdCircle(float px, float py, float cx, float cy, float r);
float SdBox(float px, float py, float cx, float cy, float halfW, float halfH);
float SdSegment(float px, float py, float ax, float ay, float bx, float by);  // distance to the line
float SdTriangle(float px, float py, float ax, float ay, float bx, float by, float cx, float cy);

// A hash of three integers to [0, 1); the seed picks an independent pattern.
float Hash01(int x, int y, std::uint32_t seed);

// Value noise in [0, 1] that tiles: x repeats every periodX lattice cells, y every periodY
// (both at least 1). x and y are in lattice units.
float TileNoise(float x, float y, int periodX, int periodY, std::uint32_t seed);

// Sum of octaves of TileNoise, each twice as fine and half as strong, normalised to [0, 1].
// x and y are in [0, 1) of the tile; basePeriod is the lattice size of the first octave.
float TileFbm(float x, float y, int basePeriodX, int basePeriodY, int octaves, std::uint32_t seed);

class TCanvas {
 public:
  // A width x height canvas filled with fill; both sides must be positive.
  TCanvas(int width, int height, TRGBA fill = TRGBA{});

  int Width() const { return Width_; }
  int Height() const { return Height_; }

  // The pixel at (x, y), wrapped into the canvas so patterns may run across its edges.
  TRGBA& At(int x, int y);
  const TRGBA& At(int x, int y) const;

  // Sets every pixel to f(px, py, old), with (px, py) the pixel's centre in pixel units.
  template <class F>
  void Shade(F f) {
    for (int y = 0; y < Height_; ++y)
      for (int x = 0; x < Width_; ++x) {
        TRGBA& p = Pixels_[static_cast<std::size_t>(y) * Width_ + x];
        p = f(x + 0.5f, y + 0.5f, p);
      }
  }

  // Paints colour over the canvas where the shape covers it (sdf(px, py) is its signed
  // distance in pixels), mixing by coverage times the colour's alpha. The canvas alpha becomes
  // the larger of the old alpha and that coverage.
  template <class Sdf>
  void Fill(Sdf sdf, const TRGBA& colour) {
    Shade([&](float px, float py, const TRGBA& old) {
      const float c = Coverage(sdf(px, py)) * colour.A;
      if (c <= 0.0f) return old;
      TRGBA out = Mix(old, colour, c);
      out.A = old.A > c ? old.A : c;
      return out;
    });
  }

  // Draws text in the 5 x 7 bitmap font with its top-left corner at (x, y), each font dot a
  // square of scale pixels, one dot of space between letters. Letters the font lacks are
  // left blank. Returns the width drawn in pixels.
  int Text(int x, int y, int scale, const std::string& text, const TRGBA& colour);

  // The picture as the image writers take it: bottom row first, channels 3 (RGB) or 4 (RGBA),
  // each channel clamped to [0, 1] and rounded to 8 bits.
  TDecodedImage ToImage(int channels) const;

 private:
  int Width_, Height_;
  std::vector<TRGBA> Pixels_;
};
