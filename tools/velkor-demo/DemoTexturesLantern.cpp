// The lantern's pictures and the two environment pictures both models reflect. Patterns that
// a surface repeats tile seamlessly.
#include <array>
#include <cmath>

#include "DemoFolder.h"
#include "DemoPaint.h"
#include "textures/ImageWriters.h"

namespace {

constexpr float kPi = 3.14159265358979f;
const TRGBA kIron = Rgb(0.16f, 0.15f, 0.14f);
const TRGBA kBrass = Rgb(0.78f, 0.56f, 0.22f);

float WrapDist(float a, float b) {
  const float d = std::fabs(Fract(a - b));
  return d > 0.5f ? 1.0f - d : d;
}

float Gauss(float d, float width) { return std::exp(-(d / width) * (d / width)); }

// Chrome: a bright horizon line over a dark floor, soft window lights and faint streaks.
TDecodedImage ChromeEnv() {
  constexpr int W = 128, H = 128;
  TCanvas c(W, H);
  c.Shade([&](float px, float py, const TRGBA&) {
    const float s = px / W, t = py / H;
    const float sky = 0.5f + 0.5f * std::cos(2.0f * kPi * (t - 0.35f));
    float light = 0.55f * std::pow(sky, 6.0f) + 0.5f * std::pow(sky, 60.0f);
    const float spots[3][2] = {{0.2f, 0.2f}, {0.65f, 0.12f}, {0.82f, 0.62f}};
    for (const auto& p : spots) light += 0.4f * Gauss(std::hypot(WrapDist(s, p[0]), WrapDist(t, p[1])), 0.07f);
    light += 0.12f * std::pow(0.5f + 0.5f * std::cos(2.0f * kPi * 3.0f * (s + t)), 30.0f);
    light *= 0.85f + 0.3f * TileFbm(s, t, 4, 4, 3, 61u);
    return AddRgb(Rgb(0.03f, 0.04f, 0.07f), Scale(Rgb(0.55f, 0.68f, 0.85f), light));
  });
  return c.ToImage(3);
}

// Amber: warm upright highlights, as of a flame behind curved glass.
TDecodedImage AmberEnv() {
  constexpr int W = 64, H = 64;
  TCanvas c(W, H);
  c.Shade([&](float px, float py, const TRGBA&) {
    const float s = px / W, t = py / H;
    float light = 0.6f * Gauss(WrapDist(s, 0.3f), 0.05f) + 0.3f * Gauss(WrapDist(s, 0.72f), 0.09f);
    light *= 0.7f + 0.3f * std::cos(2.0f * kPi * t);
    light += 0.08f * TileFbm(s, t, 4, 4, 3, 67u);
    return AddRgb(Rgb(0.03f, 0.015f, 0.003f), Scale(Rgb(0.75f, 0.45f, 0.16f), light));
  });
  return c.ToImage(3);
}

// Dressed stone courses, each block its own shade, moss in the joints.
TDecodedImage Stone() {
  constexpr int W = 128, H = 128;
  TCanvas c(W, H);
  c.Shade([&](float px, float py, const TRGBA&) {
    const int row = static_cast<int>(py / 32.0f);
    const float shifted = px + (row % 2) * 16.0f;
    const int col = static_cast<int>(shifted / 32.0f) % 4;
    const float bx = Fract(shifted / 32.0f) * 32.0f, by = Fract(py / 32.0f) * 32.0f;
    const float joint = std::fmin(std::fmin(bx, 32.0f - bx), std::fmin(by, 32.0f - by));
    const float shade = 0.82f + 0.3f * Hash01(col, row, 71u);
    const float grain = TileFbm(px / W, py / H, 8, 8, 4, 73u);
    TRGBA col3 = Scale(Rgb(0.45f, 0.43f, 0.39f), shade * (0.8f + 0.4f * grain));
    if (by < 3.0f) col3 = Scale(col3, 1.18f);  // worn top edge of each block catches the light
    const float moss = SmoothStep(0.55f, 0.75f, TileFbm(px / W, py / H, 4, 4, 3, 79u));
    if (joint < 2.0f) col3 = Mix(Rgb(0.13f, 0.12f, 0.11f), Rgb(0.16f, 0.24f, 0.1f), moss);
    else col3 = Mix(col3, Rgb(0.22f, 0.32f, 0.14f), moss * 0.5f * SmoothStep(6.0f, 0.0f, joint));
    return col3;
  });
  return c.ToImage(3);
}

// Cast bronze: brushed, with green patina in the hollows and a band of studs.
TDecodedImage Bronze() {
  constexpr int W = 128, H = 128;
  TCanvas c(W, H);
  c.Shade([&](float px, float py, const TRGBA&) {
    const float s = px / W, t = py / H;
    const float brushed = TileNoise(px, py / 16.0f, W, 8, 83u);
    const float patina = SmoothStep(0.5f, 0.8f, TileFbm(s, t, 4, 4, 4, 89u));
    TRGBA col = Scale(Rgb(0.46f, 0.3f, 0.13f), 0.85f + 0.2f * brushed);
    col = Mix(col, Rgb(0.25f, 0.47f, 0.38f), patina * 0.7f);
    const float band = std::fabs(t - 0.5f) * H;
    if (band < 5.0f) col = Scale(Rgb(0.62f, 0.44f, 0.2f), band > 4.0f ? 0.5f : 1.1f);
    return col;
  });
  for (int i = 0; i < 8; ++i)
    c.Shade([&](float x, float y, const TRGBA& old) {
      const float cx = (i + 0.5f) * W / 8.0f, cy = H / 2.0f;
      const float d = std::hypot(x - cx, y - cy);
      if (d > 3.2f) return old;
      return Scale(Rgb(0.95f, 0.78f, 0.45f), 1.1f - 0.25f * ((x - cx) + (y - cy)) / 3.2f);
    });
  return c.ToImage(3);
}

// One window of the cage: wrought-iron posts and rings, a pointed arch above and crossed
// bars below, brass bosses where they meet; everything else transparent.
TDecodedImage CageGrille() {
  constexpr int W = 128, H = 128;
  TCanvas c(W, H, Rgb(0, 0, 0, 0));
  // A round bar: brightest along its middle.
  auto bar = [&](auto sdf, float halfWidth) {
    c.Shade([&](float x, float y, const TRGBA& old) {
      const float d = sdf(x, y);
      if (d > halfWidth) return old;
      const float lit = std::cos(0.5f * kPi * Clamp01(d / halfWidth));
      TRGBA col = Mix(kIron, Rgb(0.45f, 0.42f, 0.38f), lit * lit);
      col.A = 1.0f;
      return col;
    });
  };
  bar([](float x, float) { return std::fmin(x, W - x); }, 6.0f);                  // posts at the seams
  bar([](float, float y) { return std::fmin(std::fabs(y - 4.0f), std::fabs(y - 124.0f)); }, 5.0f);  // rings
  bar([](float, float y) { return std::fabs(y - 64.0f); }, 3.5f);
  // Pointed arch: two circle arcs meeting at the top.
  bar([](float x, float y) {
    if (y > 60.0f) return 1e9f;
    const float r = 52.0f;
    const float left = std::fabs(std::hypot(x - (W / 2.0f + 18.0f), y - 58.0f) - r);
    const float right = std::fabs(std::hypot(x - (W / 2.0f - 18.0f), y - 58.0f) - r);
    return x < W / 2.0f ? left : right;
  }, 2.6f);
  bar([](float x, float y) {
    if (y < 66.0f || y > 122.0f) return 1e9f;
    return std::fmin(SdSegment(x, y, 8, 66, 120, 122), SdSegment(x, y, 120, 66, 8, 122));
  }, 2.2f);
  for (const auto& p : {std::array<float, 2>{0, 64}, {64, 94}, {128, 64}, {64, 12}, {0, 4}, {0, 124}})
    c.Shade([&](float x, float y, const TRGBA& old) {
      const float d = std::hypot(WrapDist(x / W, p[0] / W) * W, y - p[1]);
      if (d > 5.0f) return old;
      TRGBA col = Scale(kBrass, 1.15f - 0.35f * d / 5.0f);
      col.A = 1.0f;
      return col;
    });
  return c.ToImage(4);
}

// Frame k of eight of the flame: a teardrop of heat whose tongues rise and loop after eight
// frames, on black so that adding it glows.
TDecodedImage Flame(int k) {
  constexpr int W = 64, H = 64;
  TCanvas c(W, H);
  c.Shade([&](float px, float py, const TRGBA&) {
    const float x = (px - W / 2.0f) / (W / 2.0f), y = 1.0f - py / H;  // y up from the wick
    const float rise = y * 4.0f - k * 0.5f;                          // 4 lattice rows, 8 frames
    const float n = TileNoise(x * 2.0f + 8.0f, rise, 16, 4, 97u) - 0.5f;
    const float xs = x + 0.35f * n * y;
    const float width = 0.8f * std::pow(1.0f - y, 0.75f) * Clamp01(y * 5.0f + 0.4f);
    float heat = width > 0.0f ? Clamp01(1.0f - std::fabs(xs) / width) : 0.0f;
    heat = std::pow(heat, 0.6f) * (1.05f - 0.5f * y) * (0.85f + 0.3f * TileNoise(x * 3.0f, rise * 2.0f, 16, 8, 101u));
    TRGBA col;
    if (heat < 0.3f) col = Mix(Rgb(0, 0, 0), Rgb(0.6f, 0.08f, 0.0f), heat / 0.3f);
    else if (heat < 0.6f) col = Mix(Rgb(0.6f, 0.08f, 0.0f), Rgb(1.0f, 0.45f, 0.05f), (heat - 0.3f) / 0.3f);
    else if (heat < 0.85f) col = Mix(Rgb(1.0f, 0.45f, 0.05f), Rgb(1.0f, 0.85f, 0.35f), (heat - 0.6f) / 0.25f);
    else col = Mix(Rgb(1.0f, 0.85f, 0.35f), Rgb(1.0f, 1.0f, 0.88f), (heat - 0.85f) / 0.15f);
    // A blue foot where the flame leaves the wick.
    col = AddRgb(col, Scale(Rgb(0.1f, 0.25f, 0.9f), Gauss(x, 0.18f) * Gauss(y - 0.06f, 0.06f) * 0.8f));
    return col;
  });
  return c.ToImage(3);
}

// Smoked amber glass, multiplied over what lies behind it: sooty towards the top, with runs
// of grime.
TDecodedImage GlassSoot() {
  constexpr int W = 64, H = 64;
  TCanvas c(W, H);
  c.Shade([&](float px, float py, const TRGBA&) {
    const float s = px / W, t = py / H;
    float k = 0.3f + 0.3f * t - 0.1f * TileFbm(s, t, 4, 2, 3, 107u);
    const int column = static_cast<int>(px / 2.0f);
    if (Hash01(column, 0, 109u) > 0.8f) k -= 0.15f * (1.0f - t);
    return Scale(Rgb(1.0f, 0.72f, 0.42f), Clamp01(k));
  });
  return c.ToImage(3);
}

// The flame's light on the inside of the glass, brightest at the flame's height.
TDecodedImage GlassGlow() {
  constexpr int W = 32, H = 64;
  TCanvas c(W, H);
  c.Shade([&](float, float py, const TRGBA&) {
    const float t = py / H;
    return Scale(Rgb(1.0f, 0.5f, 0.14f), 0.42f * Gauss(t - 0.6f, 0.3f));
  });
  return c.ToImage(3);
}

// A swallow-tailed blue pennant with a brass border and a V in a ring.
TDecodedImage Pennant() {
  constexpr int W = 128, H = 64;
  const TRGBA gold = Rgb(0.95f, 0.75f, 0.3f);
  TCanvas c(W, H, Rgb(0.95f, 0.75f, 0.3f, 0.0f));
  // The cloth's outline as a signed distance: the rectangle minus the tail's notch.
  auto cloth = [&](float x, float y) {
    const float rect = SdBox(x, y, W / 2.0f, H / 2.0f, W / 2.0f - 0.5f, H / 2.0f - 0.5f);
    const float notch = SdTriangle(x, y, W + 1.0f, 4.0f, W * 0.74f, H / 2.0f, W + 1.0f, H - 4.0f);
    return std::fmax(rect, -notch);
  };
  c.Shade([&](float px, float py, const TRGBA& old) {
    const float d = cloth(px, py);
    if (d > 0.5f) return old;
    TRGBA col = Scale(Rgb(0.1f, 0.16f, 0.55f), 0.85f + 0.3f * TileFbm(px / W, py / H, 4, 2, 4, 103u));
    if (static_cast<int>(py) % 4 == 0) col = Scale(col, 0.9f);  // the weave
    if (d > -3.0f) col = gold;
    if (px < 8.0f) col = Scale(Rgb(0.1f, 0.16f, 0.55f), 0.6f + (static_cast<int>(py) % 6 < 3 ? 0.1f : 0.0f));
    col.A = 1.0f;
    return col;
  });
  c.Fill([&](float x, float y) { return std::fabs(SdCircle(x, y, 42.0f, 32.0f, 19.0f)) - 2.0f; }, gold);
  c.Text(42 - 10, 32 - 14, 4, "V", gold);  // 20 x 28 pixels, centred in the ring
  return c.ToImage(4);
}

}  // namespace

void AddSharedTextures(TDemoFiles& files) {
  files.push_back({"textures/velkor/env/chrome.jpg", WriteJPG(ChromeEnv(), 90)});
  files.push_back({"textures/velkor/env/amber.jpg", WriteJPG(AmberEnv(), 90)});
}

void AddLanternTextures(TDemoFiles& files) {
  const std::string dir = "models/velkor/lantern/";
  files.push_back({dir + "stone.jpg", WriteJPG(Stone(), 88)});
  files.push_back({dir + "bronze.jpg", WriteJPG(Bronze(), 88)});
  files.push_back({dir + "glass_soot.jpg", WriteJPG(GlassSoot(), 88)});
  files.push_back({dir + "glass_glow.jpg", WriteJPG(GlassGlow(), 90)});
  files.push_back({dir + "cage_grille.dds", WriteDDS(CageGrille(), TDDSWriteFormat::DXT1, true)});
  for (int k = 0; k < 8; ++k)
    files.push_back({dir + "flame" + std::to_string(k + 1) + ".jpg", WriteJPG(Flame(k), 90)});
  files.push_back({dir + "pennant.tga", WriteTGA(Pennant(), true)});
}
