#include "convert/ShortAngles.h"

#include <cmath>

#include "model/SkeletalPose.h"

namespace {

constexpr double kShortsPerRadian = 32768.0 / 3.14159265358979323846;

double Finite(double v) { return std::isfinite(v) ? v : 0.0; }

// A short angle from any real number of shorts: wrapped into one turn.
std::int16_t WrapShort(double s) {
  const auto whole = static_cast<std::int64_t>(s);
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint64_t>(whole) & 0xFFFFu));
}

double Square(double v) { return v * v; }

}  // namespace

void ShortAnglesToRows(const std::array<std::int16_t, 3>& angles, TVec3 rows[3]) {
  const float a[3] = {static_cast<float>(angles[0]), static_cast<float>(angles[1]), static_cast<float>(angles[2])};
  AnglesToRows(a, rows);
}

std::array<std::int16_t, 3> RowsToShortAngles(const TVec3 rows[3]) {
  const TVec3& f = rows[0];
  const double horizontal = std::hypot(Finite(f.x), Finite(f.y));
  const double pitch = std::atan2(-Finite(f.z), horizontal);
  double yaw = 0.0, roll = 0.0;
  if (horizontal > 1e-6) {
    yaw = std::atan2(Finite(f.y), Finite(f.x));
    roll = std::atan2(Finite(rows[1].z), Finite(rows[2].z));
  } else {
    // Looking straight up or down: yaw and roll turn about one axis; yaw 0 leaves
    // left = (sin roll sin pitch, cos roll, 0).
    const double sp = f.z < 0 ? 1.0 : -1.0;
    roll = std::atan2(Finite(rows[1].x) * sp, Finite(rows[1].y));
  }
  const double exact[3] = {pitch * kShortsPerRadian, yaw * kShortsPerRadian, roll * kShortsPerRadian};
  std::array<std::int16_t, 3> best{};
  double bestError = -1.0;
  for (int pick = 0; pick < 8; ++pick) {
    std::array<std::int16_t, 3> candidate{};
    for (int k = 0; k < 3; ++k) candidate[static_cast<std::size_t>(k)] = WrapShort(std::floor(exact[k]) + ((pick >> k) & 1));
    TVec3 decoded[3];
    ShortAnglesToRows(candidate, decoded);
    double error = 0.0;
    for (int r = 0; r < 3; ++r)
      error += Square(decoded[r].x - rows[r].x) + Square(decoded[r].y - rows[r].y) + Square(decoded[r].z - rows[r].z);
    if (!std::isfinite(error)) error = 1e30;
    if (bestError < 0.0 || error < bestError) {
      bestError = error;
      best = candidate;
    }
  }
  return best;
}

std::array<std::int16_t, 2> OffsetToShortAngles(const TVec3& from, const TVec3& target, float dist, TVec3* landed) {
  const double dx = Finite(target.x - from.x), dy = Finite(target.y - from.y), dz = Finite(target.z - from.z);
  const double horizontal = std::hypot(dx, dy);
  std::array<std::int16_t, 2> best{0, 0};
  if (horizontal == 0.0 && dz == 0.0) {
    if (landed != nullptr) *landed = TVec3{from.x + dist, from.y, from.z};
    return best;
  }
  const double exact[2] = {std::atan2(-dz, horizontal) * kShortsPerRadian, std::atan2(dy, dx) * kShortsPerRadian};
  double bestError = -1.0;
  TVec3 bestLanded = from;
  for (int pick = 0; pick < 4; ++pick) {
    const std::array<std::int16_t, 3> candidate{WrapShort(std::floor(exact[0]) + (pick & 1)),
                                                WrapShort(std::floor(exact[1]) + ((pick >> 1) & 1)), 0};
    TVec3 rows[3];
    ShortAnglesToRows(candidate, rows);
    const TVec3 at{from.x + dist * rows[0].x, from.y + dist * rows[0].y, from.z + dist * rows[0].z};
    double error = Square(at.x - target.x) + Square(at.y - target.y) + Square(at.z - target.z);
    if (!std::isfinite(error)) error = 1e30;
    if (bestError < 0.0 || error < bestError) {
      bestError = error;
      best = {candidate[0], candidate[1]};
      bestLanded = at;
    }
  }
  if (landed != nullptr) *landed = bestLanded;
  return best;
}
