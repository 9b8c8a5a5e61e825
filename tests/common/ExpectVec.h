// Expects a vector to hold x, y, z (each within a few units in the last place).
#pragma once

#include <gtest/gtest.h>

#include "engine/math3d.h"

inline void ExpectVec(const TVec3& v, float x, float y, float z) {
  EXPECT_FLOAT_EQ(v.x, x);
  EXPECT_FLOAT_EQ(v.y, y);
  EXPECT_FLOAT_EQ(v.z, z);
}
