#include "convert/GltfMatrix.h"

TMat4 MatrixFromTrs(const TDVec3& t, const std::array<double, 4>& q, const TDVec3& s) {
  const double x = q[0], y = q[1], z = q[2], w = q[3];
  TMat4 m = IdentityMat4();
  m[0] = (1 - 2 * (y * y + z * z)) * s[0];
  m[1] = (2 * (x * y + z * w)) * s[0];
  m[2] = (2 * (x * z - y * w)) * s[0];
  m[4] = (2 * (x * y - z * w)) * s[1];
  m[5] = (1 - 2 * (x * x + z * z)) * s[1];
  m[6] = (2 * (y * z + x * w)) * s[1];
  m[8] = (2 * (x * z + y * w)) * s[2];
  m[9] = (2 * (y * z - x * w)) * s[2];
  m[10] = (1 - 2 * (x * x + y * y)) * s[2];
  m[12] = t[0];
  m[13] = t[1];
  m[14] = t[2];
  return m;
}

double Determinant3(const TMat4& m) {
  return m[0] * (m[5] * m[10] - m[9] * m[6]) - m[4] * (m[1] * m[10] - m[9] * m[2]) + m[8] * (m[1] * m[6] - m[5] * m[2]);
}

namespace {

// The cofactor matrix of m's 3 x 3 part (the transpose of its adjugate), column-major in a TMat4.
TMat4 Cofactors(const TMat4& m) {
  auto a = [&](int r, int c) { return m[4 * c + r]; };
  TMat4 out = IdentityMat4();
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) {
      const int r1 = (r + 1) % 3, r2 = (r + 2) % 3, c1 = (c + 1) % 3, c2 = (c + 2) % 3;
      out[4 * c + r] = a(r1, c1) * a(r2, c2) - a(r1, c2) * a(r2, c1);
    }
  return out;
}

}  // namespace

TMat4 NormalMatrix(const TMat4& m) {
  TMat4 n = Cofactors(m);
  if (Determinant3(m) < 0.0)
    for (int k = 0; k < 12; ++k) n[k] = -n[k];
  return n;
}

bool IsFinite(const TMat4& m) {
  for (const double v : m)
    if (!std::isfinite(v)) return false;
  return true;
}

bool InvertAffine(const TMat4& m, TMat4& out) {
  if (!IsFinite(m)) return false;
  const double det = Determinant3(m);
  if (!(std::fabs(det) > 1e-12)) return false;
  const TMat4 cof = Cofactors(m);
  out = IdentityMat4();
  // The inverse of the 3 x 3 part is the adjugate (transposed cofactors) over the determinant.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) out[4 * c + r] = cof[4 * r + c] / det;
  const TDVec3 t = TransformDirection(out, {m[12], m[13], m[14]});
  out[12] = -t[0];
  out[13] = -t[1];
  out[14] = -t[2];
  return IsFinite(out);
}

TDVec3 UnitOr(const TDVec3& v, const TDVec3& fallback) {
  const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if (!(length > 1e-12) || !std::isfinite(length)) return fallback;
  return {v[0] / length, v[1] / length, v[2] / length};
}

std::array<TVec3, 3> TagRowsOf(const TMat4& world) {
  const TVec3 forward = GltfToGame({world[0], world[1], world[2]});
  const TVec3 up = GltfToGame({world[4], world[5], world[6]});
  const TVec3 minusLeft = GltfToGame({world[8], world[9], world[10]});
  return {forward, TVec3{-minusLeft.x, -minusLeft.y, -minusLeft.z}, up};
}

TConvertPose PoseOf(const TMat4& m, double scale) {
  // The matrix in the game's axes: C m C^T, C taking (x, y, z) to (x, -z, y). Its columns are
  // where the game's x, y and z axes of the joint go: C applied to m's columns x, -z and y.
  const TVec3 cx = GltfToGame({m[0], m[1], m[2]});
  const TVec3 cz = GltfToGame({m[8], m[9], m[10]});
  const TVec3 cy = GltfToGame({m[4], m[5], m[6]});
  std::array<TDVec3, 3> cols{TDVec3{cx.x, cx.y, cx.z}, TDVec3{-cz.x, -cz.y, -cz.z}, TDVec3{cy.x, cy.y, cy.z}};
  TConvertPose pose;
  const TVec3 o = GltfToGame({m[12] * scale, m[13] * scale, m[14] * scale});
  pose.Origin = o;
  double lengths[3];
  for (int c = 0; c < 3; ++c) {
    lengths[c] = std::sqrt(cols[c][0] * cols[c][0] + cols[c][1] * cols[c][1] + cols[c][2] * cols[c][2]);
    if (!(lengths[c] > 1e-12)) lengths[c] = 1.0;
  }
  // Gram-Schmidt: x kept, y made square to it, z their cross product (a mirror shows as z
  // pointing against the third column, kept as a negative scale).
  TDVec3 x = UnitOr(cols[0], {1, 0, 0});
  TDVec3 y = cols[1];
  const double d = x[0] * y[0] + x[1] * y[1] + x[2] * y[2];
  y = UnitOr({y[0] - d * x[0], y[1] - d * x[1], y[2] - d * x[2]}, {0, 1, 0});
  const TDVec3 z{x[1] * y[2] - x[2] * y[1], x[2] * y[0] - x[0] * y[2], x[0] * y[1] - x[1] * y[0]};
  const bool mirrored = z[0] * cols[2][0] + z[1] * cols[2][1] + z[2] * cols[2][2] < 0.0;
  for (int r = 0; r < 3; ++r)
    pose.Rows[static_cast<std::size_t>(r)] =
        TVec3{static_cast<float>(x[static_cast<std::size_t>(r)]), static_cast<float>(y[static_cast<std::size_t>(r)]),
              static_cast<float>(z[static_cast<std::size_t>(r)])};
  pose.Scale = TVec3{static_cast<float>(lengths[0]), static_cast<float>(lengths[1]),
                     static_cast<float>(mirrored ? -lengths[2] : lengths[2])};
  return pose;
}
