// "Frame Model": the camera placement for a box, checked by projecting the box's corners as the
// view draws them (camera transform, then a 45-degree perspective) with the test's own matrices.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "view/CameraFraming.h"

namespace {

using TMatrix = std::array<double, 16>;  // column-major, as OpenGL keeps it

TMatrix Multiply(const TMatrix& a, const TMatrix& b) {
  TMatrix r{};
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row)
      for (int k = 0; k < 4; ++k) r[c * 4 + row] += a[k * 4 + row] * b[c * 4 + k];
  return r;
}

// glRotatef's matrix for a turn of degrees about the unit axis (x, y, z).
TMatrix Rotation(double degrees, double x, double y, double z) {
  const double a = degrees * std::acos(-1.0) / 180.0, c = std::cos(a), s = std::sin(a);
  return {x * x * (1 - c) + c,     y * x * (1 - c) + z * s, x * z * (1 - c) - y * s, 0,
          x * y * (1 - c) - z * s, y * y * (1 - c) + c,     y * z * (1 - c) + x * s, 0,
          x * z * (1 - c) + y * s, y * z * (1 - c) - x * s, z * z * (1 - c) + c,     0,
          0,                       0,                       0,                       1};
}

TMatrix Translation(double x, double y, double z) { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1}; }

struct TProjected {
  double X, Y;   // normalised device coordinates, -1 to 1 across the view
  double Depth;  // distance in front of the camera
};

// A point through the camera transform of the scene and the view's projection.
TProjected Project(const TVec3& p, const TCameraPlacement& at, float yaw, int width, int height) {
  const TMatrix camera =
      Multiply(Multiply(Multiply(Translation(0, at.Height, at.Distance), Rotation(at.Pitch, 1, 0, 0)),
                        Rotation(yaw, 0, 1, 0)),
               Translation(-at.Target.x, -at.Target.y, -at.Target.z));
  double e[3];
  for (int row = 0; row < 3; ++row)
    e[row] = camera[row] * p.x + camera[4 + row] * p.y + camera[8 + row] * p.z + camera[12 + row];
  const double f = 1.0 / std::tan(22.5 * std::acos(-1.0) / 180.0);
  const double aspect = static_cast<double>(width) / height;
  return {f / aspect * e[0] / -e[2], f * e[1] / -e[2], -e[2]};
}

// The viewer's fit (two thirds) and a thumbnail's (more): the box's centre in the middle of the
// view, its corners within the share.
TEST(CameraFraming, TheBoxFillsItsShareOfTheViewOrStopsShortOfTheNearPlane) {
  struct TBox {
    const char* What;
    TVec3 Min, Max;
  };
  const TBox boxes[] = {
      {"2-unit shell casing", {-1, -0.25f, -0.25f}, {1, 0.25f, 0.25f}},
      {"head standing on the grid", {-8, 0, -8}, {8, 24, 8}},
      {"400-unit vehicle off the centre", {-140, 0, -80}, {260, 100, 80}},
      {"tower taller than the height bar reaches", {-20, 300, -20}, {20, 700, 20}},
      {"flat plate", {-50, 0, -50}, {50, 0, 50}},
  };
  const float yaws[] = {0.0f, 30.0f, 135.0f, -400.0f};
  const std::array<int, 2> sizes[] = {{498, 558}, {1200, 300}, {300, 1200}};
  const TFrameFit fits[] = {{}, {0.9f}};
  for (const TFrameFit& fit : fits)
    for (const TBox& b : boxes)
      for (const float yaw : yaws)
        for (const auto& [w, h] : sizes) {
          SCOPED_TRACE(testing::Message() << b.What << ", yaw " << yaw << ", view " << w << "x" << h << ", fill "
                                          << fit.Fill);
          TCameraPlacement at;
          ASSERT_TRUE(FrameBox(b.Min, b.Max, yaw, w, h, at, fit));
          EXPECT_EQ(at.Pitch, kFramePitch);
          EXPECT_EQ(at.Height, 0.0f);
          // The centre, however far off the origin, is the point the camera turns about.
          const TVec3 centre{(b.Min.x + b.Max.x) / 2, (b.Min.y + b.Max.y) / 2, (b.Min.z + b.Max.z) / 2};
          EXPECT_EQ(at.Target.x, centre.x);
          EXPECT_EQ(at.Target.y, centre.y);
          EXPECT_EQ(at.Target.z, centre.z);
          const TProjected middle = Project(centre, at, yaw, w, h);
          EXPECT_NEAR(middle.X, 0.0, 1e-5);
          EXPECT_NEAR(middle.Y, 0.0, 1e-5);
          double reach = 0, nearest = std::numeric_limits<double>::infinity();
          for (int corner = 0; corner < 8; ++corner) {
            const TVec3 p{corner & 1 ? b.Max.x : b.Min.x, corner & 2 ? b.Max.y : b.Min.y,
                        corner & 4 ? b.Max.z : b.Min.z};
            const TProjected q = Project(p, at, yaw, w, h);
            reach = std::max({reach, std::abs(q.X), std::abs(q.Y)});
            nearest = std::min(nearest, q.Depth);
          }
          EXPECT_LE(reach, fit.Fill + 1e-4);
          EXPECT_GE(nearest, kFrameNearestDepth - 1e-3);  // well in front of the near plane (4)
          // Either the box reaches its share, or its nearest corner holds it back.
          EXPECT_TRUE(reach >= fit.Fill - 1e-3 || nearest <= kFrameNearestDepth + 1e-3) << reach << " " << nearest;
        }
}

TEST(CameraFraming, NoPlacementForBoxesOrViewsThatGiveNone) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  TCameraPlacement at{1, 2, 3};
  EXPECT_FALSE(FrameBox({-1, -1, -1}, {1, 1, 1}, 0.0f, 0, 100, at));
  EXPECT_FALSE(FrameBox({-inf, 0, 0}, {1, 1, 1}, 0.0f, 100, 100, at));
  EXPECT_FALSE(FrameBox({nan, 0, 0}, {1, 1, 1}, 0.0f, 100, 100, at));
  EXPECT_FALSE(FrameBox({-1, -1, -1}, {1, 1, 1}, nan, 100, 100, at));
  EXPECT_FALSE(FrameBox({-3e38f, -3e38f, -3e38f}, {3e38f, 3e38f, 3e38f}, 0.0f, 100, 100, at));
  for (const float fill : {0.0f, -0.5f, 1.5f, nan})
    EXPECT_FALSE(FrameBox({-1, -1, -1}, {1, 1, 1}, 0.0f, 100, 100, at, {fill})) << fill;
  EXPECT_EQ(at.Distance, 1.0f);
  EXPECT_EQ(at.Height, 2.0f);
  EXPECT_EQ(at.Pitch, 3.0f);
  ASSERT_TRUE(FrameBox({-1, -1, -1}, {1, 1, 1}, 0.0f, 100, 0, at));  // a height of 0 counts as 1
}

}  // namespace

// A thumbnail's view: a flat square seen edge-on from the first view draws nothing there, so a
// view from its face is chosen, which covers a good part of the picture.
TEST(CameraFraming, AnEdgeOnFlatModelIsShownFaceOn) {
  // The square lies in the plane x = 0, which the view of yaw 0 looks along.
  auto at = [](float y, float z) { return TVec3{0.0f, y, z}; };
  const std::vector<TVec3> corners = {at(-10, -10), at(10, -10), at(10, 10), at(-10, -10), at(10, 10), at(-10, 10)};
  const TVec3 min{0, -10, -10}, max{0, 10, 10};
  const TFrameFit fit{0.95f};
  const std::vector<TViewAngles> candidates = CandidateViews(0.0f);
  ASSERT_EQ(candidates.size(), 24u);
  EXPECT_EQ(candidates[0].Yaw, 0.0f);
  EXPECT_EQ(candidates[0].Pitch, kFramePitch);
  EXPECT_LT(DrawnShare(corners, min, max, candidates[0], fit), 0.05);
  const TViewAngles chosen = ChooseView(corners, min, max, candidates, fit);
  // Face-on: a quarter turn from the first view, either side, from the lower pitch.
  EXPECT_TRUE(chosen.Yaw == 90.0f || chosen.Yaw == 270.0f) << chosen.Yaw;
  EXPECT_EQ(chosen.Pitch, kFramePitch);
  EXPECT_GT(DrawnShare(corners, min, max, chosen, fit), 0.5);
  // A model drawn alike from every view keeps the first; no candidates, the default.
  const std::vector<TViewAngles> same(3, TViewAngles{45.0f, 20.0f});
  EXPECT_EQ(ChooseView(corners, min, max, same, fit).Yaw, 45.0f);
  EXPECT_EQ(ChooseView(corners, min, max, {}, fit).Yaw, TViewAngles{}.Yaw);
}
