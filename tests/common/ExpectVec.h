// Expects a vector to hold x, y, z (each within a few units in the last place, or within a
// tolerance).
#pragma once

#include <gtest/gtest.h>

#include "engine/math3d.h"

inline void ExpectVec(const TVec3& v, float x, float y, float z) {
  EXPECT_FLOAT_EQ(v.x, x);
  EXPECT_FLOAT_EQ(v.y, y);
  EXPECT_FLOAT_EQ(v.z, z);
}

// The same within an absolute tolerance, for components that should be 0 but come from sines.
inline void ExpectVecNear(const TVec3& v, float x, float y, float z, float tolerance = 1e-6f) {
  EXPECT_NEAR(v.x, x, tolerance);
  EXPECT_NEAR(v.y, y, tolerance);
  EXPECT_NEAR(v.z, z, tolerance);
}
