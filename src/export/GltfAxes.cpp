#include "export/GltfAxes.h"

#include <cmath>
#include <limits>

std::array<std::array<double, 3>, 3> GltfTagMatrix(const TTagAxes& axes) {
  // The tag's x, y and z axes in glTF's axes. The file's y axis is glTF's -z and its z axis
  // glTF's y, so glTF's y and z axes of the tag are the file's up and minus left.
  const TVec3 x = FileToGltf(axes.Axis[0]);
  const TVec3 y = FileToGltf(axes.Axis[2]);
  const TVec3 l = FileToGltf(axes.Axis[1]);
  const TVec3 z{-l.x, -l.y, -l.z};
  return {{{x.x, y.x, z.x}, {x.y, y.y, z.y}, {x.z, y.z, z.z}}};
}

std::optional<std::array<float, 4>> GltfRotationQuaternion(const std::array<std::array<double, 3>, 3>& m) {
  double q[4];  // x, y, z, w
  const double trace = m[0][0] + m[1][1] + m[2][2];
  if (trace > 0.0) {
    const double s = 2.0 * std::sqrt(trace + 1.0);
    q[3] = 0.25 * s;
    q[0] = (m[2][1] - m[1][2]) / s;
    q[1] = (m[0][2] - m[2][0]) / s;
    q[2] = (m[1][0] - m[0][1]) / s;
  } else if (m[0][0] > m[1][1] && m[0][0] > m[2][2]) {
    const double s = 2.0 * std::sqrt(std::fmax(1.0 + m[0][0] - m[1][1] - m[2][2], 1e-12));
    q[3] = (m[2][1] - m[1][2]) / s;
    q[0] = 0.25 * s;
    q[1] = (m[0][1] + m[1][0]) / s;
    q[2] = (m[0][2] + m[2][0]) / s;
  } else if (m[1][1] > m[2][2]) {
    const double s = 2.0 * std::sqrt(std::fmax(1.0 + m[1][1] - m[0][0] - m[2][2], 1e-12));
    q[3] = (m[0][2] - m[2][0]) / s;
    q[0] = (m[0][1] + m[1][0]) / s;
    q[1] = 0.25 * s;
    q[2] = (m[1][2] + m[2][1]) / s;
  } else {
    const double s = 2.0 * std::sqrt(std::fmax(1.0 + m[2][2] - m[0][0] - m[1][1], 1e-12));
    q[3] = (m[1][0] - m[0][1]) / s;
    q[0] = (m[0][2] + m[2][0]) / s;
    q[1] = (m[1][2] + m[2][1]) / s;
    q[2] = 0.25 * s;
  }
  const double length = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
  if (!(length > 1e-12) || !std::isfinite(length)) return std::nullopt;
  return std::array<float, 4>{static_cast<float>(q[0] / length), static_cast<float>(q[1] / length), static_cast<float>(q[2] / length),
                  static_cast<float>(q[3] / length)};
}

TGltfTagTransform GltfTagTransform(const TTagAxes& axes) {
  TGltfTagTransform out;
  std::array<std::array<double, 3>, 3> m = GltfTagMatrix(axes);
  // Each column divided by its length: the scale, and a matrix of unit columns.
  double scale[3];
  for (int c = 0; c < 3; ++c) {
    const double length = std::sqrt(m[0][c] * m[0][c] + m[1][c] * m[1][c] + m[2][c] * m[2][c]);
    // Axes without a direction (all zero, or not finite), or too long for a float's scale, turn
    // and scale nothing.
    if (!(length > 1e-6) || !(length <= std::numeric_limits<float>::max())) {
      out.Placed = false;
      return out;
    }
    scale[c] = length;
    for (int r = 0; r < 3; ++r) m[r][c] /= length;
  }
  // A mirror: the third axis turned round makes the columns a rotation, its scale negative
  // turns it back.
  const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                     m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
  if (det < 0.0) {
    scale[2] = -scale[2];
    for (int r = 0; r < 3; ++r) m[r][2] = -m[r][2];
  }
  const std::optional<std::array<float, 4>> q = GltfRotationQuaternion(m);
  if (!q) {
    out.Placed = false;
    return out;
  }
  out.Rotation = *q;
  out.Scale = {static_cast<float>(scale[0]), static_cast<float>(scale[1]), static_cast<float>(scale[2])};
  return out;
}
