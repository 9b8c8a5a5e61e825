// The little matrix arithmetic of the glTF import, in doubles: 4 x 4 matrices stored column by
// column as glTF stores them, node transforms made from translation, rotation and scale, and the
// change from glTF's axes (+Y up) to the game's (+Z up). GL-free.
#pragma once

#include <array>
#include <cmath>

#include "convert/ConvertModel.h"

using TMat4 = std::array<double, 16>;  // column-major: m[4 * column + row]
using TDVec3 = std::array<double, 3>;

inline TMat4 IdentityMat4() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }

inline TMat4 Multiply(const TMat4& a, const TMat4& b) {
  TMat4 m{};
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) {
      double s = 0.0;
      for (int k = 0; k < 4; ++k) s += a[4 * k + r] * b[4 * c + k];
      m[4 * c + r] = s;
    }
  return m;
}

// The matrix of translation t, unit quaternion q (x, y, z, w) and scale s, as a glTF node's.
TMat4 MatrixFromTrs(const TDVec3& t, const std::array<double, 4>& q, const TDVec3& s);

// m applied to a point and to a direction.
inline TDVec3 TransformPoint(const TMat4& m, const TDVec3& p) {
  return {m[0] * p[0] + m[4] * p[1] + m[8] * p[2] + m[12], m[1] * p[0] + m[5] * p[1] + m[9] * p[2] + m[13],
          m[2] * p[0] + m[6] * p[1] + m[10] * p[2] + m[14]};
}
inline TDVec3 TransformDirection(const TMat4& m, const TDVec3& d) {
  return {m[0] * d[0] + m[4] * d[1] + m[8] * d[2], m[1] * d[0] + m[5] * d[1] + m[9] * d[2],
          m[2] * d[0] + m[6] * d[1] + m[10] * d[2]};
}

// The determinant of m's 3 x 3 part.
double Determinant3(const TMat4& m);

// The matrix that carries m's normals: the cofactors of its 3 x 3 part, signed by its
// determinant (the inverse transpose up to a positive factor; normals are made unit length after).
TMat4 NormalMatrix(const TMat4& m);

// The inverse of m, an affine matrix (last row 0 0 0 1); false when its 3 x 3 part is singular
// (|determinant| below 1e-12) or a value is not finite.
bool InvertAffine(const TMat4& m, TMat4& out);

// Whether every value of m is finite.
bool IsFinite(const TMat4& m);

// A glTF position or direction in the game's axes: (x, y, z) becomes (x, -z, y).
inline TVec3 GltfToGame(const TDVec3& v) {
  return TVec3{static_cast<float>(v[0]), static_cast<float>(-v[2]), static_cast<float>(v[1])};
}

// v made unit length; one too short to have a direction becomes fallback.
TDVec3 UnitOr(const TDVec3& v, const TDVec3& fallback);

// The axes of a glTF node's world matrix as a tag's rows (forward, left, up) in the game's axes,
// the inverse of the export's tag transform: the node's x axis is forward, its y axis up and its
// z axis minus left. Lengths and a mirror are kept as they are.
std::array<TVec3, 3> TagRowsOf(const TMat4& world);

// A glTF matrix (a joint's world or bind matrix) as a pose in the game's axes, its origin scaled
// by scale: Rows the nearest rotation, Scale the lengths of its axes (the third negative for a
// mirror), so that the pose's full transform is Origin + Rows·(Scale ∘ v).
TConvertPose PoseOf(const TMat4& m, double scale);
