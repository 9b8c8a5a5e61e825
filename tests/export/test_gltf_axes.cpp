// Tag axes from the file's angles, and their rotation in glTF's axes.
#include <gtest/gtest.h>

#include "export/GltfAxes.h"

namespace {

// v rotated by the unit quaternion q (x, y, z, w).
TVec3 Rotate(const std::array<float, 4>& q, const TVec3& v) {
  const float x = q[0], y = q[1], z = q[2], w = q[3];
  // t = 2 (q.xyz x v); v' = v + w t + q.xyz x t
  const float tx = 2 * (y * v.z - z * v.y), ty = 2 * (z * v.x - x * v.z), tz = 2 * (x * v.y - y * v.x);
  return TVec3{v.x + w * tx + (y * tz - z * ty), v.y + w * ty + (z * tx - x * tz), v.z + w * tz + (x * ty - y * tx)};
}

void ExpectNear(const TVec3& a, const TVec3& b, const std::string& what) {
  EXPECT_NEAR(a.x, b.x, 1e-5) << what;
  EXPECT_NEAR(a.y, b.y, 1e-5) << what;
  EXPECT_NEAR(a.z, b.z, 1e-5) << what;
}

TEST(GltfAxes, AnglesTurnTheAxesAsTheGameDoes) {
  const float none[3] = {0, 0, 0}, yaw[3] = {0, 90, 0}, pitch[3] = {90, 0, 0}, roll[3] = {0, 0, 90};
  const TTagAxes a = TagAxesFromAngles(none), y = TagAxesFromAngles(yaw), p = TagAxesFromAngles(pitch),
                 r = TagAxesFromAngles(roll);
  ExpectNear(a.Axis[0], {1, 0, 0}, "forward");
  ExpectNear(a.Axis[1], {0, 1, 0}, "left");
  ExpectNear(a.Axis[2], {0, 0, 1}, "up");
  ExpectNear(y.Axis[0], {0, 1, 0}, "yaw: forward turns to the left");
  ExpectNear(y.Axis[1], {-1, 0, 0}, "yaw: left");
  ExpectNear(p.Axis[0], {0, 0, -1}, "pitch: forward dips");
  ExpectNear(p.Axis[2], {1, 0, 0}, "pitch: up");
  ExpectNear(r.Axis[1], {0, 0, 1}, "roll: left rises");
}

// An MD3 tag keeps the axis matrix it stores; an MDC tag's come from its angles.
TEST(GltfAxes, AnMD3TagHasItsStoredAxes) {
  TMDCTag tag{};
  tag.Angles[1] = 90;
  tag.Axis[0] = {0, 0, 1};
  tag.Axis[1] = {0, 1, 0};
  tag.Axis[2] = {-1, 0, 0};
  const TTagAxes md3 = TagAxes(tag, TModelFormat::MD3), mdc = TagAxes(tag, TModelFormat::MDC);
  ExpectNear(md3.Axis[0], {0, 0, 1}, "MD3 forward");
  ExpectNear(md3.Axis[2], {-1, 0, 0}, "MD3 up");
  ExpectNear(mdc.Axis[0], {0, 1, 0}, "MDC forward from the yaw");
}

TEST(GltfAxes, TheRotationCarriesGltfAxesOntoTheTagsAxes) {
  const float angles[][3] = {{0, 0, 0}, {0, 90, 0}, {90, 0, 0}, {0, 0, 90}, {30, -45, 170}, {-89, 200, 10}, {180, 0, 0}};
  for (const auto& a : angles) {
    const TTagAxes axes = TagAxesFromAngles(a);
    const std::array<float, 4> q = GltfRotation(axes);
    const std::string what = std::to_string(a[0]) + " " + std::to_string(a[1]) + " " + std::to_string(a[2]);
    EXPECT_NEAR(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3], 1.0, 1e-6) << what;
    // A tag's x, y and z in glTF's axes: forward, up and minus left, each mapped as a position.
    const TVec3 left = FileToGltf(axes.Axis[1]);
    ExpectNear(Rotate(q, {1, 0, 0}), FileToGltf(axes.Axis[0]), what + " x");
    ExpectNear(Rotate(q, {0, 1, 0}), FileToGltf(axes.Axis[2]), what + " y");
    ExpectNear(Rotate(q, {0, 0, 1}), TVec3{-left.x, -left.y, -left.z}, what + " z");
  }
  TTagAxes broken;
  broken.Axis = {TVec3{}, TVec3{}, TVec3{}};
  EXPECT_EQ(GltfRotation(broken), (std::array<float, 4>{0, 0, 0, 1}));
}

}  // namespace
