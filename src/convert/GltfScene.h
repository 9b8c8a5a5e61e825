// The scene of a glTF document evaluated: its node tree checked (one parent a node, no cycles),
// each node's translation, rotation, scale (or matrix) and morph weights at rest or at a time of
// an animation, and the world matrices that follow from them. GL-free; a hostile document fails
// with TLoadFailure naming the node or the animation.
#pragma once

#include <tiny_gltf.h>

#include <string>
#include <vector>

#include "convert/GltfDocument.h"
#include "convert/GltfMatrix.h"

// One node's local transform and morph weights.
struct TNodePose {
  TDVec3 Translation{0, 0, 0};
  std::array<double, 4> Rotation{0, 0, 0, 1};
  TDVec3 Scale{1, 1, 1};
  bool UsesMatrix = false;  // the node gives a matrix (never animated)
  TMat4 Matrix = IdentityMat4();
  std::vector<double> Weights;
};

// One channel of an animation, its keys read and checked.
enum class TChannelPath { Translation, Rotation, Scale, Weights };
enum class TInterpolation { Linear, Step, CubicSpline };
struct TGltfChannel {
  int Node = -1;
  TChannelPath Path = TChannelPath::Translation;
  TInterpolation Interpolation = TInterpolation::Linear;
  std::vector<float> Times;   // increasing
  std::vector<float> Values;  // per key Width values (three times that for a cubic spline: in-tangent, value, out-tangent)
  std::size_t Width = 0;
  // Morph weights (LINEAR or STEP) kept sparse instead: key k's non-zero weights are
  // Weights[KeyStart[k]] to Weights[KeyStart[k + 1] - 1], as (target, weight). Values is then empty.
  bool Sparse = false;
  std::vector<std::size_t> KeyStart;
  std::vector<std::pair<std::size_t, float>> Weights;
};

// An animation of the document.
struct TGltfClip {
  std::string Name;
  std::vector<TGltfChannel> Channels;
  double Start = 0.0, End = 0.0;  // its first and last key time
  std::vector<double> KeyTimes;   // every channel's key times together, sorted, each once
};

// The times a clip is sampled at: its own key times when fps is 0 and they are evenly spaced
// (the Fps then their rate), else every 1/fps seconds (fps 0: 20) from its start to its end.
struct TClipSamples {
  std::vector<double> Times;
  float Fps = 20.0f;
};

// Caps of the frames an import samples, whatever the file's keys and the rate ask for.
inline constexpr std::uint64_t kMaxImportFrames = 100000;

class TGltfScene {
 public:
  // The scene of doc (its default scene, else the first; none: every node without a parent),
  // its tree checked. Throws TLoadFailure on a node that is its own ancestor, that has two
  // parents, a child that does not exist, or a transform that is not numbers of the right count.
  TGltfScene(const tinygltf::Model& model);

  const tinygltf::Model& Model;
  std::vector<int> Parent;   // per node, -1 for a root
  std::vector<int> Order;    // the scene's nodes, parents first
  std::vector<TNodePose> Rest;  // every node's own transform and weights

  // The world matrix of every node (identity for those outside the scene) from their poses.
  void WorldMatrices(const std::vector<TNodePose>& poses, std::vector<TMat4>& world) const;
};

// Animation index of model read and checked (each sampler's input increasing and finite, its
// output of the count its path and interpolation need, a weights channel of as many values a key
// as the node's mesh has targets); budget charged for the keys.
TGltfClip ReadClip(const tinygltf::Model& model, int index, TGltfBudget& budget);

// The times to sample clip at (see TClipSamples); fails past kMaxImportFrames frames.
TClipSamples SampleTimes(const TGltfClip& clip, float fps);

// The poses with clip's channels applied at time (clamped to the keys: before the first key the
// first value, after the last the last).
void ApplyClip(const TGltfClip& clip, double time, std::vector<TNodePose>& poses);
