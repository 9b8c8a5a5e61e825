/*
 * Computes the normals by formula, ring by ring, then derives the view table from the finished
 * file table; both are function-local statics, so the first call for view normals builds the two.
 */
#include "model/UnitMDC_Normals.h"

#include <cmath>

namespace {

// Rounds to six decimal places, as the stored table does.
float Round6(double v) { return static_cast<float>(std::round(v * 1e6) / 1e6); }

std::array<TVec3, 256> BuildNormals() {
  std::array<TVec3, 256> table{};
  // This order fixes every entry's index: ring 0 takes 0 to 31, ring -1 starts at 32, ring 1 at
  // 144.
  constexpr int kRings[15] = {0, -1, -2, -3, -4, -5, -6, -7, 1, 2, 3, 4, 5, 6, 7};
  constexpr double kDegToRad = 3.14159265358979323846 / 180.0;
  int index = 0;
  for (int k : kRings) {
    const double phi = k * 11.25 * kDegToRad;
    // Sizes fall from 32 to 4, so 32 + 2 * 112 = 256 fills the table exactly; index has no other
    // bound.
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

}  // namespace

const std::array<TVec3, 256>& MDCNormals() {
  static const std::array<TVec3, 256> table = BuildNormals();
  return table;
}

const std::array<TVec3, 256>& MDCViewNormals() {
  static const std::array<TVec3, 256> table = [] {
    std::array<TVec3, 256> mapped{};
    const auto& n = MDCNormals();
    // A quarter turn about x, keeping lengths and indices: (0, 1, 0) becomes (0, 0, -1).
    for (std::size_t i = 0; i < n.size(); ++i) mapped[i] = TVec3{n[i].x, n[i].z, -n[i].y};
    return mapped;
  }();
  return table;
}
