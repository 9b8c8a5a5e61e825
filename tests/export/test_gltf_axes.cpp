// Tag axes from the file's angles, and their rotation and scale in glTF's axes.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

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

// Rotation times scale of the transform, applied to glTF's axis k, is column k of the tag's
// matrix: rotations from angles, and stored MD3 axes that are scaled and mirrored as real ones
// are (a mirror has determinant -1; real scales 0.394 and 0.654).
TEST(GltfAxes, TheNodesMatrixIsTheTagsAxes) {
  std::vector<std::pair<std::string, TTagAxes>> cases;
  const float angles[][3] = {{0, 0, 0}, {0, 90, 0}, {90, 0, 0}, {0, 0, 90}, {30, -45, 170}, {-89, 200, 10}, {180, 0, 0}};
  for (const auto& a : angles)
    cases.emplace_back("angles " + std::to_string(a[0]) + " " + std::to_string(a[1]) + " " + std::to_string(a[2]),
                       TagAxesFromAngles(a));
  const float turn[3] = {20, 70, -35};
  const TTagAxes turned = TagAxesFromAngles(turn);
  auto scaled = [](TTagAxes axes, float s0, float s1, float s2) {
    const float s[3] = {s0, s1, s2};
    for (int k = 0; k < 3; ++k) axes.Axis[k] = TVec3{axes.Axis[k].x * s[k], axes.Axis[k].y * s[k], axes.Axis[k].z * s[k]};
    return axes;
  };
  cases.emplace_back("mirrored left", scaled(turned, 1, -1, 1));
  cases.emplace_back("mirrored forward", scaled(turned, -1, 1, 1));
  cases.emplace_back("mirrored plain", scaled(TagAxesFromAngles(angles[0]), 1, 1, -1));
  cases.emplace_back("scaled 0.394", scaled(turned, 0.394f, 0.394f, 0.394f));
  cases.emplace_back("scaled 0.654 and mirrored", scaled(turned, 0.654f, -0.654f, 0.654f));
  cases.emplace_back("scaled unevenly", scaled(turned, 2.0f, 0.5f, 1.25f));
  for (const auto& [what, axes] : cases) {
    const TGltfTagTransform t = GltfTagTransform(axes);
    const std::array<float, 4>& q = t.Rotation;
    EXPECT_NEAR(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3], 1.0, 1e-6) << what;
    const auto m = GltfTagMatrix(axes);
    for (int k = 0; k < 3; ++k) {
      TVec3 unit{0, 0, 0};
      (k == 0 ? unit.x : k == 1 ? unit.y : unit.z) = t.Scale[static_cast<std::size_t>(k)];
      const TVec3 column{static_cast<float>(m[0][k]), static_cast<float>(m[1][k]), static_cast<float>(m[2][k])};
      ExpectNear(Rotate(q, unit), column, what + " axis " + std::to_string(k));
    }
  }
  // A tag's x, y and z in glTF's axes: forward, up and minus left, each mapped as a position.
  const auto m = GltfTagMatrix(turned);
  const TVec3 left = FileToGltf(turned.Axis[1]);
  ExpectNear({static_cast<float>(m[0][1]), static_cast<float>(m[1][1]), static_cast<float>(m[2][1])}, FileToGltf(turned.Axis[2]), "y is up");
  ExpectNear({static_cast<float>(m[0][2]), static_cast<float>(m[1][2]), static_cast<float>(m[2][2])}, TVec3{-left.x, -left.y, -left.z}, "z is minus left");

  TTagAxes broken;
  broken.Axis = {TVec3{}, TVec3{}, TVec3{}};
  EXPECT_EQ(GltfTagTransform(broken).Rotation, (std::array<float, 4>{0, 0, 0, 1}));
  EXPECT_EQ(GltfTagTransform(broken).Scale, (std::array<float, 3>{1, 1, 1}));
}

}  // namespace
