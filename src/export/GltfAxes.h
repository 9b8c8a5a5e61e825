// From the model file's axes to glTF's: +Y up, which are the viewer's axes. A file position
// (x, y, z) is (x, z, -y) in glTF, a proper rotation, so windings and handedness are kept.
// Tag axes (model/ModelTags.h) become glTF rotations here too.
#pragma once

#include <array>

#include "engine/math3d.h"
#include "model/ModelTags.h"  // TTagAxes, TagAxes

// A file position in glTF's axes.
inline TVec3 FileToGltf(const TVec3& p) { return TVec3{p.x, p.z, -p.y}; }

// The unit quaternion (x, y, z, w) of the rotation that maps glTF's axes onto the tag's axes,
// both given in glTF's axes: a node with this rotation under the model's root holds the tag's
// frame. Axes that are not quite orthonormal give the nearest rotation's quaternion closely
// enough for any viewer; an axis of no length or not finite gives no rotation (0, 0, 0, 1). The
// result always has unit length.
std::array<float, 4> GltfRotation(const TTagAxes& axes);
