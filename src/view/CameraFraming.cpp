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

  double cx = 0, cy = 0, cz = 0;
  turn.Apply((double{min.x} + max.x) / 2, (double{min.y} + max.y) / 2, (double{min.z} + max.z) / 2, cx, cy, cz);
  const double centreHeight =
      fit.BarHeight ? std::clamp(std::nearbyint(-cy), double{-kFrameHeightLimit}, double{kFrameHeightLimit}) : -cy;
  if (!std::isfinite(centreHeight) || !std::isfinite(cy)) return false;

  // Each corner at camera depth D = -(z + distance) needs D >= |x| / reachX, D >= |y| / reachY
  // and D >= the nearest depth; the distance is the largest (nearest) that gives all corners that.
  double distance = std::numeric_limits<double>::infinity();
  for (int corner = 0; corner < 8; ++corner) {
    double x = 0, y = 0, z = 0;
    turn.Apply((corner & 1) ? max.x : min.x, (corner & 2) ? max.y : min.y, (corner & 4) ? max.z : min.z, x, y, z);
    y += centreHeight;
    const double depth = std::max({std::abs(x) / reachX, std::abs(y) / reachY, double{kFrameNearestDepth}});
    distance = std::min(distance, -z - depth);
  }
  if (!std::isfinite(distance) || std::abs(distance) > std::numeric_limits<float>::max()) return false;
  out.Distance = static_cast<float>(distance);
  out.Height = static_cast<float>(centreHeight);
  out.Pitch = kFramePitch;
  return true;
}
