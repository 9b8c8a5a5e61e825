#include "export/GltfSkinFit.h"

#include <algorithm>
#include <cmath>

#include "model/SkeletalPose.h"

namespace {

inline TVec3 Apply(const TVec3 rows[3], const TVec3& v) {
  return TVec3{rows[0].x * v.x + rows[0].y * v.y + rows[0].z * v.z, rows[1].x * v.x + rows[1].y * v.y + rows[1].z * v.z,
               rows[2].x * v.x + rows[2].y * v.y + rows[2].z * v.z};
}

// M^T v: back from model space into the bone's (M is a rotation).
inline TVec3 ApplyTransposed(const TVec3 rows[3], const TVec3& v) {
  return TVec3{rows[0].x * v.x + rows[1].x * v.y + rows[2].x * v.z, rows[0].y * v.x + rows[1].y * v.y + rows[2].y * v.z,
               rows[0].z * v.x + rows[1].z * v.y + rows[2].z * v.z};
}

inline double Distance2(const TVec3& a, const TVec3& b) {
  const double dx = double{a.x} - b.x, dy = double{a.y} - b.y, dz = double{a.z} - b.z;
  return dx * dx + dy * dy + dz * dz;
}

// NaN already fails the comparison; isfinite is there for +infinity, which would turn the
// normalised weights into NaN.
inline bool Usable(float w) { return std::isfinite(w) && w > 0.0f; }

// The position of one weight: M offset + origin of its bone.
inline TVec3 WeightPosition(const TBoneWeight& w, const std::vector<TBonePose>& bones) {
  // The index is unchecked: callers must test BoneFits first, since a negative Bone becomes a huge
  // index here.
  const TBonePose& b = bones[static_cast<std::size_t>(w.Bone)];
  const TVec3 p = Apply(b.Rows, w.Offset);
  return TVec3{p.x + b.Origin.x, p.y + b.Origin.y, p.z + b.Origin.z};
}

inline bool BoneFits(const TBoneWeight& w, const std::vector<TBonePose>& bones) {
  return w.Bone >= 0 && static_cast<std::size_t>(w.Bone) < bones.size();
}

// The game's pose of a vertex: the weighted sum of its weights' positions, as SkinSurface makes it.
TVec3 GamePosition(const TSkeletalSurface& s, const TSkeletalVertex& v, const std::vector<TBonePose>& bones) {
  // Weights count as stored, neither filtered nor renormalised, and a skipped bone's share is not
  // handed to the others: 0.5 and 0.4 at x = 10 give x = 9.
  TVec3 p{};
  for (std::uint32_t k = 0; k < v.NumWeights; ++k) {
    const TBoneWeight& w = s.Weights[v.FirstWeight + k];
    if (!BoneFits(w, bones)) continue;
    const TVec3 q = WeightPosition(w, bones);
    p = TVec3{p.x + w.Weight * q.x, p.y + w.Weight * q.y, p.z + w.Weight * q.z};
  }
  return p;
}

// The fit of one frame: the weighted squared distances of every vertex's per-weight positions
// from their blend, summed.
double FrameCost(const TSkeletalMesh& mesh, const std::vector<TBonePose>& bones) {
  double cost = 0.0;
  for (const TSkeletalSurface& s : mesh.Surfaces) {
    for (const TSkeletalVertex& v : s.Vertices) {
      if (v.NumWeights < 2) continue;
      const TVec3 blend = GamePosition(s, v, bones);
      for (std::uint32_t k = 0; k < v.NumWeights; ++k) {
        const TBoneWeight& w = s.Weights[v.FirstWeight + k];
        if (!BoneFits(w, bones) || !Usable(w.Weight)) continue;
        const double d = w.Weight * Distance2(WeightPosition(w, bones), blend);
        // A NaN in the sum would make FindBindFrame's comparisons false, so a first frame costing
        // NaN could never be replaced.
        if (std::isfinite(d)) cost += d;
      }
    }
  }
  return cost;
}

void PoseFrame(const TSkeleton& sk, std::int32_t f, std::vector<TBonePose>& bones) {
  const TSkeletalFramePick pick{&sk, f, f, 0.0f};
  PoseBones(pick, pick, bones);
}

}  // namespace

TGltfVertexWeights GltfVertexWeights(const TSkeletalSurface& surface, const TSkeletalVertex& vertex) {
  // Each bone once with its weights summed, in the order first named.
  std::int32_t bones[kMaxBoneWeights];
  float sums[kMaxBoneWeights];
  std::size_t n = 0;
  // The cap keeps bones, sums and order in bounds, as each weight adds at most one entry.
  const std::uint32_t count = std::min<std::uint32_t>(vertex.NumWeights, kMaxBoneWeights);
  for (std::uint32_t k = 0; k < count; ++k) {
    const TBoneWeight& w = surface.Weights[vertex.FirstWeight + k];
    // Joints are 16 bits wide, so a larger bone number would be truncated to another joint.
    if (!Usable(w.Weight) || w.Bone < 0 || w.Bone > 0xFFFF) continue;
    std::size_t i = 0;
    while (i < n && bones[i] != w.Bone) ++i;
    if (i == n) {
      bones[n] = w.Bone;
      sums[n++] = 0.0f;
    }
    sums[i] += w.Weight;
  }
  // The largest first; stable, so equal weights keep their order.
  std::size_t order[kMaxBoneWeights];
  for (std::size_t i = 0; i < n; ++i) order[i] = i;
  // Sorts indices rather than sums, so bones and sums stay paired. Bone 7 with 0.2, bone 3 with
  // 0.5 and bone 7 with 0.4 sum to 0.6 and 0.5, so bone 7 leads.
  std::stable_sort(order, order + n, [&sums](std::size_t a, std::size_t b) { return sums[a] > sums[b]; });
  TGltfVertexWeights out;
  const std::size_t kept = std::min(n, kGltfJointsPerVertex);
  // Counts distinct bones after merging: six weights on three bones cut nothing.
  out.Cut = n > kGltfJointsPerVertex;
  double total = 0.0;
  // Only the kept weights enter the total, so what a cut drops is spread over them in proportion.
  for (std::size_t i = 0; i < kept; ++i) total += sums[order[i]];
  if (kept == 0 || !(total > 0.0) || !std::isfinite(total)) {
    const std::int32_t first = vertex.NumWeights > 0 ? surface.Weights[vertex.FirstWeight].Bone : 0;
    out.Joints[0] = static_cast<std::uint16_t>(std::clamp(first, 0, 0xFFFF));
    out.Weights[0] = 1.0f;
    return out;
  }
  float sum = 0.0f;
  for (std::size_t i = 0; i < kept; ++i) {
    out.Joints[i] = static_cast<std::uint16_t>(bones[order[i]]);
    out.Weights[i] = static_cast<float>(sums[order[i]] / total);
    sum += out.Weights[i];
  }
  // The rounding left over goes to the largest, so that the four sum to 1 as closely as floats can.
  out.Weights[0] += 1.0f - sum;
  return out;
}

// Unlike FrameCost, this also counts weights of zero or below, so the spread can include positions
// the cost ignored.
float MaxWeightSpread(const TSkeletalMesh& mesh, const std::vector<TBonePose>& bones) {
  double worst = 0.0;
  for (const TSkeletalSurface& s : mesh.Surfaces) {
    for (const TSkeletalVertex& v : s.Vertices) {
      for (std::uint32_t a = 0; a < v.NumWeights; ++a) {
        const TBoneWeight& wa = s.Weights[v.FirstWeight + a];
        if (!BoneFits(wa, bones)) continue;
        const TVec3 pa = WeightPosition(wa, bones);
        for (std::uint32_t b = a + 1; b < v.NumWeights; ++b) {
          const TBoneWeight& wb = s.Weights[v.FirstWeight + b];
          if (!BoneFits(wb, bones)) continue;
          const double d = Distance2(pa, WeightPosition(wb, bones));
          if (std::isfinite(d)) worst = std::max(worst, d);
        }
      }
    }
  }
  return static_cast<float>(std::sqrt(worst));
}

TSkinBindFit FindBindFrame(const TSkeletalMesh& mesh, const TSkeleton& skeleton) {
  TSkinBindFit fit;
  const std::int32_t frames = skeleton.NumFrames;
  if (frames <= 0) return fit;
  bool multi = false;
  for (const TSkeletalSurface& s : mesh.Surfaces)
    for (const TSkeletalVertex& v : s.Vertices) multi = multi || v.NumWeights > 1;
  std::vector<TBonePose> bones;
  double best = 0.0;
  bool found = false;
  auto tryFrame = [&](std::int32_t f) {
    PoseFrame(skeleton, f, bones);
    ++fit.FramesTried;
    const double cost = FrameCost(mesh, bones);
    if (!found || cost < best || (cost == best && f < fit.Frame)) {
      best = cost;
      fit.Frame = f;
      found = true;
    }
  };
  if (multi) {
    // Coarse to fine: the frames sampled at step, then the frames within one step of the best
    // sampled the same way, and so on until a step of one frame. A window of up to
    // kBindFrameSamples frames is tried whole in one round, as every real skeleton's is.
    std::int64_t from = 0, to = frames - 1;
    std::int64_t step = (to - from + kBindFrameSamples) / kBindFrameSamples;
    std::int32_t tried = -1;  // the best frame of the last round, not tried again
    while (true) {
      for (std::int64_t f = from; f <= to; f += step)
        if (f != tried) tryFrame(static_cast<std::int32_t>(f));
      if (step == 1) break;
      tried = fit.Frame;
      from = std::max<std::int64_t>(0, tried - step + 1);
      to = std::min<std::int64_t>(frames - 1, tried + step - 1);
      step = (to - from + kBindFrameSamples) / kBindFrameSamples;
    }
  } else {
    tryFrame(0);
  }
  fit.Cost = best;
  PoseFrame(skeleton, fit.Frame, bones);
  fit.MaxSpread = MaxWeightSpread(mesh, bones);
  return fit;
}

// The mesh is held by reference and must outlive the meter with its surfaces and vertices
// unchanged, since the stored indices lead back into it; the bind bones are copied.
TSkinDeviationMeter::TSkinDeviationMeter(const TSkeletalMesh& mesh, const std::vector<TBonePose>& bindBones)
    : Mesh(mesh), BindBones(bindBones) {
  for (std::size_t si = 0; si < mesh.Surfaces.size(); ++si) {
    const TSkeletalSurface& s = mesh.Surfaces[si];
    for (std::size_t vi = 0; vi < s.Vertices.size(); ++vi) {
      const TSkeletalVertex& v = s.Vertices[vi];
      Vertices.push_back(TVertex{GltfVertexWeights(s, v), GamePosition(s, v, bindBones), static_cast<std::uint32_t>(si),
                                 static_cast<std::uint32_t>(vi)});
    }
  }
  Worst.assign(Vertices.size(), 0.0f);
}

void TSkinDeviationMeter::AddFrame(const std::vector<TBonePose>& bones) {
  ++Frames;
  for (std::size_t i = 0; i < Vertices.size(); ++i) {
    const TVertex& v = Vertices[i];
    const TSkeletalSurface& s = Mesh.Surfaces[v.Surface];
    const TVec3 game = GamePosition(s, s.Vertices[v.Index], bones);
    TVec3 skinned{};
    for (std::size_t k = 0; k < kGltfJointsPerVertex; ++k) {
      const float w = v.Gltf.Weights[k];
      const std::size_t j = v.Gltf.Joints[k];
      if (w == 0.0f || j >= bones.size() || j >= BindBones.size()) continue;
      const TBonePose& b0 = BindBones[j];
      const TBonePose& b = bones[j];
      // Undoes the bind pose before the frame's is applied: with unturned bones, a bind position
      // of x = 12 on a bone at 10 is local 2, and lands at 17 once the bone is at 15.
      const TVec3 local = ApplyTransposed(b0.Rows, TVec3{v.Bind.x - b0.Origin.x, v.Bind.y - b0.Origin.y, v.Bind.z - b0.Origin.z});
      const TVec3 q = Apply(b.Rows, local);
      skinned = TVec3{skinned.x + w * (q.x + b.Origin.x), skinned.y + w * (q.y + b.Origin.y), skinned.z + w * (q.z + b.Origin.z)};
    }
    const double d = std::sqrt(Distance2(game, skinned));
    if (std::isfinite(d)) Worst[i] = std::max(Worst[i], static_cast<float>(d));
  }
}

TSkinDeviation TSkinDeviationMeter::Result() const {
  TSkinDeviation out;
  out.Frames = Frames;
  out.Vertices = static_cast<std::uint32_t>(Worst.size());
  if (Worst.empty()) return out;
  // A copy is sorted because Worst shares its order with Vertices and more frames may follow.
  std::vector<float> sorted = Worst;
  std::sort(sorted.begin(), sorted.end());
  out.Max = sorted.back();
  // The value 99 % of the vertices stay within (at or below).
  const std::size_t at = static_cast<std::size_t>(std::ceil(0.99 * static_cast<double>(sorted.size()))) - 1;
  // With 150 vertices ceil(148.5) - 1 = 148, which leaves one value above; a single vertex gives
  // index 0.
  out.P99 = sorted[std::min(at, sorted.size() - 1)];
  return out;
}
