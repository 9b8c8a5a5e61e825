/*
 * Turns a rotation or an offset direction into the 16-bit angles that decode nearest to it. Both
 * public functions find the exact angles in double precision, then try the whole shorts on either
 * side of each, decode every combination and keep the one with the smallest squared error.
 * Combinations are compared because the angles multiply together in the decoded result, so
 * rounding each one separately need not give the nearest.
 */
#include "convert/ShortAngles.h"

#include <cmath>

#include "model/SkeletalPose.h"

namespace {

// Half a turn is 32768 shorts, so 90 degrees comes out as 16384.
constexpr double kShortsPerRadian = 32768.0 / 3.14159265358979323846;

double Finite(double v) { return std::isfinite(v) ? v : 0.0; }

// A short angle from any real number of shorts: wrapped into one turn.
std::int16_t WrapShort(double s) {
  // Keeping the low 16 bits wraps both ways: 32768 becomes -32768, the same half turn, and -32769
  // becomes 32767.
  const auto whole = static_cast<std::int64_t>(s);
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint64_t>(whole) & 0xFFFFu));
}

double Square(double v) { return v * v; }

}  // namespace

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
    // sp is the sine of the pitch, 1 or -1, so multiplying by it cancels it and leaves sin roll.
    roll = std::atan2(Finite(rows[1].x) * sp, Finite(rows[1].y));
  }
  const double exact[3] = {pitch * kShortsPerRadian, yaw * kShortsPerRadian, roll * kShortsPerRadian};
  // Each angle's two whole-short neighbours, with their sines and cosines looked up once.
  std::int16_t pick[3][2];
  float sine[3][2], cosine[3][2];
  for (int k = 0; k < 3; ++k)
    for (int side = 0; side < 2; ++side) {
      // floor rather than truncation makes the pair bracket negative angles too: -10.3 gives -11
      // and -10.
      pick[k][side] = WrapShort(std::floor(exact[k]) + side);
      ShortSinCos(pick[k][side], sine[k][side], cosine[k][side]);
    }
  std::array<std::int16_t, 3> best{};
  double bestError = -1.0;
  // Bits 0, 1 and 2 of choice select the side for pitch, yaw and roll: 5 takes the upper pitch,
  // the lower yaw and the upper roll.
  for (int choice = 0; choice < 8; ++choice) {
    const int p = choice & 1, y = (choice >> 1) & 1, r = (choice >> 2) & 1;
    TVec3 decoded[3];
    RowsFromSinCos(sine[0][p], cosine[0][p], sine[1][y], cosine[1][y], sine[2][r], cosine[2][r], decoded);
    double error = 0.0;
    for (int row = 0; row < 3; ++row)
      error += Square(decoded[row].x - rows[row].x) + Square(decoded[row].y - rows[row].y) + Square(decoded[row].z - rows[row].z);
    // A NaN stored in bestError would make each later comparison false and end the search at the
    // first candidate.
    if (!std::isfinite(error)) error = 1e30;
    if (bestError < 0.0 || error < bestError) {
      bestError = error;
      best = {pick[0][p], pick[1][y], pick[2][r]};
    }
  }
  return best;
}

std::array<std::int16_t, 2> OffsetToShortAngles(const TVec3& from, const TVec3& target, float dist, TVec3* landed) {
  const double dx = Finite(target.x - from.x), dy = Finite(target.y - from.y), dz = Finite(target.z - from.z);
  const double horizontal = std::hypot(dx, dy);
  std::array<std::int16_t, 2> best{0, 0};
  if (horizontal == 0.0 && dz == 0.0) {
    // Angles (0, 0) decode to the direction (1, 0, 0), so the point still lands dist along x
    // rather than on from.
    if (landed != nullptr) *landed = TVec3{from.x + dist, from.y, from.z};
    return best;
  }
  const double exact[2] = {std::atan2(-dz, horizontal) * kShortsPerRadian, std::atan2(dy, dx) * kShortsPerRadian};
  std::int16_t pick[2][2];
  float sine[2][2], cosine[2][2];
  for (int k = 0; k < 2; ++k)
    for (int side = 0; side < 2; ++side) {
      pick[k][side] = WrapShort(std::floor(exact[k]) + side);
      ShortSinCos(pick[k][side], sine[k][side], cosine[k][side]);
    }
  double bestError = -1.0;
  TVec3 bestLanded = from;
  for (int choice = 0; choice < 4; ++choice) {
    const int p = choice & 1, y = (choice >> 1) & 1;
    // The reader's direction, (cp cy, cp sy, -sp), and the point it lands on.
    const float cp = cosine[0][p], sp = sine[0][p], cy = cosine[1][y], sy = sine[1][y];
    const TVec3 at{from.x + dist * (cp * cy), from.y + dist * (cp * sy), from.z + dist * -sp};
    // The candidate lies dist away whatever the target's own distance is, so a stretched joint
    // leaves an error here that no choice of angles removes.
    double error = Square(at.x - target.x) + Square(at.y - target.y) + Square(at.z - target.z);
    if (!std::isfinite(error)) error = 1e30;
    if (bestError < 0.0 || error < bestError) {
      bestError = error;
      best = {pick[0][p], pick[1][y]};
      bestLanded = at;
    }
  }
  if (landed != nullptr) *landed = bestLanded;
  return best;
}
