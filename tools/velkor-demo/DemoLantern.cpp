// The lantern: a stone plinth carrying a bronze lantern whose cage, cap and pennant turn once
// round in 40 frames (four seconds at ten frames a second) while the flame inside sways.
// Each frame is stored as offsets from a base block four frames older at most; an MD3 copy
// under models/mapobjects stores every frame in full.
#include <cmath>
#include <string>
#include <vector>

#include "DemoEncode.h"
#include "DemoFolder.h"

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kFrames = 40;
constexpr int kKeyInterval = 4;

// The turn of the lantern's body in frame f, anticlockwise seen from above.
float Turn(int frame) { return 2.0f * kPi * static_cast<float>(frame) / kFrames; }

// A lathe of the lantern: still (the plinth) or following the body's turn.
void AddLathe(TDemoSurface& s, const std::vector<TProfilePoint>& profile, int cellsU, float sRepeat, float tUnit,
              bool turning) {
  AddLathe(s, profile, cellsU, sRepeat, tUnit, [turning](const TVec3& q, int frame) { return turning ? RotateZ(q, Turn(frame)) : q; });
}

TDemoSurface Stone() {
  TDemoSurface s = MakeSurface("l_stone", "models/velkor/lantern/stone", kFrames);
  AddLathe(s,
           {{10.0f, 0.0f, 2.0f}, {10.0f, 4.8f, 2.0f}, {9.4f, 4.8f, 2.0f}, {8.6f, 2.5f, 2.0f},
            {4.6f, 2.5f, 2.0f}, {4.0f, 3.6f, 2.0f}, {4.0f, 6.4f, 4.0f}, {3.5f, 7.0f, 4.0f},
            {1.8f, 7.0f, 4.0f}, {1.8f, 8.4f, 4.0f}, {1.3f, 9.0f, 4.0f}, {0.0f, 9.0f, 4.0f}},
           32, 4.0f, 5.0f, false);
  return s;
}

TDemoSurface Bronze() {
  TDemoSurface s = MakeSurface("l_bronze", "models/velkor/lantern/bronze", kFrames);
  // The floor plate the glass and the cage stand on.
  AddLathe(s, {{11.0f, 0.0f, 2.0f}, {11.0f, 7.1f, 2.0f}, {10.3f, 7.1f, 2.0f}, {10.0f, 4.6f, 2.0f}}, 32, 3.0f,
           6.0f, true);
  // The cap: a finial ball, a cone, a rim, and the underside that shows through the glass.
  std::vector<TProfilePoint> cap;
  for (int i = 0; i <= 6; ++i) {
    const float a = kPi * (0.5f - static_cast<float>(i) / 6.0f * 0.8f);
    cap.push_back({26.6f + 1.3f * std::sin(a), 1.3f * std::cos(a), 2.0f});
  }
  for (const TProfilePoint& p : std::vector<TProfilePoint>{{25.3f, 1.6f, 2.0f},
                                                           {22.4f, 7.0f, 2.0f},
                                                           {22.4f, 7.3f, 2.0f},
                                                           {21.4f, 7.3f, 2.0f},
                                                           {21.4f, 0.0f, 2.0f}})
    cap.push_back(p);
  AddLathe(s, cap, 32, 3.0f, 6.0f, true);
  // The pennant's staff.
  AddLathe(s, {{34.0f, 0.0f, 2.0f}, {34.0f, 0.35f, 2.0f}, {27.5f, 0.35f, 2.0f}}, 8, 1.0f, 6.0f, true);
  return s;
}

// An upright cylinder from z0 up to z1, s running sRepeat times round.
TPatch Cylinder(float r, float z0, float z1, int cellsU, float sRepeat, bool turning) {
  TPatch p;
  p.CellsU = cellsU;
  p.CellsV = 3;
  p.S1 = sRepeat;
  p.Flip = true;
  p.Shape = [=](float u, float v, int frame) {
    const auto d = AroundDir(u, 2.0f);
    const TVec3 q{r * d[0], r * d[1], z1 + (z0 - z1) * v};
    return turning ? RotateZ(q, Turn(frame)) : q;
  };
  return p;
}

TDemoSurface Cage() {
  TDemoSurface s = MakeSurface("l_cage", "models/velkor/lantern/cage", kFrames);
  AddPatch(s, Cylinder(6.6f, 11.0f, 21.4f, 48, 4.0f, true));
  return s;
}

TDemoSurface Glass() {
  TDemoSurface s = MakeSurface("l_glass", "models/velkor/lantern/glass", kFrames);
  AddPatch(s, Cylinder(5.6f, 11.0f, 21.4f, 32, 1.0f, false));
  return s;
}

// Two crossed upright quads; their tops sway and the flame breathes from frame to frame.
TDemoSurface Flame() {
  TDemoSurface s = MakeSurface("l_flame", "models/velkor/lantern/flame", kFrames);
  for (int plane = 0; plane < 2; ++plane) {
    TPatch p;
    p.CellsU = 2;
    p.CellsV = 4;
    p.Shape = [plane](float u, float v, int frame) {
      const float ph = 2.0f * kPi * static_cast<float>(frame);
      const float height = 8.8f * (1.0f + 0.08f * std::sin(ph / 5.0f));
      const float rise = (1.0f - v) * (1.0f - v);  // the base stays on the wick
      const float across = (u - 0.5f) * 5.6f * (1.0f - 0.25f * (1.0f - v));
      const TVec3 q{plane == 0 ? across : 0.0f, plane == 0 ? 0.0f : across, 11.2f + height * (1.0f - v)};
      return TVec3{q.x + 0.6f * rise * std::sin(ph / 10.0f), q.y + 0.45f * rise * std::cos(ph / 8.0f), q.z};
    };
    AddPatch(s, p);  // seen from both sides
  }
  return s;
}

// A swallow-tailed pennant on the staff, rippling and swinging round with the cap.
TDemoSurface Pennant() {
  TDemoSurface s = MakeSurface("l_pennant", "models/velkor/lantern/pennant", kFrames);
  TPatch p;
  p.CellsU = 16;
  p.CellsV = 4;
  p.Shape = [](float u, float v, int frame) {
    const float x = 0.35f + 7.6f * u;
    const float ripple = 0.9f * std::pow(u, 1.4f) * std::sin(2.0f * kPi * (1.3f * u - frame / 10.0f));
    const float z = 33.5f - 4.0f * v - 0.5f * u * u;
    return RotateZ(TVec3{x, ripple, z}, Turn(frame));
  };
  AddPatch(s, p);  // seen from both sides
  return s;
}

// Where the pennant's tag is in frame f: it turns with the body.
TVec3 PennantTag(int frame) { return RotateZ(TVec3{8.0f, 0.0f, 31.0f}, Turn(frame)); }

constexpr TVec3 kFlameTag{0.0f, 0.0f, 15.0f};

// The same lantern as an MD3 file, every frame stored in full, with the same shaders: the
// viewer's demo shows both kinds of model.
std::vector<std::uint8_t> LanternMD3(const std::vector<TDemoSurface>& surfaces) {
  TMD3WriterModel m;
  m.Name = "velkor_lantern";
  for (int f = 0; f < kFrames; ++f) {
    TMD3WriterFrame frame;
    frame.Name = "turn" + std::to_string(f);
    m.Frames.push_back(frame);
    const float a = Turn(f), c = std::cos(a), s = std::sin(a);
    m.Tags.push_back({{"tag_flame", kFlameTag},
                      {"tag_pennant", PennantTag(f), {{{c, s, 0.0f}, {-s, c, 0.0f}, {0.0f, 0.0f, 1.0f}}}}});
  }
  for (const TDemoSurface& s : surfaces) m.Surfaces.push_back(EncodeMD3Surface(s));
  return WriteMD3(m);
}

}  // namespace

void AddLanternModel(TDemoFiles& files) {
  const std::vector<TDemoSurface> surfaces = {Stone(), Bronze(), Cage(), Glass(), Flame(), Pennant()};
  TMDCWriterModel m;
  m.Name = "velkor_lantern";
  m.FrameOrigins.assign(kFrames, TVec3{});
  for (const TDemoSurface& s : surfaces) m.Surfaces.push_back(EncodeSurface(s, kKeyInterval));
  m.TagNames = {"tag_flame", "tag_pennant"};
  for (int f = 0; f < kFrames; ++f) {
    const float degrees = 360.0f * static_cast<float>(f) / kFrames;
    m.TagFrames.push_back({EncodeTag(kFlameTag, {}), EncodeTag(PennantTag(f), {0.0f, degrees, 0.0f})});
  }
  files.push_back({"models/velkor/lantern/lantern.mdc", WriteMDC(m)});
  files.push_back({"models/mapobjects/velkor/lantern.md3", LanternMD3(surfaces)});
  // A skin beside each, written as the game writes its own: the plinth cast in bronze (a shader)
  // and the pennant in amber cloth (a picture, which no shader is named after); the other
  // surfaces keep their shaders.
  const std::string skin =
      "// Velkor demo: the lantern on a bronze plinth.\r\n"
      "l_stone,\t\"models/velkor/lantern/bronze\"\r\n"
      "l_pennant,\t\"textures/velkor/env/amber.jpg\"\r\n"
      "tag_flame,\r\n";
  for (const char* folder : {"models/velkor/lantern/", "models/mapobjects/velkor/"})
    files.push_back({std::string(folder) + "lantern_bronze.skin", std::vector<std::uint8_t>(skin.begin(), skin.end())});
}
