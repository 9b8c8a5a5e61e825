/*
 * Turns stored skeleton frames into posed bones, and posed bones into skinned vertices and tags.
 * PoseBones reads each bone's angles for legs and torso, blends them by the bone's torso weight
 * and places the bone from its parent's origin; SkinSurface and PoseTag only read the finished
 * bones, so posing must come first. Angles stay in short units, 65536 to a turn, until SinCos
 * takes them. Separately, LodVertexCount works out how many vertices a detail level keeps, and
 * CollapseTriangles rebuilds a triangle list for such a count.
 */
#include "model/SkeletalPose.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr float kShortsPerTurn = 65536.0f;

// The sine of every whole short angle, rounded once from double precision: stored angles are
// whole shorts, so a frame posed without a lerp reads its sines and cosines here.
const float* ShortSines() {
  // Built on the first call and kept on the heap, 256 KB in all.
  static const std::unique_ptr<const std::array<float, 65536>> table = [] {
    auto t = std::make_unique<std::array<float, 65536>>();
    for (std::size_t i = 0; i < t->size(); ++i) (*t)[i] = static_cast<float>(std::sin(static_cast<double>(i) * (2.0 * kPi / 65536.0)));
    return std::unique_ptr<const std::array<float, 65536>>(std::move(t));
  }();
  return table->data();
}

// Sine and cosine of an angle in short units.
inline void SinCos(float s, float& sine, float& cosine) {
  const float whole = std::floor(s);
  // The bound keeps the integer conversion in range and turns away infinity; NaN already fails the
  // equality.
  if (whole == s && std::fabs(s) < 1.0e7f) {
    // The mask wraps negative angles and further turns: -16384 becomes 49152, three quarters of a
    // turn, whose sine is -1.
    const auto i = static_cast<std::uint32_t>(static_cast<std::int64_t>(whole)) & 0xFFFFu;
    const float* t = ShortSines();
    sine = t[i];
    // The cosine is the sine a quarter turn on: for angle 0 it reads entry 16384, which is 1.
    cosine = t[(i + 16384u) & 0xFFFFu];
    return;
  }
  const double radians = static_cast<double>(s) * (2.0 * kPi / 65536.0);
  sine = static_cast<float>(std::sin(radians));
  cosine = static_cast<float>(std::cos(radians));
}

// The unit vector of a pitch and yaw: both 0 give (1, 0, 0), and a positive pitch points down, so
// a pitch of 16384 gives z = -1.
inline TVec3 Direction(float pitch, float yaw) {
  float sp, cp, sy, cy;
  SinCos(pitch, sp, cp);
  SinCos(yaw, sy, cy);
  return TVec3{cp * cy, cp * sy, -sp};
}

// The difference b - a of two angles in short units, wrapped into -32768 to 32768.
inline float Shorter(float a, float b) {
  float d = b - a;
  // From 60000 to 1000 the plain difference is -59000; the floor gives -1, which adds one turn and
  // leaves 6536, the short way round.
  d -= kShortsPerTurn * std::floor((d + 32768.0f) / kShortsPerTurn);
  return d;
}

inline TVec3 Normalised(TVec3 v) {
  const float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  // A zero vector is returned as it is, since dividing by its length would give NaN. Mixing two
  // opposite directions halfway can produce one.
  if (len > 0.0f) v = TVec3{v.x / len, v.y / len, v.z / len};
  return v;
}

inline TVec3 Mix(const TVec3& a, const TVec3& b, float t) {
  return TVec3{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z)};
}

// One bone of one pick: its three angles and its offset direction.
struct TBoneInput {
  float Angles[3];
  TVec3 Dir;
};

// The skeleton needs at least one frame; otherwise the upper bound would lie below the lower.
std::int32_t ClampFrame(const TSkeleton& sk, std::int32_t f) { return std::clamp(f, 0, sk.NumFrames - 1); }

// Reads the frames from and to, which must already be clamped, and takes only the skeleton and
// lerp from pick.
TBoneInput PickBone(const TSkeletalFramePick& pick, std::int32_t from, std::int32_t to, std::size_t b) {
  const auto bone = static_cast<std::int32_t>(b);
  const TCompressedBone a = pick.Skeleton->BoneFrame(from, bone);
  TBoneInput in;
  // Besides saving the second read, this keeps the angles whole, so that SinCos can use its table.
  if (pick.Lerp == 0.0f || from == to) {
    for (int k = 0; k < 3; ++k) in.Angles[k] = a.Angles[k];
    in.Dir = Direction(a.OfsAngles[0], a.OfsAngles[1]);
    return in;
  }
  const TCompressedBone c = pick.Skeleton->BoneFrame(to, bone);
  for (int k = 0; k < 3; ++k) in.Angles[k] = a.Angles[k] + pick.Lerp * Shorter(a.Angles[k], c.Angles[k]);
  // The mix of two unit vectors is shorter than 1, about 0.71 halfway between two at right angles.
  // Without normalising, the bone would be drawn in towards its parent.
  in.Dir = Normalised(Mix(Direction(a.OfsAngles[0], a.OfsAngles[1]), Direction(c.OfsAngles[0], c.OfsAngles[1]), pick.Lerp));
  return in;
}

inline TVec3 Apply(const TVec3 rows[3], const TVec3& v) {
  return TVec3{rows[0].x * v.x + rows[0].y * v.y + rows[0].z * v.z, rows[1].x * v.x + rows[1].y * v.y + rows[1].z * v.z,
               rows[2].x * v.x + rows[2].y * v.y + rows[2].z * v.z};
}

}  // namespace

void AnglesToRows(const float a[3], TVec3 rows[3]) {
  float sp, cp, sy, cy, sr, cr;
  SinCos(a[0], sp, cp);
  SinCos(a[1], sy, cy);
  SinCos(a[2], sr, cr);
  RowsFromSinCos(sp, cp, sy, cy, sr, cr, rows);
}

void ShortSinCos(std::int16_t s, float& sine, float& cosine) { SinCos(static_cast<float>(s), sine, cosine); }

void PoseBones(const TSkeletalFramePick& legs, const TSkeletalFramePick& torso, std::vector<TBonePose>& bones) {
  if (legs.Skeleton == nullptr) return;
  const TSkeleton& sk = *legs.Skeleton;
  const std::size_t nb = static_cast<std::size_t>(sk.NumBones);
  // The legs' skeleton sets the number of bones, their order, parents and distances; the torso
  // supplies only angles and directions.
  bones.resize(nb);
  const std::int32_t lf = ClampFrame(sk, legs.From), lt = ClampFrame(sk, legs.To);
  const TSkeleton* tsk = torso.Skeleton != nullptr ? torso.Skeleton : legs.Skeleton;
  const TSkeletalFramePick torsoPick{tsk, torso.Skeleton != nullptr ? torso.From : legs.From,
                                     torso.Skeleton != nullptr ? torso.To : legs.To,
                                     torso.Skeleton != nullptr ? torso.Lerp : legs.Lerp};
  const std::int32_t tf = ClampFrame(*tsk, torsoPick.From), tt = ClampFrame(*tsk, torsoPick.To);
  const std::size_t torsoBones = static_cast<std::size_t>(tsk->NumBones);

  // Compares clamped frames, so two different requests past the end of the same skeleton also
  // count as equal.
  const bool sameHalves = tsk == &sk && tf == lf && tt == lt && torsoPick.Lerp == legs.Lerp;
  const TSkeletalFrame& fa = sk.Frames[static_cast<std::size_t>(lf)];
  const TSkeletalFrame& fb = sk.Frames[static_cast<std::size_t>(lt)];
  // The root's place comes from the legs alone, whatever the torso plays.
  const TVec3 rootOrigin = legs.Lerp == 0.0f ? fa.ParentOffset : Mix(fa.ParentOffset, fb.ParentOffset, legs.Lerp);

  // Order must list a parent before its children, because a child reads its parent's finished
  // origin from bones.
  for (const std::int32_t bi : sk.Order) {
    const auto b = static_cast<std::size_t>(bi);
    const TSkeletalBone& info = sk.Bones[b];
    const float w = info.TorsoWeight;
    TBoneInput in = PickBone(TSkeletalFramePick{&sk, lf, lt, legs.Lerp}, lf, lt, b);
    // Both halves on the same frames (the usual case) blend a bone with itself: nothing to do.
    if (w != 0.0f && b < torsoBones && !sameHalves) {
      const TBoneInput t = PickBone(torsoPick, tf, tt, b);
      // Full weight takes the torso's values unchanged, without the rounding of a blend.
      if (w == 1.0f) {
        in = t;
      } else {
        // The legs' angle moves the short way towards the torso's: from 60000 towards 1000 with
        // weight 0.25 it becomes 61634.
        for (int k = 0; k < 3; ++k) in.Angles[k] += w * Shorter(in.Angles[k], t.Angles[k]);
        in.Dir = Normalised(Mix(in.Dir, t.Dir, w));
      }
    }
    TBonePose& pose = bones[b];
    AnglesToRows(in.Angles, pose.Rows);
    if (info.Parent < 0) {
      pose.Origin = rootOrigin;
    } else {
      const TVec3& p = bones[static_cast<std::size_t>(info.Parent)].Origin;
      const float d = info.ParentDist;
      pose.Origin = TVec3{p.x + d * in.Dir.x, p.y + d * in.Dir.y, p.z + d * in.Dir.z};
    }
  }
}

// Each position is the weighted sum of where its bones carry the vertex. The weights are used as
// they stand, not rescaled to a sum of 1, and bones must reach past the highest bone the weights
// name.
void SkinSurface(const TSkeletalSurface& surface, const std::vector<TBonePose>& bones, std::uint32_t count,
                 TMDCVertex* out) {
  // Vertices of out beyond the surface's own are not written.
  const std::uint32_t n = std::min<std::uint32_t>(count, static_cast<std::uint32_t>(surface.Vertices.size()));
  const TBoneWeight* weights = surface.Weights.data();
  const TBonePose* pose = bones.data();
  for (std::uint32_t v = 0; v < n; ++v) {
    const TSkeletalVertex& vert = surface.Vertices[v];
    const TBoneWeight* w = weights + vert.FirstWeight;
    const TBoneWeight* end = w + vert.NumWeights;
    float x = 0.0f, y = 0.0f, z = 0.0f;
    for (; w != end; ++w) {
      const TBonePose& b = pose[w->Bone];
      const TVec3& o = w->Offset;
      x += w->Weight * (b.Rows[0].x * o.x + b.Rows[0].y * o.y + b.Rows[0].z * o.z + b.Origin.x);
      y += w->Weight * (b.Rows[1].x * o.x + b.Rows[1].y * o.y + b.Rows[1].z * o.z + b.Origin.y);
      z += w->Weight * (b.Rows[2].x * o.x + b.Rows[2].y * o.y + b.Rows[2].z * o.z + b.Origin.z);
    }
    out[v].Position = TVec3{x, y, z};
    // The normal follows the first weight's bone only, so a vertex needs at least one weight. It
    // is turned but not moved, and unlike the position it changes axes below.
    const TVec3 nm = Apply(pose[weights[vert.FirstWeight].Bone].Rows, vert.Normal);
    out[v].Normal = TVec3{nm.x, nm.z, -nm.y};  // file axes to view axes
  }
}

TMDCTag PoseTag(const TSkeletalTag& tag, bool tagIsBone, const std::vector<TBonePose>& bones) {
  const TBonePose& b = bones[static_cast<std::size_t>(tag.Bone)];
  TMDCTag out{};
  if (tagIsBone) {
    out.Origin = b.Origin;
    for (int r = 0; r < 3; ++r) out.Axis[r] = b.Rows[r];
    return out;
  }
  const TVec3 o = Apply(b.Rows, tag.Offset);
  out.Origin = TVec3{o.x + b.Origin.x, o.y + b.Origin.y, o.z + b.Origin.z};
  // Axes are directions, so they are turned by the bone without adding its origin.
  for (int r = 0; r < 3; ++r) out.Axis[r] = Apply(b.Rows, tag.Axis[r]);
  return out;
}

std::int32_t LodVertexCount(std::int32_t numVerts, std::int32_t minLod, float detail) {
  if (numVerts <= 0) return 0;
  // Written as a negation so that NaN also becomes 0.
  if (!(detail >= 0.0f)) detail = 0.0f;
  if (detail > 1.0f) detail = 1.0f;
  auto count = static_cast<std::int32_t>(static_cast<float>(numVerts) * detail);
  // The product is rounded down, then raised to minLod: 100 vertices at detail 0.25 give 25, or 40
  // with a minLod of 40. The final clamp stops a minLod above numVerts.
  count = std::max(count, minLod);
  return std::clamp(count, 0, numVerts);
}

void CollapseTriangles(const TSkeletalSurface& surface, const std::vector<TMDCTriangle>& triangles,
                       std::int32_t renderCount, std::vector<TMDCTriangle>& out) {
  const auto n = static_cast<std::int32_t>(surface.CollapseMap.size());
  if (renderCount >= n) {
    out = triangles;
    return;
  }
  renderCount = std::max(renderCount, 0);
  std::vector<std::int32_t> collapse(static_cast<std::size_t>(n));
  for (std::int32_t j = 0; j < n; ++j) collapse[static_cast<std::size_t>(j)] = j;
  // Going upwards resolves chains in one pass, provided the map points to lower vertices: with
  // renderCount 3, if 3 maps to 1 and 4 maps to 3, both end at 1.
  for (std::int32_t j = renderCount; j < n; ++j) {
    collapse[static_cast<std::size_t>(j)] = collapse[static_cast<std::size_t>(surface.CollapseMap[static_cast<std::size_t>(j)])];
  }
  // Since out is emptied before triangles is read, the two must be different lists here.
  out.clear();
  for (const TMDCTriangle& t : triangles) {
    TMDCTriangle c;
    for (int k = 0; k < 3; ++k) c.Indices[k] = collapse[static_cast<std::size_t>(t.Indices[k])];
    // Two corners that fell on the same vertex leave no area, so the triangle is dropped.
    if (c.Indices[0] == c.Indices[1] || c.Indices[1] == c.Indices[2] || c.Indices[0] == c.Indices[2]) continue;
    out.push_back(c);
  }
}
