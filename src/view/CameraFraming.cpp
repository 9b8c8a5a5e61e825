#include "view/CameraFraming.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

constexpr double kHalfFieldOfView = 22.5 * std::numbers::pi / 180.0;

// A point turned as the camera transform turns the scene: yaw about y first, then pitch about x.
struct TTurn {
  double CosYaw, SinYaw, CosPitch, SinPitch;
  void Apply(double x, double y, double z, double& ox, double& oy, double& oz) const {
    const double x1 = x * CosYaw + z * SinYaw;
    const double z1 = -x * SinYaw + z * CosYaw;
    ox = x1;
    oy = y * CosPitch - z1 * SinPitch;
    oz = y * SinPitch + z1 * CosPitch;
  }
};

}  // namespace

bool FrameBox(const TVec3& min, const TVec3& max, float yaw, std::int32_t width, std::int32_t height,
              TCameraPlacement& out, const TFrameFit& fit) {
  return FrameBoxFrom(min, max, yaw, kFramePitch, width, height, out, fit);
}

bool FrameBoxFrom(const TVec3& min, const TVec3& max, float yaw, float pitchDegrees, std::int32_t width,
                  std::int32_t height, TCameraPlacement& out, const TFrameFit& fit) {
  if (width <= 0 || !(fit.Fill > 0.0f && fit.Fill <= 1.0f) || !std::isfinite(pitchDegrees)) return false;
  if (height <= 0) height = 1;
  const double pitch = static_cast<double>(pitchDegrees) * std::numbers::pi / 180.0;
  const double yawRad = static_cast<double>(yaw) * std::numbers::pi / 180.0;
  const TTurn turn{std::cos(yawRad), std::sin(yawRad), std::cos(pitch), std::sin(pitch)};
  // The tangents of the half fields of view, scaled to the share of the view the box may take.
  const double reachY = std::tan(kHalfFieldOfView) * fit.Fill;
  const double reachX = reachY * static_cast<double>(width) / static_cast<double>(height);

  // The box around its own centre, which becomes the point the camera turns about.
  const double centre[3] = {(double{min.x} + max.x) / 2, (double{min.y} + max.y) / 2, (double{min.z} + max.z) / 2};
  const double half[3] = {(double{max.x} - min.x) / 2, (double{max.y} - min.y) / 2, (double{max.z} - min.z) / 2};
  for (int axis = 0; axis < 3; ++axis)
    if (!std::isfinite(centre[axis]) || !std::isfinite(half[axis]) ||
        std::abs(centre[axis]) > std::numeric_limits<float>::max())
      return false;

  // Each corner at camera depth D = -(z + distance) needs D >= |x| / reachX, D >= |y| / reachY
  // and D >= the nearest depth; the distance is the largest (nearest) that gives all corners that.
  double distance = std::numeric_limits<double>::infinity();
  for (int corner = 0; corner < 8; ++corner) {
    double x = 0, y = 0, z = 0;
    turn.Apply((corner & 1) ? half[0] : -half[0], (corner & 2) ? half[1] : -half[1], (corner & 4) ? half[2] : -half[2],
               x, y, z);
    const double depth = std::max({std::abs(x) / reachX, std::abs(y) / reachY, double{kFrameNearestDepth}});
    distance = std::min(distance, -z - depth);
  }
  if (!std::isfinite(distance) || std::abs(distance) > std::numeric_limits<float>::max()) return false;
  out.Distance = static_cast<float>(distance);
  out.Height = 0.0f;
  out.Pitch = pitchDegrees;
  out.Target = TVec3{static_cast<float>(centre[0]), static_cast<float>(centre[1]), static_cast<float>(centre[2])};
  return true;
}

std::vector<TViewAngles> CandidateViews(float firstYaw) {
  std::vector<TViewAngles> views;
  for (const float pitch : {kFramePitch, 55.0f})
    for (int k = 0; k < 12; ++k) views.push_back({std::fmod(firstYaw + 30.0f * static_cast<float>(k), 360.0f), pitch});
  return views;
}

double DrawnShare(const std::vector<TVec3>& corners, const TVec3& min, const TVec3& max, const TViewAngles& view,
                  const TFrameFit& fit) {
  TCameraPlacement at;
  if (!FrameBoxFrom(min, max, view.Yaw, view.Pitch, 1, 1, at, fit)) return 0.0;
  const double yaw = static_cast<double>(view.Yaw) * std::numbers::pi / 180.0;
  const double pitch = static_cast<double>(view.Pitch) * std::numbers::pi / 180.0;
  const TTurn turn{std::cos(yaw), std::sin(yaw), std::cos(pitch), std::sin(pitch)};
  const double reach = std::tan(kHalfFieldOfView);
  constexpr std::int32_t n = kViewChoiceGrid;
  // A corner on the grid: x and y in cells (0 … n across the picture), false behind the near plane.
  auto project = [&](const TVec3& p, double& gx, double& gy) {
    double x = 0, y = 0, z = 0;
    turn.Apply(double{p.x} - at.Target.x, double{p.y} - at.Target.y, double{p.z} - at.Target.z, x, y, z);
    const double depth = -(z + at.Distance);
    if (!(depth > 1e-6) || !std::isfinite(x) || !std::isfinite(y)) return false;
    gx = (x / (depth * reach) + 1.0) * 0.5 * n;
    gy = (y / (depth * reach) + 1.0) * 0.5 * n;
    return std::isfinite(gx) && std::isfinite(gy);
  };
  std::vector<std::uint8_t> covered(static_cast<std::size_t>(n) * n, 0);
  // A model of very many triangles is measured on an even sample of them: the view is a choice
  // among a few, and a thumbnail has its time limit.
  const std::size_t triangles = corners.size() / 3;
  const std::size_t stride = triangles > kViewChoiceTriangles ? (triangles + kViewChoiceTriangles - 1) / kViewChoiceTriangles : 1;
  for (std::size_t t = 0; t < triangles; t += stride) {
    double x[3], y[3];
    bool seen = true;
    for (int k = 0; k < 3 && seen; ++k) seen = project(corners[3 * t + static_cast<std::size_t>(k)], x[k], y[k]);
    if (!seen) continue;
    // Row by row: the cells whose centres lie within the triangle's span on that row.
    const double top = std::max({y[0], y[1], y[2]}), bottom = std::min({y[0], y[1], y[2]});
    const std::int32_t y0 = std::clamp(static_cast<std::int32_t>(std::ceil(bottom - 0.5)), 0, n);
    const std::int32_t y1 = std::clamp(static_cast<std::int32_t>(std::floor(top - 0.5)), -1, n - 1);
    for (std::int32_t cy = y0; cy <= y1; ++cy) {
      const double py = cy + 0.5;
      double left = std::numeric_limits<double>::infinity(), right = -left;
      for (int e = 0; e < 3; ++e) {
        const int f = (e + 1) % 3;
        if ((y[e] <= py && py <= y[f]) || (y[f] <= py && py <= y[e])) {
          const double px = y[f] == y[e] ? x[e] : x[e] + (py - y[e]) * (x[f] - x[e]) / (y[f] - y[e]);
          const double other = y[f] == y[e] ? x[f] : px;
          left = std::min({left, px, other});
          right = std::max({right, px, other});
        }
      }
      if (!(left <= right)) continue;
      const std::int32_t x0 = std::clamp(static_cast<std::int32_t>(std::ceil(left - 0.5)), 0, n);
      const std::int32_t x1 = std::clamp(static_cast<std::int32_t>(std::floor(right - 0.5)), -1, n - 1);
      if (x0 <= x1)
        std::fill_n(covered.begin() + static_cast<std::ptrdiff_t>(cy) * n + x0, x1 - x0 + 1, std::uint8_t{1});
    }
  }
  return static_cast<double>(std::count(covered.begin(), covered.end(), std::uint8_t{1})) / (static_cast<double>(n) * n);
}
TViewAngles ChooseView(const std::vector<TVec3>& corners, const TVec3& min, const TVec3& max,
                       const std::vector<TViewAngles>& candidates, const TFrameFit& fit) {
  if (candidates.empty()) return {};
  TViewAngles best = candidates.front();
  double bestShare = -1.0;
  for (const TViewAngles& view : candidates) {
    const double share = DrawnShare(corners, min, max, view, fit);
    if (share > bestShare + 0.001) {
      best = view;
      bestShare = share;
    }
  }
  return best;
}
