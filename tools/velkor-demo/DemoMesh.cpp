/*
 * Samples parametric shapes into per-frame vertex lists. MakeSurface sizes those lists, so it
 * comes before AddPatch, which indexes them by frame. AddLathe turns each profile segment into a
 * patch and hands it to AddPatch, which asks PatchNormal for the normals.
 */
#include "DemoMesh.h"

#include <cmath>

TVec3 Vec3Scale(const TVec3& v, float k) { return TVec3{v.x * k, v.y * k, v.z * k}; }

TVec3 Vec3Cross(const TVec3& a, const TVec3& b) {
  return TVec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float Vec3Dot(const TVec3& a, const TVec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Positive angles turn +x towards +y: (1, 0, 0) by a quarter turn gives (0, 1, 0).
TVec3 RotateZ(const TVec3& p, float radians) {
  const float c = std::cos(radians), s = std::sin(radians);
  return TVec3{p.x * c - p.y * s, p.x * s + p.y * c, p.z};
}

// Raises the circle's sine and cosine to 2 / exponent. The power is taken of the magnitude, as a
// negative base would give NaN, and copysign restores the sign. At u = 0.625 an exponent of 4
// moves (0.707, -0.707) out to about (0.841, -0.841).
std::array<float, 2> AroundDir(float u, float exponent) {
  const float a = 2.0f * 3.14159265358979f * (u - 0.5f);
  const float s = std::sin(a), c = -std::cos(a);
  const float k = 2.0f / exponent;
  return {std::copysign(std::pow(std::fabs(s), k), s), std::copysign(std::pow(std::fabs(c), k), c)};
}

TDemoSurface MakeSurface(const std::string& name, const std::string& shader, int frames) {
  TDemoSurface s;
  s.Name = name;
  s.Shader = shader;
  s.Frames = frames < 1 ? 1 : frames;
  s.Positions.resize(static_cast<std::size_t>(s.Frames));
  s.Normals.resize(static_cast<std::size_t>(s.Frames));
  return s;
}

namespace {

// The shape's normal at (u, v) from central differences (one-sided at the borders). Where
// the patch degenerates (the pole of a dome) the derivatives are taken a little way in.
TVec3 PatchNormal(const TPatch& p, float u, float v, int frame) {
  // The differences are not divided by the step, as only the direction of their cross product
  // counts.
  constexpr float h = 1e-3f;
  for (int attempt = 0; attempt < 3; ++attempt) {
    const float nudge = 0.02f * attempt;
    // Each retry moves towards the middle of the patch, by 0.02 and then 0.04, so the point stays
    // within [0, 1].
    const float uu = u < 0.5f ? u + nudge : u - nudge, vv = v < 0.5f ? v + nudge : v - nudge;
    const float u0 = uu - h < 0.0f ? 0.0f : uu - h, u1 = uu + h > 1.0f ? 1.0f : uu + h;
    const float v0 = vv - h < 0.0f ? 0.0f : vv - h, v1 = vv + h > 1.0f ? 1.0f : vv + h;
    const TVec3 du = Vec3Sub(p.Shape(u1, vv, frame), p.Shape(u0, vv, frame));
    const TVec3 dv = Vec3Sub(p.Shape(uu, v1, frame), p.Shape(uu, v0, frame));
    TVec3 n = Vec3Cross(du, dv);
    if (p.Flip) n = Vec3Scale(n, -1.0f);
    if (Vec3Normalise(n) > 1e-12f) return n;
  }
  return TVec3{0.0f, 0.0f, 1.0f};
}

}  // namespace

void AddPatch(TDemoSurface& s, const TPatch& p) {
  // Taken before any vertex is added, so the indices stay right when the surface already holds
  // patches.
  const int first = static_cast<int>(s.TexCoords.size());
  const int rowLen = p.CellsU + 1;
  for (int j = 0; j <= p.CellsV; ++j)
    for (int i = 0; i <= p.CellsU; ++i) {
      const float u = static_cast<float>(i) / p.CellsU, v = static_cast<float>(j) / p.CellsV;
      s.TexCoords.push_back({p.S0 + (p.S1 - p.S0) * u, p.T0 + (p.T1 - p.T0) * v});
      for (int f = 0; f < s.Frames; ++f) {
        s.Positions[f].push_back(p.Shape(u, v, f));
        s.Normals[f].push_back(PatchNormal(p, u, v, f));
      }
    }
  for (int j = 0; j < p.CellsV; ++j)
    for (int i = 0; i < p.CellsU; ++i) {
      // Vertices lie row by row, u running fastest. With CellsU = 2 and first = 0, cell i = 1, j =
      // 0 has a = 1, b = 2, c = 4, d = 5.
      const int a = first + j * rowLen + i, b = a + 1, c = a + rowLen, d = c + 1;
      // Seen from the side cross(du, dv) points to, (a, b, d) runs anticlockwise; the viewer
      // culls the anticlockwise faces, so the seen faces are written the other way round.
      if (!p.Flip) {
        s.Triangles.push_back({a, d, b});
        s.Triangles.push_back({a, c, d});
      } else {
        s.Triangles.push_back({a, b, d});
        s.Triangles.push_back({a, d, c});
      }
    }
}

void AddLathe(TDemoSurface& s, const std::vector<TProfilePoint>& profile, int cellsU, float sRepeat, float tUnit,
              const TLathePlace& place) {
  float t = 0.0f;
  for (std::size_t i = 0; i + 1 < profile.size(); ++i) {
    const TProfilePoint a = profile[i], b = profile[i + 1];
    const float len = std::hypot(b.Z - a.Z, b.R - a.R);
    // Repeated profile points span no area; skipping them leaves t unchanged.
    if (len <= 0.0f) continue;
    TPatch p;
    p.CellsU = cellsU;
    // Rows are at most 3 units tall: a length of 7.5 gives 3 rows of 2.5.
    p.CellsV = 1 + static_cast<int>(len / 3.0f);
    p.S0 = 0.0f;
    p.S1 = sRepeat;
    p.T0 = t;
    p.T1 = t + len / tUnit;
    p.Flip = true;  // u runs anticlockwise seen from above: cross(du, dv) points to the profile's right
    p.Shape = [=](float u, float v, int frame) {
      // Each end uses its own exponent, so the outline blends from one to the other along v.
      const auto da = AroundDir(u, a.Exponent), db = AroundDir(u, b.Exponent);
      const TVec3 pa{a.R * da[0], a.R * da[1], a.Z}, pb{b.R * db[0], b.R * db[1], b.Z};
      return place(Vec3Add(pa, Vec3Scale(Vec3Sub(pb, pa), v)), frame);
    };
    AddPatch(s, p);
    t += len / tUnit;
  }
}
