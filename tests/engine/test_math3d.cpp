#include "engine/math3d.h"

#include <gtest/gtest.h>

TEST(Math3d, NormaliseReturnsPriorLengthAndScalesToUnit) {
  TVec3 v = MakeVec3(3.0f, 0.0f, 4.0f);
  EXPECT_FLOAT_EQ(Vec3Normalise(v), 5.0f);
  EXPECT_FLOAT_EQ(v.x, 0.6f);
  EXPECT_FLOAT_EQ(v.y, 0.0f);
  EXPECT_FLOAT_EQ(v.z, 0.8f);
}

TEST(Math3d, NormaliseLeavesZeroVectorUnchanged) {
  // A zero normal must stay zero rather than turn into NaNs that poison lighting.
  TVec3 v{};
  EXPECT_EQ(Vec3Normalise(v), 0.0f);
  EXPECT_EQ(v.x, 0.0f);
  EXPECT_EQ(v.y, 0.0f);
  EXPECT_EQ(v.z, 0.0f);
}

TEST(Math3d, DivideByZeroYieldsZeroVector) {
  const TVec3 r = Vec3Div(MakeVec3(1.0f, -2.0f, 3.0f), 0.0f);
  EXPECT_EQ(r.x, 0.0f);
  EXPECT_EQ(r.y, 0.0f);
  EXPECT_EQ(r.z, 0.0f);
  const TVec3 h = Vec3Div(MakeVec3(1.0f, -2.0f, 3.0f), 2.0f);
  EXPECT_FLOAT_EQ(h.x, 0.5f);
  EXPECT_FLOAT_EQ(h.y, -1.0f);
  EXPECT_FLOAT_EQ(h.z, 1.5f);
}

TEST(Math3d, AddAndSubtract) {
  const TVec3 a = MakeVec3(1.0f, 2.0f, 3.0f);
  const TVec3 b = MakeVec3(0.5f, -1.0f, 4.0f);
  const TVec3 s = Vec3Add(a, b);
  const TVec3 d = Vec3Sub(a, b);
  EXPECT_FLOAT_EQ(s.x, 1.5f);
  EXPECT_FLOAT_EQ(s.y, 1.0f);
  EXPECT_FLOAT_EQ(s.z, 7.0f);
  EXPECT_FLOAT_EQ(d.x, 0.5f);
  EXPECT_FLOAT_EQ(d.y, 3.0f);
  EXPECT_FLOAT_EQ(d.z, -1.0f);
}

TEST(Math3d, TransformUsesColumnMajorLayout) {
  // Every matrix entry distinct, so a row-major mix-up or a dropped translation shows.
  float m[16];
  for (int i = 0; i < 16; ++i) m[i] = static_cast<float>(i + 1);
  const TVec3 r = Vec3Transform(MakeVec3(1.0f, 2.0f, 3.0f), m);
  // x' = 1*m0 + 2*m4 + 3*m8 + m12 = 1 + 10 + 27 + 13
  EXPECT_FLOAT_EQ(r.x, 51.0f);
  // y' = 1*m1 + 2*m5 + 3*m9 + m13 = 2 + 12 + 30 + 14
  EXPECT_FLOAT_EQ(r.y, 58.0f);
  // z' = 1*m2 + 2*m6 + 3*m10 + m14 = 3 + 14 + 33 + 15
  EXPECT_FLOAT_EQ(r.z, 65.0f);
}
