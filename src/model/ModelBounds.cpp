/*
 * Folds the finite vertices into a running box that starts at the first of them.
 */
#include "model/ModelBounds.h"

#include <algorithm>
#include <cmath>

bool CurrentFrameBounds(const TMDCFile& model, TVec3& min, TVec3& max) {
  if (!model.Loaded) return false;
  bool any = false;
  TVec3 lo, hi;
  for (const TMDCSurface& s : model.Surfaces) {
    for (const TMDCVertex& v : s.CurVerts) {
      // Turns file axes into the view's: (1, 2, 3) becomes (1, 3, -2) before the matrix.
      const TVec3 p = Vec3Transform(TVec3{v.Position.x, v.Position.z, -v.Position.y}, model.Matrix);
      // Tested after the transform, because the matrix can also yield a value that is not finite.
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
