#include "export/GltfAxes.h"

#include <cmath>

std::array<float, 4> GltfRotation(const TTagAxes& axes) {
  // Axes without a direction (all zero, or not finite, as a hostile file may hold) turn nothing.
  for (const TVec3& a : axes.Axis) {
    const double length = std::sqrt(double{a.x} * a.x + double{a.y} * a.y + double{a.z} * a.z);
    if (!(length > 1e-6) || !std::isfinite(length)) return {0.0f, 0.0f, 0.0f, 1.0f};
  }
  // The tag's x, y and z axes in glTF's axes. The file's y axis is glTF's -z and its z axis
  // glTF's y, so glTF's y and z axes of the tag are the file's up and minus left.
  const TVec3 x = FileToGltf(axes.Axis[0]);
  const TVec3 y = FileToGltf(axes.Axis[2]);
  const TVec3 l = FileToGltf(axes.Axis[1]);
  const TVec3 z{-l.x, -l.y, -l.z};
  // m[row][column], the columns being the axes.
  const double m[3][3] = {{x.x, y.x, z.x}, {x.y, y.y, z.y}, {x.z, y.z, z.z}};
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
  if (!(length > 1e-12) || !std::isfinite(length)) return {0.0f, 0.0f, 0.0f, 1.0f};
  return {static_cast<float>(q[0] / length), static_cast<float>(q[1] / length), static_cast<float>(q[2] / length),
          static_cast<float>(q[3] / length)};
}
