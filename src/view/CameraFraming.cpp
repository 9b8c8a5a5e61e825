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
  if (width <= 0 || !(fit.Fill > 0.0f && fit.Fill <= 1.0f)) return false;
  if (height <= 0) height = 1;
  const double pitch = kFramePitch * std::numbers::pi / 180.0;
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
  out.Pitch = kFramePitch;
  out.Target = TVec3{static_cast<float>(centre[0]), static_cast<float>(centre[1]), static_cast<float>(centre[2])};
  return true;
}
