// From the model file's axes to glTF's: +Y up, which are the viewer's axes. A file position
// (x, y, z) is (x, z, -y) in glTF, a proper rotation, so windings and handedness are kept.
// Tag axes become glTF rotations here too.
#pragma once

#include <array>

#include "engine/math3d.h"
#include "model/UnitMDC.h"

// A file position in glTF's axes.
inline TVec3 FileToGltf(const TVec3& p) { return TVec3{p.x, p.z, -p.y}; }

// A tag's three axes in the file's axes, the tag's forward, left and up directions: where its
// x, y and z point. Axis[k] is axis k.
struct TTagAxes {
  std::array<TVec3, 3> Axis;
};

// The axes of an MDC tag from its three angles in degrees, pitch, yaw and roll, turned into axes
// the way the game does: yaw turns forward towards left about up, pitch dips forward towards
// down, roll lifts left towards up. All three 0 give the file's own axes.
TTagAxes TagAxesFromAngles(const float angles[3]);

// The axes of one frame of a tag as the model record holds them: from the angles of an MDC tag,
// the axis matrix of an MD3 tag as stored.
TTagAxes TagAxes(const TMDCTag& tag, TModelFormat format);

// The unit quaternion (x, y, z, w) of the rotation that maps glTF's axes onto the tag's axes,
// both given in glTF's axes: a node with this rotation under the model's root holds the tag's
// frame. Axes that are not quite orthonormal give the nearest rotation's quaternion closely
// enough for any viewer; an axis of no length or not finite gives no rotation (0, 0, 0, 1). The
// result always has unit length.
std::array<float, 4> GltfRotation(const TTagAxes& axes);
