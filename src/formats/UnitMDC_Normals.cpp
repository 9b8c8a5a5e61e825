#include "formats/UnitMDC_Normals.h"

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;
// One step of a longitude or latitude byte.
constexpr double kStep = 2.0 * kPi / 256.0;

// Rounds to six decimal places, as the stored table does.
float Round6(double v) { return static_cast<float>(std::round(v * 1e6) / 1e6); }

std::array<TVec3, 256> BuildNormals() {
  std::array<TVec3, 256> table{};
  constexpr int kRings[15] = {0, -1, -2, -3, -4, -5, -6, -7, 1, 2, 3, 4, 5, 6, 7};
  constexpr double kDegToRad = kPi / 180.0;
  int index = 0;
  for (int k : kRings) {
    const double phi = k * 11.25 * kDegToRad;
    const int n = 32 - 4 * std::abs(k);
    for (int j = 0; j < n; ++j) {
      const double theta = j * 360.0 / n * kDegToRad;
      // +0.0 turns a rounded -0 into 0 so the table holds no negative zeros.
      table[index++] = TVec3{Round6(std::cos(phi) * std::cos(theta)) + 0.0f,
                             Round6(std::cos(phi) * std::sin(theta)) + 0.0f,
                             Round6(std::sin(phi)) + 0.0f};
    }
  }
  return table;
}

// One factor row per byte value: (cos lat, 1, -sin lat) for a latitude and
// (sin lng, cos lng, sin lng) for a longitude, whose component-wise product is the normal.
struct TLatLngRows {
  float Latitude[256][3];
  float Longitude[256][3];
};

TLatLngRows BuildLatLngRows() {
  TLatLngRows rows{};
  for (int i = 0; i < 256; ++i) {
    const double a = i * kStep;
    const float c = static_cast<float>(std::cos(a)), s = static_cast<float>(std::sin(a));
    rows.Latitude[i][0] = c;
    rows.Latitude[i][1] = 1.0f;
    rows.Latitude[i][2] = -s + 0.0f;  // no negative zero at latitude 0
    rows.Longitude[i][0] = s;
    rows.Longitude[i][1] = c;
    rows.Longitude[i][2] = s;
  }
  return rows;
}

// The byte nearest to an angle in radians, wrapping round the circle.
std::uint8_t AngleByte(double radians) {
  const long steps = std::lround(radians / kStep);
  return static_cast<std::uint8_t>(((steps % 256) + 256) % 256);
}

}  // namespace

const std::array<TVec3, 256>& MDCNormals() {
  static const std::array<TVec3, 256> table = BuildNormals();
  return table;
}

const std::array<TVec3, 256>& MDCViewNormals() {
  static const std::array<TVec3, 256> table = [] {
    std::array<TVec3, 256> mapped{};
    const auto& n = MDCNormals();
    for (std::size_t i = 0; i < n.size(); ++i) mapped[i] = TVec3{n[i].x, n[i].z, -n[i].y};
    return mapped;
  }();
  return table;
}

TVec3 LatLngNormal(std::uint8_t longitude, std::uint8_t latitude) {
  static const TLatLngRows r = BuildLatLngRows();
  const float* a = r.Latitude[latitude];
  const float* b = r.Longitude[longitude];
  return TVec3{a[0] * b[0], a[1] * b[1], a[2] * b[2]};
}

TLatLng EncodeLatLng(const TVec3& n) {
  const double x = n.x, y = n.y, z = n.z;
  const double len = std::sqrt(x * x + y * y + z * z);
  if (!(len > 0.0) || !std::isfinite(len)) return {};
  const double lng = std::acos(std::fmax(-1.0, std::fmin(1.0, z / len)));
  TLatLng out;
  out.Longitude = AngleByte(lng);
  // At the poles every latitude gives the same normal.
  const bool pole = out.Longitude == 0 || out.Longitude == 128;
  out.Latitude = pole ? 0 : AngleByte(std::atan2(y, x));
  return out;
}

std::uint8_t NearestMDCNormal(const TVec3& n) {
  const auto& table = MDCNormals();
  std::uint8_t best = 0;
  float bestDot = -2.0f;
  for (int i = 0; i < 256; ++i) {
    const float d = table[i].x * n.x + table[i].y * n.y + table[i].z * n.z;
    if (d > bestDot) {
      bestDot = d;
      best = static_cast<std::uint8_t>(i);
    }
  }
  return best;
}
