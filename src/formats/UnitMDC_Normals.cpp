#include "formats/UnitMDC_Normals.h"

#include <algorithm>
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

// atan2(y, x) in degrees within about a thousandth of a degree (a polynomial of the arctangent
// on [0, 1], Abramowitz and Stegun 4.4.49, errors below 1e-5 radians), 0 for (0, 0).
float RoughAtan2Degrees(float y, float x) {
  const float ax = std::fabs(x), ay = std::fabs(y);
  const float hi = std::max(ax, ay), lo = std::min(ax, ay);
  if (!(hi > 0.0f)) return 0.0f;
  const float r = lo / hi, r2 = r * r;
  float a = r * (0.9998660f + r2 * (-0.3302995f + r2 * (0.1801410f + r2 * (-0.0851330f + r2 * 0.0208351f))));
  if (ay > ax) a = 1.5707963f - a;
  if (x < 0.0f) a = 3.1415927f - a;
  if (y < 0.0f) a = -a;
  return a * 57.29578f;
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
  // The nearest entry lies on one of the three rings nearest n's latitude, at one of the three
  // longitudes of that ring nearest n's (on a ring the nearest entry is the one nearest in
  // longitude, or both of a halfway pair). The angles need not be exact to find those: taken
  // within a thousandth of a degree, the ring they round to is the exact one's but by a ring's
  // edge (where both neighbours are taken), and the longitude rounds to the exact one's or its
  // neighbour, which the three about it still hold. Of the candidates the nearest wins, the first
  // in the table's order of equals, as in a search of all 256.
  const auto& table = MDCNormals();
  constexpr int kRingStart[15] = {0, 32, 60, 84, 104, 120, 132, 140, 144, 172, 196, 216, 232, 244, 252};
  // The angles of n over its largest component, which neither overflows nor vanishes when squared.
  const float largest = std::max(std::fabs(n.x), std::max(std::fabs(n.y), std::fabs(n.z)));
  if (!std::isfinite(n.x) || !std::isfinite(n.y) || !std::isfinite(n.z) || !(largest > 0.0f)) return 0;
  const float x = n.x / largest, y = n.y / largest, z = n.z / largest;
  const float lat = RoughAtan2Degrees(z, std::sqrt(x * x + y * y));
  float lng = RoughAtan2Degrees(y, x);
  if (lng < 0.0f) lng += 360.0f;
  // The ring the latitude rounds to, and the one beside it when it lies within a thousandth of a
  // ring's width of halfway, where the exact angle could round the other way.
  const float rings = lat * (1.0f / 11.25f) + 0.5f;
  const int nearest = static_cast<int>(std::floor(rings));
  const float past = rings - static_cast<float>(nearest);
  const int lowest = nearest - 1 - (past < 0.001f), highest = nearest + 1 + (past > 0.999f);
  std::uint8_t best = 0;
  float bestDot = -2.0f;
  auto consider = [&](int index) {
    const TVec3& t = table[static_cast<std::size_t>(index)];
    const float d = t.x * n.x + t.y * n.y + t.z * n.z;
    // Chosen without a branch: which candidate wins is as good as random to the processor.
    const bool better = (d > bestDot) | ((d == bestDot) & (index < best));
    bestDot = better ? d : bestDot;
    best = better ? static_cast<std::uint8_t>(index) : best;
  };
  for (int k = std::max(lowest, -7); k <= std::min(highest, 7); ++k) {
    const int ring = k <= 0 ? -k : 7 + k;  // the table lists 0, -1 … -7, then 1 … 7
    const int points = 32 - 4 * std::abs(k);
    if (points <= 4) {  // the rings by the poles: near a pole all four lie about as near
      for (int d = 0; d < points; ++d) consider(kRingStart[ring] + d);
      continue;
    }
    const int j = static_cast<int>(lng * (static_cast<float>(points) * (1.0f / 360.0f)) + 0.5f);
    for (int d = j - 1; d <= j + 1; ++d) consider(kRingStart[ring] + (d < 0 ? d + points : d >= points ? d - points : d));
  }
  return best;
}
