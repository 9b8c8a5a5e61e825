// The sentinel: a knightly robot head on a plated collar. One frame; tags on the crown, the
// eyes and the mouth; eyelid shutters on the blink surface.
#include <cmath>

#include "DemoEncode.h"
#include "DemoFolder.h"
#include "DemoSentinelLayout.h"

using namespace sentinel;

namespace {

constexpr float kPi = 3.14159265358979f;

// How much the wall narrows towards the chin at height z (1 at the dome's rim).
float WallScale(float z) {
  const float w = (kDomeBaseZ - z) / (kDomeBaseZ - kChinZ);
  return 1.0f - 0.06f * w * w;
}

// The point of the helmet at (u round, v down from the crown), pushed out by offset units.
TVec3 HelmetPoint(float u, float v, float offset) {
  float scale, z;
  if (v < kDomeT) {
    const float phi = v / kDomeT * 0.5f * kPi;
    scale = std::sin(phi);
    z = kDomeBaseZ + (kDomeTopZ - kDomeBaseZ) * std::cos(phi);
  } else {
    z = kDomeBaseZ - (v - kDomeT) / (1.0f - kDomeT) * (kDomeBaseZ - kChinZ);
    scale = WallScale(z);
  }
  const auto d = AroundDir(u, kHelmetExponent);
  return TVec3{(kHelmetRx * scale + offset) * d[0], (kHelmetRy * scale + offset) * d[1], z};
}

// The y of the helmet's face at (x, z) on the wall, pushed out by offset units.
float FrontY(float x, float z, float offset) {
  const float s = WallScale(z);
  const float rx = kHelmetRx * s + offset, ry = kHelmetRy * s + offset;
  const float q = std::pow(std::fabs(x) / rx, kHelmetExponent);
  return -ry * std::pow(q < 1.0f ? 1.0f - q : 0.0f, 1.0f / kHelmetExponent);
}

// A flat-ish plate on the face: centred at (cx, cz), w x h units, offset in front of the wall
// and bent to follow it.
TPatch FacePlate(float cx, float cz, float w, float h, float offset, int cellsU) {
  TPatch p;
  p.CellsU = cellsU;
  p.CellsV = 1;
  p.Flip = true;  // du runs along +x and dv down, so cross(du, dv) points into the head
  p.Shape = [=](float u, float v, int) {
    const float x = cx + (u - 0.5f) * w, z = cz + (0.5f - v) * h;
    return TVec3{x, FrontY(x, z, offset), z};
  };
  return p;
}

// The x of the helmet's side at (y, z) on the wall, pushed out by offset units, on the side
// of the given sign.
float SideX(float y, float z, float offset, float side) {
  const float s = WallScale(z);
  const float rx = kHelmetRx * s + offset, ry = kHelmetRy * s + offset;
  const float q = std::pow(std::fabs(y) / ry, kHelmetExponent);
  return side * rx * std::pow(q < 1.0f ? 1.0f - q : 0.0f, 1.0f / kHelmetExponent);
}

// A plate on a temple, centred at (cy, cz), size x size units, bent to the wall; the picture
// reads the right way round seen from outside.
TPatch SidePlate(float side, float cy, float cz, float size, float offset) {
  TPatch p;
  p.CellsU = 4;
  p.CellsV = 1;
  p.Flip = true;  // u runs front to back on the right, back to front on the left: cross(du, dv) points in
  p.Shape = [=](float u, float v, int) {
    const float y = cy + side * (u - 0.5f) * size, z = cz + (0.5f - v) * size;
    return TVec3{SideX(y, z, offset, side), y, z};
  };
  return p;
}

TDemoSurface Helmet() {
  TDemoSurface s = MakeSurface("h_helmet", "models/velkor/sentinel/helmet", 1);
  TPatch p;
  p.CellsU = 48;
  p.CellsV = 30;  // 6 rows on the dome (kDomeT = 0.2), 24 on the wall
  p.Flip = true;  // u runs anticlockwise seen from above and v downwards: cross(du, dv) points inwards
  p.Shape = [](float u, float v, int) { return HelmetPoint(u, v, 0.0f); };
  AddPatch(s, p);
  return s;
}

TDemoSurface Visor() {
  TDemoSurface s = MakeSurface("h_visor", "models/velkor/sentinel/visor", 1);
  TPatch p;
  p.CellsU = 20;
  p.CellsV = 2;
  p.Flip = true;
  p.Shape = [](float u, float v, int) {
    const float hu = 0.5f + (u - 0.5f) * 2.0f * kVisorHalfU;
    const float z = kVisorTopZ - v * (kVisorTopZ - kVisorBottomZ);
    return HelmetPoint(hu, WallT(z), 0.3f);
  };
  AddPatch(s, p);
  return s;
}

TDemoSurface Eyes(const std::string& name, const std::string& shader, float w, float h, float offset) {
  TDemoSurface s = MakeSurface(name, shader, 1);
  AddPatch(s, FacePlate(-kEyeX, kEyeZ, w, h, offset, 2));
  AddPatch(s, FacePlate(kEyeX, kEyeZ, w, h, offset, 2));
  return s;
}

TDemoSurface Emblem() {
  TDemoSurface s = MakeSurface("h_emblem", "models/velkor/sentinel/emblem", 1);
  AddPatch(s, FacePlate(0.0f, 0.5f * (kBrowTopZ + kBrowBottomZ), 3.8f, 3.8f, 0.35f, 4));
  for (float side : {-1.0f, 1.0f}) AddPatch(s, SidePlate(side, kTempleY, kTempleZ, 4.6f, 0.3f));
  return s;
}

// Height of the dome along its side-to-side centre line.
float DomeZ(float x) {
  const float sinPhi = std::fmin(std::fabs(x) / kHelmetRx, 1.0f);
  return kDomeBaseZ + (kDomeTopZ - kDomeBaseZ) * std::sqrt(1.0f - sinPhi * sinPhi);
}

// A fan of blades across the crown, facing the front, its foot sunk into the dome.
TDemoSurface Crest() {
  TDemoSurface s = MakeSurface("h_crest", "models/velkor/sentinel/crest", 1);
  TPatch p;
  p.CellsU = 16;
  p.CellsV = 4;
  p.Shape = [](float u, float v, int) {
    const float x = kCrestHalfWidth * (2.0f * u - 1.0f);
    const float bottom = DomeZ(x) - 0.8f;
    return TVec3{x, kCrestY, kCrestTopZ + (bottom - kCrestTopZ) * v};
  };
  AddPatch(s, p);  // drawn from both sides
  return s;
}

TDemoSurface Collar() {
  // No shader of this name exists: the viewer loads the picture of that name directly.
  TDemoSurface s = MakeSurface("h_collar", "models/velkor/sentinel/collar.tga", 1);
  TPatch p;
  p.CellsU = 40;
  p.CellsV = 8;
  p.Flip = true;
  p.Shape = [](float u, float v, int) {
    const float z = kCollarTopZ * (1.0f - v);
    const float r = kCollarRadius * (0.86f + 0.36f * std::pow(v, 1.3f));
    const auto d = AroundDir(u, 2.4f);
    return TVec3{r * d[0], r * d[1], z};
  };
  AddPatch(s, p);
  return s;
}

}  // namespace

void AddSentinelModel(TDemoFiles& files) {
  TMDCWriterModel m;
  m.Name = "velkor_sentinel";
  m.FrameOrigins = {TVec3{}};
  for (const TDemoSurface& s :
       {Collar(), Helmet(), Visor(), Eyes("h_eyes", "models/velkor/sentinel/eyes", 4.4f, 3.3f, 0.45f),
        // Shutters in front of the eyes, shown for a tenth of a second by the blink clock.
        Eyes("h_blink", "models/velkor/sentinel/eyelid.tga", 3.6f, 2.7f, 0.6f), Emblem(), Crest()})
    m.Surfaces.push_back(EncodeSurface(s, 1));
  m.TagNames = {"tag_head", "tag_eyes", "tag_mouth"};
  m.TagFrames = {{EncodeTag({0.0f, 0.0f, kDomeTopZ}, {}), EncodeTag({0.0f, FrontY(0.0f, kEyeZ, 0.5f), kEyeZ}, {}),
                  EncodeTag({0.0f, FrontY(0.0f, 10.0f, 0.0f), 10.0f}, {})}};
  files.push_back({"models/velkor/sentinel/sentinel.mdc", WriteMDC(m)});
}
