/*
 * Checks the table of normals, both in file axes and as turned into view axes, against sample
 * entries and the properties the entries share.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "model/UnitMDC_Normals.h"

namespace {

struct TNormalCase {
  int Index;
  float X, Y, Z;
};

TEST(MDCNormals, SampleEntriesFollowTheRingRule) {
  const TNormalCase cases[] = {
      {0, 1, 0, 0},          {8, 0, 1, 0},
      {16, -1, 0, 0},        {33, 0.956195f, 0.218245f, -0.19509f},
      {106, 0.5f, 0.5f, -0.707107f}, {144, 0.980785f, 0, 0.19509f},
      {255, 0, -0.19509f, 0.980785f},
  };
  for (const auto& c : cases) {
    const TVec3 n = MDCNormals()[c.Index];
    EXPECT_NEAR(n.x, c.X, 1e-6) << c.Index;
    EXPECT_NEAR(n.y, c.Y, 1e-6) << c.Index;
    EXPECT_NEAR(n.z, c.Z, 1e-6) << c.Index;
  }
}

TEST(MDCNormals, EveryEntryIsAUnitVectorAndNoneIsVertical) {
  for (const TVec3& n : MDCNormals()) {
    EXPECT_NEAR(std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z), 1.0f, 2e-6);
    // Entry 255 already reaches 0.980785, so the limit sits just above it; a vertical normal would
    // give 1.
    EXPECT_LT(std::fabs(n.z), 0.99f);
  }
}

TEST(MDCNormals, ViewLookupMapsAxes) {
  const auto& v = MDCViewNormals();
  EXPECT_FLOAT_EQ(v[0].x, 1.0f);
  // Entry 8 is (0, 1, 0) in the file; the view takes (x, z, -y).
  EXPECT_FLOAT_EQ(v[8].z, -1.0f);
  EXPECT_NEAR(v[8].x, 0.0f, 1e-7);
  EXPECT_NEAR(v[252].x, 0.19509f, 1e-6);
  EXPECT_NEAR(v[252].y, 0.980785f, 1e-6);
  EXPECT_NEAR(v[252].z, 0.0f, 1e-7);
}

}  // namespace
