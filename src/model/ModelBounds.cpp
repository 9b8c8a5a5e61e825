/*
 * Puts the decoded vertices of a model's current frame into view axes and gives them as one box or
 * as a list of triangle corners. Both functions place points through ViewPoint, so box and
 * triangles agree. They use CurVerts and Matrix as they stand, so the frame must be decoded and
 * the matrix set before.
 */
#include "model/ModelBounds.h"

#include <algorithm>
#include <cmath>

namespace {

// File (1, 2, 3) becomes (1, 3, -2) before the matrix.
TVec3 ViewPoint(const TMDCVertex& v, const TMDCFile& model) {
  return Vec3Transform(TVec3{v.Position.x, v.Position.z, -v.Position.y}, model.Matrix);
}

}  // namespace

bool CurrentFrameBounds(const TMDCFile& model, TVec3& min, TVec3& max) {
  if (!model.Loaded) return false;
  bool any = false;
  TVec3 lo, hi;
  for (const TMDCSurface& s : model.Surfaces) {
    for (const TMDCVertex& v : s.CurVerts) {
      const TVec3 p = ViewPoint(v, model);
      // Tested after the transform, so a coordinate that overflows in the matrix is dropped too.
      if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) continue;
      if (!any) {
        lo = hi = p;
        any = true;
        continue;
      }
      lo = TVec3{std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
      hi = TVec3{std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
  }
  if (!any) return false;
  min = lo;
  max = hi;
  return true;
}

void AppendCurrentFrameTriangles(const TMDCFile& model, std::vector<TVec3>& out) {
  if (!model.Loaded) return;
  for (const TMDCSurface& s : model.Surfaces) {
    if (!s.Visible) continue;
    const std::size_t count = s.CurVerts.size();
    for (const TMDCTriangle& t : s.Triangles) {
      // All three indices are checked before a corner is appended, so out grows by whole
      // triangles.
      if (t.Indices[0] < 0 || t.Indices[1] < 0 || t.Indices[2] < 0 || static_cast<std::size_t>(t.Indices[0]) >= count ||
          static_cast<std::size_t>(t.Indices[1]) >= count || static_cast<std::size_t>(t.Indices[2]) >= count)
        continue;
      for (const std::int32_t i : t.Indices) out.push_back(ViewPoint(s.CurVerts[static_cast<std::size_t>(i)], model));
    }
  }
}
