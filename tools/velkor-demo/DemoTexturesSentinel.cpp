// The sentinel's pictures, painted to the measures of its geometry. The viewer draws without
// lighting, so shading, glow and wear are painted in.
#include <cmath>

#include "DemoFolder.h"
#include "DemoPaint.h"
#include "DemoSentinelLayout.h"
#include "textures/ImageWriters.h"

using namespace sentinel;

namespace {

constexpr float kPi = 3.14159265358979f;
const TRGBA kSteel = Rgb(0.30f, 0.34f, 0.40f);
const TRGBA kGold = Rgb(0.80f, 0.61f, 0.28f);
const TRGBA kSeam = Rgb(0.10f, 0.11f, 0.13f);

// Distance between two texture s values on a picture that wraps round.
float WrapDist(float a, float b) {
  const float d = std::fabs(Fract(a - b));
  return d > 0.5f ? 1.0f - d : d;
}

// A dome-headed rivet: lit from the top left, shadowed below right.
void Rivet(TCanvas& c, float cx, float cy, float r, const TRGBA& base) {
  c.Fill([&](float x, float y) { return SdCircle(x, y, cx + 0.6f, cy + 0.6f, r + 0.4f); }, Rgb(0.05f, 0.05f, 0.06f, 0.7f));
  c.Shade([&](float x, float y, const TRGBA& old) {
    const float cover = Coverage(SdCircle(x, y, cx, cy, r));
    if (cover <= 0.0f) return old;
    const float lit = Clamp01(0.6f - ((x - cx) + (y - cy)) / (2.0f * r));
    TRGBA out = Mix(old, Scale(base, 0.6f + 0.9f * lit), cover);
    out.A = old.A;
    return out;
  });
}

// Helmet height (file units) of a picture row; the dome rows give heights above the rim.
float RowZ(float t) {
  if (t >= kDomeT) return kDomeBaseZ - (t - kDomeT) / (1.0f - kDomeT) * (kDomeBaseZ - kChinZ);
  return kDomeBaseZ + (kDomeTopZ - kDomeBaseZ) * std::cos(t / kDomeT * 0.5f * kPi);
}

float RowOfZ(float z, int height) { return WallT(z) * height; }

TDecodedImage HelmetSteel() {
  constexpr int W = 256, H = 128;
  TCanvas c(W, H);
  const float seams[] = {0.5f - 0.17f, 0.5f + 0.17f, 0.0f, 0.17f, 0.83f};
  c.Shade([&](float px, float py, const TRGBA&) {
    const float u = px / W, t = py / H, z = RowZ(t);
    const float brushed = TileNoise(px / 16.0f, py, 16, H, 7u);
    const float broad = TileFbm(u, t, 4, 2, 4, 11u);
    // Painted light: brighter towards the brow, darker towards the chin and the crown.
    const float light = t < kDomeT ? 0.82f + 0.25f * t / kDomeT : 1.08f - 0.22f * (t - kDomeT) / (1.0f - kDomeT);
    TRGBA col = Scale(kSteel, light * (0.9f + 0.12f * brushed + 0.16f * (broad - 0.5f)));
    if (t < kDomeT) {  // dome: eight radial seams meeting under the crest
      if (WrapDist(u * 8.0f, std::round(u * 8.0f)) * (W / 8.0f) < 0.9f) col = Mix(col, kSeam, 0.8f);
    } else {
      for (float s : seams) {
        const float d = WrapDist(u, s) * W;
        if (d < 1.0f) col = Mix(col, kSeam, 0.9f);
        else if (d < 2.2f && Fract(u - s) < 0.5f) col = Scale(col, 1.25f);  // lit bevel
      }
    }
    // The reinforcing brow band all round, and the upright bar down the face below it.
    if (z < kBrowTopZ && z > kBrowBottomZ) {
      const float k = (kBrowTopZ - z) / (kBrowTopZ - kBrowBottomZ);
      col = Scale(kGold, 1.2f - 0.5f * k + 0.08f * (brushed - 0.5f));
      if (k < 0.12f) col = Rgb(1.0f, 0.86f, 0.55f);
      if (k > 0.9f) col = Rgb(0.30f, 0.21f, 0.08f);
    }
    const float bar = std::fabs(u - 0.5f) * W;
    if (z <= kBrowBottomZ && z > kRimTopZ && bar < 3.6f) {
      col = Scale(kGold, 1.15f - 0.12f * bar + 0.08f * (brushed - 0.5f));
      if (bar > 2.8f) col = Rgb(0.30f, 0.21f, 0.08f);
    }
    // A dark slot behind the visor, seen at grazing angles.
    if (z < kVisorTopZ + 0.2f && z > kVisorBottomZ - 0.2f && std::fabs(u - 0.5f) < kVisorHalfU + 0.01f && bar >= 3.6f)
      col = Rgb(0.03f, 0.03f, 0.04f);
    // Riveted lower rim.
    if (z < kRimTopZ) col = Scale(kSteel, 0.62f + 0.08f * brushed);
    if (std::fabs(z - kRimTopZ) < 0.1f) col = kSeam;
    return col;
  });

  // Breathing holes either side of the face bar, glowing faintly from inside.
  for (int side = -1; side <= 1; side += 2)
    for (int row = 0; row < 5; ++row)
      for (int col = 0; col < 5; ++col) {
        const float z = kHolesTopZ - 0.5f - row * (kHolesTopZ - kHolesBottomZ - 1.0f) / 4.0f;
        const float u = 0.5f + side * (0.032f + col * 0.017f + (row % 2) * 0.0085f);
        const float cx = u * W, cy = RowOfZ(z, H);
        c.Shade([&](float x, float y, const TRGBA& old) {
          const float d = std::hypot(x - cx, (y - cy) * 0.9f);
          if (d > 2.2f) return old;
          const float glow = Clamp01(1.0f - d / 1.8f);
          return Mix(Rgb(0.04f, 0.02f, 0.02f), Rgb(1.0f, 0.42f, 0.1f), glow * glow);
        });
      }
  // Rivets along the seams, the brow band and the rim.
  for (float s : seams)
    for (float z = kBrowBottomZ - 1.4f; z > kRimTopZ + 0.6f; z -= 2.2f)
      for (int side = -1; side <= 1; side += 2) Rivet(c, Fract(s) * W + side * 3.5f, RowOfZ(z, H), 1.3f, kSteel);
  for (int i = 0; i < 36; ++i) {
    const float u = (i + 0.5f) / 36.0f;
    if (std::fabs(u - 0.5f) > 0.02f) Rivet(c, u * W, RowOfZ(0.5f * (kBrowTopZ + kBrowBottomZ), H), 1.4f, kGold);
    Rivet(c, u * W, RowOfZ(0.5f * (kRimTopZ + kChinZ), H), 1.3f, kSteel);
    Rivet(c, u * W, kDomeT * H - 2.0f, 1.1f, kSteel);
  }
  // Status lights on the temples.
  for (int side = -1; side <= 1; side += 2)
    for (int i = 0; i < 3; ++i) {
      const float cx = (0.5f + side * (0.2f + 0.018f * i)) * W, cy = RowOfZ(kVisorTopZ - 0.6f, H);
      c.Shade([&](float x, float y, const TRGBA& old) {
        const float d = std::hypot(x - cx, y - cy);
        return AddRgb(old, Scale(Rgb(0.2f, 0.9f, 1.0f), std::exp(-d * d / 2.0f) * 1.2f));
      });
    }
  return c.ToImage(3);
}

// Multiplied over the helmet: soot under the rim, streaks below the rivets, dirt in the seams.
TDecodedImage HelmetGrime() {
  constexpr int W = 128, H = 128;
  TCanvas c(W, H);
  const float seams[] = {0.33f, 0.67f, 0.0f, 0.17f, 0.83f};
  c.Shade([&](float px, float py, const TRGBA&) {
    const float u = px / W, t = py / H;
    float g = 1.0f - 0.32f * SmoothStep(0.45f, 1.0f, t) - 0.1f * (1.0f - SmoothStep(0.0f, 0.08f, t));
    g -= 0.12f * (TileFbm(u, t, 4, 4, 4, 23u) - 0.3f);
    const int column = static_cast<int>(px / 3.0f);
    const float h = Hash01(column, 0, 31u);
    if (h > 0.72f && t > kDomeT) {
      const float start = kDomeT + 0.4f * Hash01(column, 1, 31u), len = 0.15f + 0.3f * Hash01(column, 2, 31u);
      if (t > start && t < start + len) g -= 0.14f * (1.0f - (t - start) / len);
    }
    for (float s : seams)
      if (t > kDomeT && WrapDist(u, s) * W < 2.0f) g -= 0.15f;
    const float v = std::fmax(0.5f, std::fmin(1.0f, g));
    return Rgb(v, v, v);
  });
  return c.ToImage(3);
}

TDecodedImage VisorGlass() {
  constexpr int W = 128, H = 32;
  TCanvas c(W, H);
  c.Shade([&](float px, float py, const TRGBA&) {
    const float s = px / W, t = py / H;
    TRGBA col = Mix(Rgb(0.16f, 0.03f, 0.04f), Rgb(0.03f, 0.0f, 0.01f), t);
    const float streak = std::exp(-std::pow((t - 0.28f) / 0.05f, 2.0f)) * (1.0f - std::fabs(s - 0.45f) * 1.6f);
    col = AddRgb(col, Scale(Rgb(0.35f, 0.28f, 0.3f), Clamp01(streak) * 0.6f));
    if (py < 2.0f || py > H - 2.0f || s < 0.012f || s > 0.988f) col = Rgb(0.16f, 0.18f, 0.21f);
    return col;
  });
  return c.ToImage(3);
}

// The scanner light: two red blobs half a picture apart, over faint scan lines. Wide, since
// the viewer samples DDS pictures without filtering.
TDecodedImage VisorScan() {
  constexpr int W = 256, H = 32;
  TCanvas c(W, H);
  c.Shade([&](float px, float py, const TRGBA&) {
    const float s = px / W;
    float blob = 0.0f, core = 0.0f;
    for (float centre : {0.25f, 0.75f}) {
      const float d = WrapDist(s, centre);
      blob += std::exp(-std::pow(d / 0.05f, 2.0f));
      core += std::exp(-std::pow(d / 0.014f, 2.0f));
    }
    const float line = (static_cast<int>(py) % 8) < 6 ? 1.0f : 0.45f;
    const float edge = (py < 3.0f || py > H - 3.0f) ? 0.3f : 1.0f;
    TRGBA col = AddRgb(Scale(Rgb(1.0f, 0.2f, 0.05f), blob), Scale(Rgb(0.6f, 0.5f, 0.35f), core));
    col = AddRgb(col, Rgb(0.08f, 0.01f, 0.0f));
    return Scale(col, line * edge);
  });
  return c.ToImage(4);
}

// Frame k of the eyes' pulse: an ice-white core in a blue halo with a horizontal flare, cold
// against the red visor.
TDecodedImage EyeGlow(int k) {
  constexpr int W = 64, H = 64;
  const float pulse = 0.7f + 0.3f * std::cos(2.0f * kPi * k / 6.0f);
  TCanvas c(W, H);
  c.Shade([&](float px, float py, const TRGBA&) {
    const float dx = (px - W / 2.0f) / (W / 2.0f), dy = (py - H / 2.0f) / (H / 2.0f);
    // The quad is wider than tall by 4:3; the core is a slit twice as wide as high on it.
    const float r = std::hypot(dx * 1.33f, dy);
    const float slit = std::hypot(dx * 1.33f / 2.2f, dy);
    const float core = std::exp(-std::pow(slit / (0.14f + 0.04f * pulse), 2.0f));
    const float halo = std::exp(-std::pow(r / 0.55f, 2.0f)) * 0.9f * pulse;
    const float flare = std::exp(-std::pow(dy / 0.05f, 2.0f)) * std::exp(-std::fabs(dx) / 0.4f) * 0.6f * pulse;
    TRGBA col = AddRgb(AddRgb(Scale(Rgb(0.9f, 1.0f, 1.0f), 1.2f * core), Scale(Rgb(0.1f, 0.55f, 1.0f), halo)),
                       Scale(Rgb(0.5f, 0.85f, 1.0f), flare));
    col = Scale(col, 1.0f - SmoothStep(0.75f, 1.0f, std::fmax(std::fabs(dx), std::fabs(dy))));
    // Pure black where the glow is too faint to see: long runs for the run-length coding.
    if (col.R < 3.0f / 255 && col.G < 3.0f / 255 && col.B < 3.0f / 255) col = Rgb(0, 0, 0);
    return col;
  });
  return c.ToImage(3);
}

// Steel shutter slats that close over the eyes.
TDecodedImage Eyelid() {
  constexpr int W = 64, H = 64;
  TCanvas c(W, H);
  c.Shade([&](float px, float py, const TRGBA&) {
    const float k = Fract(py / 16.0f);
    TRGBA col = Scale(kSteel, 1.45f - 0.8f * k + 0.06f * TileNoise(px / 8.0f, py, 8, H, 41u));
    if (k > 0.9f) col = kSeam;
    if (px < 2.0f || px > W - 2.0f || py < 2.0f || py > H - 2.0f) col = kSeam;
    return col;
  });
  for (int slat = 0; slat < 4; ++slat)
    for (float x : {7.0f, W - 7.0f}) Rivet(c, x, slat * 16.0f + 7.0f, 2.2f, kSteel);
  return c.ToImage(3);
}

// A rune ring: ticks, a triangle and a bright centre, cyan on black so that adding it glows.
TDecodedImage Emblem() {
  constexpr int W = 128, H = 128;
  const float cx = W / 2.0f, cy = H / 2.0f;
  const TRGBA cyan = Rgb(0.25f, 0.85f, 1.0f);
  TCanvas c(W, H, Rgb(0, 0, 0));
  c.Shade([&](float x, float y, const TRGBA& old) {
    const float r = std::hypot(x - cx, y - cy);
    return AddRgb(old, Scale(cyan, 0.35f * std::exp(-std::pow((r - 50.0f) / 7.0f, 2.0f))));
  });
  c.Fill([&](float x, float y) { return std::fabs(SdCircle(x, y, cx, cy, 50.0f)) - 2.5f; }, cyan);
  for (int i = 0; i < 12; ++i) {
    const float a = i * kPi / 6.0f, ca = std::cos(a), sa = std::sin(a);
    const float inner = i % 3 == 0 ? 33.0f : 38.0f;
    c.Fill([&](float x, float y) { return SdSegment(x, y, cx + inner * ca, cy + inner * sa, cx + 45 * ca, cy + 45 * sa) - 1.4f; },
           cyan);
    const float b = a + kPi / 12.0f;
    c.Fill([&](float x, float y) { return SdCircle(x, y, cx + 42 * std::cos(b), cy + 42 * std::sin(b), 1.6f); },
           Scale(cyan, 0.7f));
  }
  float tri[6];
  for (int i = 0; i < 3; ++i) {
    tri[2 * i] = cx + 28.0f * std::cos(-kPi / 2 + i * 2 * kPi / 3);
    tri[2 * i + 1] = cy + 28.0f * std::sin(-kPi / 2 + i * 2 * kPi / 3);
  }
  c.Fill([&](float x, float y) { return std::fabs(SdTriangle(x, y, tri[0], tri[1], tri[2], tri[3], tri[4], tri[5])) - 1.5f; },
         cyan);
  c.Fill([&](float x, float y) { return SdCircle(x, y, cx, cy, 9.0f); }, Scale(cyan, 0.45f));
  c.Fill([&](float x, float y) { return SdCircle(x, y, cx, cy, 4.0f); }, Rgb(0.85f, 1.0f, 1.0f));
  return c.ToImage(3);
}

// A fan of seven blades rising from a riveted spine; alpha cuts the outline. The picture is
// laid on the crest plane at about the same scale both ways, so angles come out as drawn.
TDecodedImage CrestFins() {
  constexpr int W = 128, H = 64;
  TCanvas c(W, H, Rgb(0.9f, 0.7f, 0.3f, 0.0f));  // outside takes the rim colour: no dark fringe
  const float pivotX = W / 2.0f, pivotY = 1.25f * H;  // the blades radiate from below the spine
  for (int i = 0; i < 7; ++i) {
    const float a = (i - 3) * 18.0f * kPi / 180.0f;
    const float dx = std::sin(a), dy = -std::cos(a);
    const float r0 = 30.0f, r1 = 78.0f - 5.0f * std::abs(i - 3), half = 6.5f - 0.5f * std::abs(i - 3);
    const float bx = pivotX + dx * r0, by = pivotY + dy * r0, tx = pivotX + dx * r1, ty = pivotY + dy * r1;
    auto blade = [=](float x, float y) {
      return SdTriangle(x, y, bx - dy * half, by + dx * half, tx, ty, bx + dy * half, by - dx * half);
    };
    c.Fill([&](float x, float y) { return blade(x, y) - 0.5f; }, Rgb(0.95f, 0.76f, 0.32f));
    c.Shade([&](float x, float y, const TRGBA& old) {
      if (blade(x, y) > -1.8f) return old;
      const float along = Clamp01(((x - bx) * dx + (y - by) * dy) / (r1 - r0));
      TRGBA col = Mix(Rgb(0.42f, 0.03f, 0.05f), Rgb(1.0f, 0.3f, 0.08f), along);
      if (SdSegment(x, y, bx, by, tx, ty) < 1.0f) col = Scale(col, 1.4f);  // the blade's ridge
      col.A = 1.0f;
      return col;
    });
  }
  c.Shade([&](float px, float py, const TRGBA& old) {
    if (py < 0.8f * H || px < 2.0f || px > W - 2.0f) return old;
    const float k = (py - 0.8f * H) / (0.2f * H);
    TRGBA col = Scale(kGold, 1.25f - 0.6f * k);
    col.A = 1.0f;
    return col;
  });
  for (int i = 0; i < 8; ++i) Rivet(c, (i + 0.5f) * W / 8.0f, 0.87f * H, 1.6f, kGold);
  return c.ToImage(4);
}

// Three overlapping lames of the gorget, each lit at its top and trimmed in brass below.
TDecodedImage Collar() {
  constexpr int W = 128, H = 64;
  TCanvas c(W, H);
  const float edges[] = {0.0f, CollarT(4.6f), CollarT(2.3f), 1.0f};
  c.Shade([&](float px, float py, const TRGBA&) {
    const float t = py / H;
    int lame = 0;
    while (lame < 2 && t > edges[lame + 1]) ++lame;
    const float k = (t - edges[lame]) / (edges[lame + 1] - edges[lame]);
    TRGBA col = Scale(kSteel, 1.3f - 0.7f * k + 0.08f * TileNoise(px / 8.0f, py, 16, H, 53u));
    if (k > 0.86f) col = Scale(kGold, 1.1f - 0.5f * (k - 0.86f) / 0.14f);
    return col;
  });
  for (int lame = 0; lame < 3; ++lame)
    for (int i = 0; i < 8; ++i)
      Rivet(c, (i + 0.5f + 0.5f * (lame % 2)) * W / 8.0f, (edges[lame] + 0.3f * (edges[lame + 1] - edges[lame])) * H,
            1.5f, kSteel);
  return c.ToImage(3);
}

}  // namespace

void AddSentinelTextures(TDemoFiles& files) {
  const std::string dir = "models/velkor/sentinel/";
  files.push_back({dir + "helmet_steel.tga", WriteTGA(HelmetSteel(), false, "velkor sentinel helmet")});
  files.push_back({dir + "helmet_grime.jpg", WriteJPG(HelmetGrime(), 88, /*grey=*/true)});
  files.push_back({dir + "visor_glass.tga", WriteTGA(VisorGlass(), false)});
  files.push_back({dir + "visor_scan.dds", WriteDDS(VisorScan(), TDDSWriteFormat::BGRA8888, false)});
  for (int k = 0; k < 6; ++k)
    files.push_back({dir + "eye_glow" + std::to_string(k + 1) + ".tga", WriteTGA(EyeGlow(k), true)});
  files.push_back({dir + "eyelid.bmp", WriteBMP(Eyelid())});
  files.push_back({dir + "emblem.dds", WriteDDS(Emblem(), TDDSWriteFormat::DXT1, true)});
  files.push_back({dir + "crest_fins.tga", WriteTGA(CrestFins(), true)});
  files.push_back({dir + "collar.bmp", WriteBMP(Collar())});
}
