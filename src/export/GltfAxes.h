// From the model file's axes to glTF's: +Y up, which are the viewer's axes. A file position
// (x, y, z) is (x, z, -y) in glTF, a proper rotation, so windings and handedness are kept.
// Tag axes (model/ModelTags.h) become glTF rotations and scales here too.
#pragma once

#include <array>
#include <optional>

#include "engine/math3d.h"
#include "model/ModelTags.h"  // TTagAxes, TagAxes

// A file position in glTF's axes.
inline TVec3 FileToGltf(const TVec3& p) { return TVec3{p.x, p.z, -p.y}; }

// A tag's axes as a glTF node's rotation and scale: Rotation the unit quaternion (x, y, z, w),
// Scale per axis, so that the node's matrix (rotation times scale) maps glTF's axes onto the
// tag's axes, both given in glTF's axes. Each scale is the length of its axis; mirrored axes
// (a determinant below 0) get a negative third scale, so that the rotation stays a rotation.
// Axes that are orthogonal are met exactly (to float rounding); others give the nearest rotation
// closely enough for any viewer. An axis of no length, not finite, or longer than a float holds
// (finite axes of 3e38 are measured in double), as a hostile file may have, gives no rotation and
// scale 1, and Placed false, so that no value the glTF cannot hold is written.
struct TGltfTagTransform {
  std::array<float, 4> Rotation{0.0f, 0.0f, 0.0f, 1.0f};
  std::array<float, 3> Scale{1.0f, 1.0f, 1.0f};
  bool Placed = true;  // false: the axes could not be written, identity stands for them
};
TGltfTagTransform GltfTagTransform(const TTagAxes& axes);

// The tag's axes in glTF's axes as a node's 3 x 3 matrix, m[row][column]: the columns are where
// the node's x, y and z axes point (the tag's forward, up and minus left).
std::array<std::array<double, 3>, 3> GltfTagMatrix(const TTagAxes& axes);

// The unit quaternion (x, y, z, w) of m, a rotation (orthonormal columns, determinant +1), as a
// glTF node's rotation; none when m holds no usable direction (not finite).
std::optional<std::array<float, 4>> GltfRotationQuaternion(const std::array<std::array<double, 3>, 3>& m);
