// Posing a skeleton and skinning a mesh on it, in single precision with exact trigonometry:
// bone matrices and origins parents first, the legs/torso split by torso weight, the lerp between
// two frames, vertex positions as the weighted sum over their weights and normals through the
// first weight's bone, tags for the pose, and the LOD collapse map. Pure functions of their
// arguments; GL-free.
//
// Conventions: angles are pitch, yaw, roll; a bone matrix has the bone's forward, left and up
// axes as rows (TBonePose), so a bone-space vector v lands at (forward.v, left.v, up.v): yaw +90
// degrees takes (1, 0, 0) to (0, -1, 0). An offset direction from (pitch, yaw) is
// (cp cy, cp sy, -sp), the forward axis.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/math3d.h"
#include "model/SkeletalModel.h"
#include "model/UnitMDC.h"

// The frames one half of the body is posed from: frame From of skeleton, lerped towards frame To
// by Lerp (0 to 1; 0 poses From exactly).
struct TSkeletalFramePick {
  const TSkeleton* Skeleton = nullptr;
  std::int32_t From = 0;
  std::int32_t To = 0;
  float Lerp = 0.0f;
};

// The matrix of the angles pitch, yaw and roll given in short-angle units (s * 360 / 65536
// degrees; any real value): rows forward, left, up.
void AnglesToRows(const float shortAngles[3], TVec3 rows[3]);

// The sine and cosine AnglesToRows takes for a whole short angle (a stored one), so that an
// encoder can try many stored angles at the cost of one lookup each.
void ShortSinCos(std::int16_t s, float& sine, float& cosine);

// The rows AnglesToRows makes from the sines and cosines of pitch, yaw and roll.
inline void RowsFromSinCos(float sp, float cp, float sy, float cy, float sr, float cr, TVec3 rows[3]) {
  rows[0] = TVec3{cp * cy, cp * sy, -sp};
  rows[1] = TVec3{sr * sp * cy - cr * sy, sr * sp * sy + cr * cy, sr * cp};
  rows[2] = TVec3{cr * sp * cy + sr * sy, cr * sp * sy - sr * cy, cr * cp};
}

// Poses every bone of legs.Skeleton into bones (resized to its bone count): per bone its angles
// and offset direction from the legs pick, the torso pick or a blend of both by the bone's torso
// weight w (0 legs only, 1 torso only; between, each angle moves w of the way along the shorter
// way and the directions are blended and renormalised); within a pick, From and To are lerped
// the same way. The root's origin is the legs pick's parentOffset (lerped linearly), every other
// bone's its parent's origin plus parentDist times its direction. Bone descriptions come from the
// legs skeleton; the torso skeleton must have at least as many bones (a bone it lacks takes the
// legs frame). Frames outside a skeleton's frames are clamped into them. Does nothing when
// legs.Skeleton is null.
void PoseBones(const TSkeletalFramePick& legs, const TSkeletalFramePick& torso, std::vector<TBonePose>& bones);

// Skins count vertices of surface (at most its vertex count) on bones (every weight's bone below
// bones.size(), as pairing has checked): out[v].Position = sum of weight * (M offset + origin),
// in the model's axes; out[v].Normal = M of the first weight's bone times the stored normal,
// mapped to the view's axes (x, z, -y) as decoded vertex normals are.
void SkinSurface(const TSkeletalSurface& surface, const std::vector<TBonePose>& bones, std::uint32_t count,
                 TMDCVertex* out);

// The pose of tag on bones, as the game places an attached model: an MDM tag's origin is
// M offset + origin of its bone and its axis rows M times its stored rows; an MDS tag (tagIsBone)
// is its bone: the bone's origin and its matrix's rows. Written to out.Origin and out.Axis (model
// axes); out.Angles zero. The tag's bone must lie below bones.size().
TMDCTag PoseTag(const TSkeletalTag& tag, bool tagIsBone, const std::vector<TBonePose>& bones);

// How many vertices a surface keeps at detail (0 to 1, clamped): numVerts * detail truncated,
// raised to minLod and capped at numVerts (never below 0).
std::int32_t LodVertexCount(std::int32_t numVerts, std::int32_t minLod, float detail);

// The triangles of surface kept at renderCount vertices, into out (replaced): every vertex j at or
// past renderCount goes where its collapse map entry leads (followed in increasing j, from a map
// that starts as the identity), and triangles that end with two equal corners are dropped. With
// renderCount at or past the vertex count, out is triangles unchanged. triangles and the collapse
// map hold indices below the vertex count (as the reader has checked).
void CollapseTriangles(const TSkeletalSurface& surface, const std::vector<TMDCTriangle>& triangles,
                       std::int32_t renderCount, std::vector<TMDCTriangle>& out);
