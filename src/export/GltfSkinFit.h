// How a skeletal mesh fits glTF's skinning. glTF gives each vertex one bind position and at most
// four joints (JOINTS_0, WEIGHTS_0) that carry it along linearly; the game gives each weight of a
// vertex its own offset in its bone's space, and those offsets do not agree on one position in
// any frame. So the export binds the mesh in the frame where a vertex's per-weight positions lie
// closest together (FindBindFrame), and measures how far linear blend skinning from that frame
// then departs from the game's own pose (TSkinDeviationMeter). GL-free; pure functions of their
// arguments, safe on any loaded mesh and skeleton (bone indices below the skeleton's bones, as
// pairing has checked; non-finite values are passed over).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/SkeletalModel.h"

// A vertex's joints and weights as glTF takes them: its weights of the same bone added together,
// the four largest kept (ties: the earlier weight), renormalised to sum 1. Weights not above 0 or
// not finite are left out; a vertex left without any weight gets its first weight's bone (or bone
// 0) with weight 1. Unused places hold joint 0 and weight 0. Cut tells whether weights above 0
// were dropped (more than four bones).
inline constexpr std::size_t kGltfJointsPerVertex = 4;
struct TGltfVertexWeights {
  std::uint16_t Joints[kGltfJointsPerVertex] = {0, 0, 0, 0};
  float Weights[kGltfJointsPerVertex] = {0.0f, 0.0f, 0.0f, 0.0f};
  bool Cut = false;
};
TGltfVertexWeights GltfVertexWeights(const TSkeletalSurface& surface, const TSkeletalVertex& vertex);

// The frame to bind in and how well it fits.
struct TSkinBindFit {
  std::int32_t Frame = 0;        // a frame of the skeleton
  double Cost = 0.0;             // sum over vertices of the weighted squared distances of the per-weight positions from their blend
  float MaxSpread = 0.0f;        // in that frame, the largest distance between two per-weight positions of one vertex
  std::uint32_t FramesTried = 0; // how many frames were posed
};

// At most this many frames are sampled evenly over the skeleton's frames; the neighbours of the
// best sample (up to one sampling step either side) are then sampled the same way, round after
// round, until they are next to each other.
inline constexpr std::uint32_t kBindFrameSamples = 256;

// The frame of skeleton (at least one frame) in which mesh's vertices' per-weight positions
// (M offset + origin of each weight's bone) lie closest to their weighted blend, summed over every
// vertex: sampled (kBindFrameSamples) and refined around the best sample, coarse to fine. Up to
// 32 768 frames (every real skeleton) that is the samples and then every frame within a step of
// the best, step = ceil(frames / kBindFrameSamples); beyond, each round poses at most
// kBindFrameSamples frames and narrows the window some 128-fold, so a skeleton of 4 M frames is
// posed about 3 * kBindFrameSamples times, not 16 384: the cost follows the mesh, not the
// frames. A mesh of single-weight vertices fits every frame: frame 0. Ties keep the earlier frame.
TSkinBindFit FindBindFrame(const TSkeletalMesh& mesh, const TSkeleton& skeleton);

// The largest distance between two per-weight positions of one vertex of mesh on bones.
float MaxWeightSpread(const TSkeletalMesh& mesh, const std::vector<TBonePose>& bones);

// How far linear blend skinning departs from the game's pose, in game units.
struct TSkinDeviation {
  float Max = 0.0f;            // the farthest any vertex lies off in any frame measured
  float P99 = 0.0f;            // 99 % of the vertices stay within this in every frame measured
  std::uint32_t Frames = 0;    // frames measured
  std::uint32_t Vertices = 0;  // vertices measured
};

// Measures frames one by one against a bind pose: per vertex the bind position is the game's
// pose in the bind frame, carried by its glTF joints and weights (GltfVertexWeights) as glTF
// skins it, sum of w (M_f M_bind^T (p - t_bind) + t_f), and compared with the game's sum of
// w (M_f offset + t_f). Keeps each vertex's largest distance.
class TSkinDeviationMeter {
 public:
  // bindBones: the skeleton posed in the bind frame (every bone the mesh names).
  TSkinDeviationMeter(const TSkeletalMesh& mesh, const std::vector<TBonePose>& bindBones);
  // One frame: the skeleton posed (as many bones as the bind pose).
  void AddFrame(const std::vector<TBonePose>& bones);
  TSkinDeviation Result() const;

 private:
  struct TVertex {
    TGltfVertexWeights Gltf;
    TVec3 Bind;
    std::uint32_t Surface, Index;
  };
  const TSkeletalMesh& Mesh;
  std::vector<TBonePose> BindBones;
  std::vector<TVertex> Vertices;
  std::vector<float> Worst;  // per vertex
  std::uint32_t Frames = 0;
};
