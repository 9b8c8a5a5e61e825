/*
 * Places skinned vertices for any pose of the joints. TSkinPoser flattens all surfaces into one
 * list of weights with their offsets resolved once, and Pose then blends that list for each key.
 * Scale is not applied in any of these functions.
 */
#include "convert/SkinPosing.h"

TVec3 PoseTurn(const TConvertPose& pose, const TVec3& v) {
  const auto& r = pose.Rows;
  return TVec3{r[0].x * v.x + r[0].y * v.y + r[0].z * v.z, r[1].x * v.x + r[1].y * v.y + r[1].z * v.z,
               r[2].x * v.x + r[2].y * v.y + r[2].z * v.z};
}

TVec3 PoseApply(const TConvertPose& pose, const TVec3& v) {
  const TVec3 t = PoseTurn(pose, v);
  return TVec3{t.x + pose.Origin.x, t.y + pose.Origin.y, t.z + pose.Origin.z};
}

// Takes off the origin, then multiplies by the transposed rows, which undoes PoseApply only when
// the rows are orthonormal. With identity rows and origin (10, 0, 0), the point (12, 3, 0) gives
// (2, 3, 0).
TVec3 PoseInverseApply(const TConvertPose& pose, const TVec3& p) {
  const auto& r = pose.Rows;
  const TVec3 d{p.x - pose.Origin.x, p.y - pose.Origin.y, p.z - pose.Origin.z};
  return TVec3{r[0].x * d.x + r[1].x * d.y + r[2].x * d.z, r[0].y * d.x + r[1].y * d.y + r[2].y * d.z,
               r[0].z * d.x + r[1].z * d.y + r[2].z * d.z};
}

// A derived offset makes the joint's bind pose put the vertex back at Position. The joint must be
// valid by then; the constructor tests it before calling.
TVec3 WeightOffset(const TConvertSkin& skin, const TConvertSkinVertex& v, std::size_t k) {
  if (k < v.Offsets.size()) return v.Offsets[k];
  return PoseInverseApply(skin.Joints[static_cast<std::size_t>(v.Weights[k].Joint)].Bind, v.Position);
}

TSkinPoser::TSkinPoser(const TConvertSkin& skin) {
  Starts.push_back(0);
  // The leading 0 lets vertex v own the weights from WeightStart[v] up to WeightStart[v + 1]:
  // counts 2, 0, 3 give 0, 2, 2, 5.
  WeightStart.push_back(0);
  for (const TConvertSkinSurface& s : skin.Surfaces) {
    for (const TConvertSkinVertex& v : s.Vertices) {
      for (std::size_t k = 0; k < v.Weights.size(); ++k) {
        const TConvertWeight& w = v.Weights[k];
        if (w.Joint < 0 || static_cast<std::size_t>(w.Joint) >= skin.Joints.size()) continue;
        Weights.push_back(TWeight{static_cast<std::size_t>(w.Joint), w.Weight, WeightOffset(skin, v, k)});
      }
      WeightStart.push_back(Weights.size());
    }
    Starts.push_back(Starts.back() + s.Vertices.size());
  }
}

void TSkinPoser::Pose(const std::vector<TConvertPose>& key, std::vector<TVec3>& out) const {
  out.assign(Count(), TVec3{});
  for (std::size_t v = 0; v + 1 < WeightStart.size(); ++v) {
    double x = 0.0, y = 0.0, z = 0.0;
    for (std::size_t k = WeightStart[v]; k < WeightStart[v + 1]; ++k) {
      const TWeight& w = Weights[k];
      // A joint the key doesn't pose adds nothing, and the remaining weights are not scaled up to
      // make good.
      if (w.Joint >= key.size()) continue;
      const TVec3 p = PoseApply(key[w.Joint], w.Offset);
      x += static_cast<double>(w.Weight) * p.x;
      y += static_cast<double>(w.Weight) * p.y;
      z += static_cast<double>(w.Weight) * p.z;
    }
    out[v] = TVec3{static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
  }
}
