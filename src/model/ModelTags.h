// Where a model's tags are: the origin and axes of a tag in one stored frame, and as the model
// is shown right now (between its current and next frame, as its surfaces are drawn). Plain
// code without OpenGL; what hangs models on tags is model/ModelAttachments.h.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/math3d.h"
#include "model/UnitMDC.h"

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
// the axis matrix of an MD3 tag as stored, or of a skeletal model's tag as posed.
TTagAxes TagAxes(const TMDCTag& tag, TModelFormat format);

// Tag t of model in frame as the file stores it, or, for a skeletal model, posed on its skeleton
// in that frame (its tags are bones or fixed to bones); false, leaving out unchanged, when there
// is no such tag or frame.
bool TagInFrame(const TMDCFile& model, std::size_t t, std::size_t frame, TMDCTag& out);

// A placement: a point v of what is placed lands at Origin + v.x * Axis[0] + v.y * Axis[1] +
// v.z * Axis[2] in the axes it is placed in. Axes need not be orthonormal: a mirrored tag has a
// negative determinant, and it is kept.
struct TTagPlacement {
  TVec3 Origin{0.0f, 0.0f, 0.0f};
  std::array<TVec3, 3> Axis{{{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}}};
};

// The index of the tag named name (compared ignoring ASCII case) among model's TagNames, -1 when
// it has none of that name.
std::int32_t FindTag(const TMDCFile& model, std::string_view name);

// The placement of tag in model's axes as the model is shown now: the tag's stored origin and
// axes of CurrentFrame and NextFrame, interpolated by the fraction the surfaces are drawn with
// (LerpFraction of FrameTime), each axis then brought back to unit length (one of no length
// stays as interpolated). A skeletal model's tag is posed on its bone (model/SkeletalFrames.h): in
// the pose the clock skinned last, or, after frames were picked, in the poses of the two frames,
// interpolated so. Returns false, leaving out unchanged, when the model is not loaded, it
// has no such tag, the tag lacks either frame, or a value is not finite; never reads outside the
// record's arrays.
bool ShownTagPlacement(const TMDCFile& model, std::size_t tag, TTagPlacement& out);

// A placement given in the axes of parent, taken into the axes parent is placed in:
// origin = parent.Origin + sum_i local.Origin_i * parent.Axis[i] and
// Axis[i] = sum_j local.Axis[i][j] * parent.Axis[j]. Composing down a chain of tags (body,
// head, helmet) places the last one in the first one's axes.
TTagPlacement ComposePlacement(const TTagPlacement& parent, const TTagPlacement& local);

// The point v of a placed model, in the axes it is placed in.
TVec3 PlacePoint(const TTagPlacement& placement, const TVec3& v);

// Whether placement mirrors (the determinant of its axes is negative): a mirrored model's
// triangles turn the other way round on screen.
bool PlacementMirrors(const TTagPlacement& placement);

// The model matrix (16 floats, column-major, as TMDCFile::Matrix) that draws a model placed by
// placement in the axes of a model drawn with parentMatrix: a drawn vertex u = (x, z, -y) of the
// placed model's file position (x, y, z) goes where parentMatrix takes the view-axes image of
// PlacePoint(placement, (x, y, z)).
void PlacementMatrix(const TTagPlacement& placement, const float parentMatrix[16], float out[16]);
