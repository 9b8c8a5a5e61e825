/*
 * Divides a vector by its length, skipping length 0 to avoid NaN.
 */
#include "engine/math3d.h"

#include <cmath>

float Vec3Normalise(TVec3& v) {
  const float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  if (len != 0.0f) {
    v.x /= len;
    v.y /= len;
    v.z /= len;
  }
  return len;
}
