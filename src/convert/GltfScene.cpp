/*
 * Builds the node tree of a glTF scene and plays its animations on it. The constructor checks the
 * tree, lists the scene's nodes parents first and takes down every node's rest pose. ReadClip
 * turns an animation into checked channels, and SampleTimes picks the moments to evaluate. For
 * each moment a caller copies the rest poses, lets ApplyClip overwrite what the channels drive,
 * and hands the result to WorldMatrices. Poses and matrices are indexed by node number throughout,
 * and bad data ends the work through FailLoad.
 */
#include "convert/GltfScene.h"

#include <algorithm>
#include <cmath>

#include "convert/GltfAccessors.h"
#include "formats/ReadBudget.h"

namespace {

std::string NodeName(const tinygltf::Model& model, int node) {
  const std::string& name = model.nodes[static_cast<std::size_t>(node)].name;
  return "node " + std::to_string(node) + (name.empty() ? std::string() : " '" + name + "'");
}

bool AllFinite(const std::vector<double>& v) {
  return std::all_of(v.begin(), v.end(), [](double x) { return std::isfinite(x); });
}

// A quaternion too short or not finite has no direction and becomes the identity rotation, not a
// division by nearly zero.
std::array<double, 4> UnitQuaternion(std::array<double, 4> q) {
  const double length = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
  if (!(length > 1e-12) || !std::isfinite(length)) return {0, 0, 0, 1};
  for (double& c : q) c /= length;
  return q;
}

// An empty vector means the file does not give that property, and the pose then keeps its default.
// A property that is given must have the exact length and finite values, which the indexing and
// the matrix copy below rely on.
TNodePose RestPose(const tinygltf::Model& model, int index) {
  const tinygltf::Node& n = model.nodes[static_cast<std::size_t>(index)];
  auto check = [&](const std::vector<double>& v, std::size_t size, const char* what) {
    if (!v.empty() && (v.size() != size || !AllFinite(v)))
      FailLoad(NodeName(model, index) + ": its " + what + " is not " + std::to_string(size) + " finite numbers");
  };
  check(n.translation, 3, "translation");
  check(n.rotation, 4, "rotation");
  check(n.scale, 3, "scale");
  check(n.matrix, 16, "matrix");
  if (!AllFinite(n.weights)) FailLoad(NodeName(model, index) + ": its weights are not finite");
  TNodePose pose;
  if (!n.translation.empty()) pose.Translation = {n.translation[0], n.translation[1], n.translation[2]};
  // MatrixFromTrs needs a unit quaternion, while the file may hold a slightly rounded one.
  if (!n.rotation.empty()) pose.Rotation = UnitQuaternion({n.rotation[0], n.rotation[1], n.rotation[2], n.rotation[3]});
  if (!n.scale.empty()) pose.Scale = {n.scale[0], n.scale[1], n.scale[2]};
  if (!n.matrix.empty()) {
    pose.UsesMatrix = true;
    std::copy(n.matrix.begin(), n.matrix.end(), pose.Matrix.begin());
  }
  pose.Weights = n.weights;
  // Weights on the node take precedence; the mesh's own are the default, as glTF lays down.
  if (pose.Weights.empty() && n.mesh >= 0 && static_cast<std::size_t>(n.mesh) < model.meshes.size()) {
    pose.Weights = model.meshes[static_cast<std::size_t>(n.mesh)].weights;
    if (!AllFinite(pose.Weights)) FailLoad("mesh " + std::to_string(n.mesh) + ": its weights are not finite");
  }
  return pose;
}

// The morph targets of the node's mesh (those of its first primitive), 0 without a mesh.
std::size_t TargetsOf(const tinygltf::Model& model, int node) {
  // The first primitive can stand for the mesh because glTF requires all of a mesh's primitives to
  // have the same number of targets.
  const int mesh = model.nodes[static_cast<std::size_t>(node)].mesh;
  if (mesh < 0 || static_cast<std::size_t>(mesh) >= model.meshes.size()) return 0;
  const auto& primitives = model.meshes[static_cast<std::size_t>(mesh)].primitives;
  return primitives.empty() ? 0 : primitives[0].targets.size();
}

// A node given as a matrix ignores translation, rotation and scale, which is why ReadClip drops
// channels that drive such a node.
TMat4 LocalMatrix(const TNodePose& p) {
  return p.UsesMatrix ? p.Matrix : MatrixFromTrs(p.Translation, p.Rotation, p.Scale);
}

// The spherical interpolation of unit quaternions a and b at u, the short way round.
std::array<double, 4> Slerp(std::array<double, 4> a, std::array<double, 4> b, double u) {
  a = UnitQuaternion(a);
  b = UnitQuaternion(b);
  double d = a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3];
  // q and -q are the same rotation; turning b's sign when the dot product is negative picks the
  // shorter arc.
  if (d < 0.0) {
    d = -d;
    for (double& c : b) c = -c;
  }
  double wa = 1.0 - u, wb = u;
  // For nearly equal quaternions sin(theta) is close to zero, so the plain linear weights are kept
  // and the final normalising makes up for them. Further apart, as with d = 0.5 and u = 0.5, theta
  // is 60 degrees and both weights are sin 30 / sin 60, about 0.577.
  if (d < 0.9995) {
    const double theta = std::acos(std::min(d, 1.0));
    const double s = std::sin(theta);
    wa = std::sin((1.0 - u) * theta) / s;
    wb = std::sin(u * theta) / s;
  }
  return UnitQuaternion({wa * a[0] + wb * b[0], wa * a[1] + wb * b[1], wa * a[2] + wb * b[2], wa * a[3] + wb * b[3]});
}

// The channel's value at time into out (Width values).
void Sample(const TGltfChannel& ch, double time, std::vector<double>& out) {
  const std::size_t keys = ch.Times.size(), w = ch.Width;
  out.assign(w, 0.0);
  const bool cubic = ch.Interpolation == TInterpolation::CubicSpline;
  // A cubic key stores three groups of w values: in-tangent, value, out-tangent. With w = 3 the
  // value of key 1 starts at (3 * 1 + 1) * 3 = 12, against 3 for the other interpolations.
  auto value = [&](std::size_t k, std::size_t c) { return double{ch.Values[(cubic ? 3 * k + 1 : k) * w + c]}; };
  // The key at or before time.
  const auto after = std::upper_bound(ch.Times.begin(), ch.Times.end(), static_cast<float>(time),
                                      [](float t, float key) { return t < key; });
  // upper_bound gives the first key later than time, so the one before it is wanted: for keys 0,
  // 1, 2 and time 1.5 it finds index 2 and k is 1. Among equal key times this picks the last.
  std::size_t k = after == ch.Times.begin() ? 0 : static_cast<std::size_t>(after - ch.Times.begin()) - 1;
  // Outside the keys the first or last one is held. The second test also keeps the reads of key k
  // + 1 below within the array.
  const bool clamped = time <= ch.Times[0] || k + 1 >= keys;
  if (time <= ch.Times[0]) k = 0;
  if (ch.Sparse) {
    // Adds one key's stored entries times share. Targets without an entry stay at the 0 that out
    // was filled with, so adding two keys with shares 1 - u and u equals a dense linear blend.
    auto add = [&](std::size_t key, double share) {
      for (std::size_t e = ch.KeyStart[key]; e < ch.KeyStart[key + 1]; ++e) out[ch.Weights[e].first] += share * ch.Weights[e].second;
    };
    if (clamped || ch.Interpolation == TInterpolation::Step) {
      add(k, 1.0);
      return;
    }
    const double dt = double{ch.Times[k + 1]} - ch.Times[k];
    // Keys at the same time have no gap to divide by; u is then 0 and key k is used.
    const double u = dt > 0.0 ? std::clamp((time - ch.Times[k]) / dt, 0.0, 1.0) : 0.0;
    add(k, 1.0 - u);
    add(k + 1, u);
    return;
  }
  if (clamped || ch.Interpolation == TInterpolation::Step) {
    for (std::size_t c = 0; c < w; ++c) out[c] = value(k, c);
    return;
  }
  const double t0 = ch.Times[k], t1 = ch.Times[k + 1], dt = t1 - t0;
  const double u = dt > 0.0 ? std::clamp((time - t0) / dt, 0.0, 1.0) : 0.0;
  if (cubic) {
    const double u2 = u * u, u3 = u2 * u;
    // The Hermite basis: at u = 0 just h00 is 1 and at u = 1 just h01, so the curve passes through
    // both keys. The tangents are per second, hence the factor dt below.
    const double h00 = 2 * u3 - 3 * u2 + 1, h10 = u3 - 2 * u2 + u, h01 = -2 * u3 + 3 * u2, h11 = u3 - u2;
    for (std::size_t c = 0; c < w; ++c) {
      // The segment leaves key k by its out-tangent, the third group of k, and reaches key k + 1
      // by its in-tangent, the first group of k + 1.
      const double outTangent = ch.Values[(3 * k + 2) * w + c], inTangent = ch.Values[(3 * (k + 1)) * w + c];
      out[c] = h00 * value(k, c) + h10 * dt * outTangent + h01 * value(k + 1, c) + h11 * dt * inTangent;
    }
    if (ch.Path == TChannelPath::Rotation) {
      // Blending the four components one by one does not keep unit length, so it is restored here.
      const auto q = UnitQuaternion({out[0], out[1], out[2], out[3]});
      std::copy(q.begin(), q.end(), out.begin());
    }
    return;
  }
  if (ch.Path == TChannelPath::Rotation) {
    const auto q = Slerp({value(k, 0), value(k, 1), value(k, 2), value(k, 3)}, {value(k + 1, 0), value(k + 1, 1), value(k + 1, 2), value(k + 1, 3)}, u);
    std::copy(q.begin(), q.end(), out.begin());
    return;
  }
  for (std::size_t c = 0; c < w; ++c) out[c] = value(k, c) + u * (value(k + 1, c) - value(k, c));
}

}  // namespace

// The steps depend on each other: parents are set and checked first, cycles are ruled out next,
// and only then can the walk that fills Order be sure to end.
TGltfScene::TGltfScene(const tinygltf::Model& model) : Model(model) {
  const std::size_t n = model.nodes.size();
  Parent.assign(n, -1);
  for (std::size_t i = 0; i < n; ++i) {
    for (const int c : model.nodes[i].children) {
      if (c < 0 || static_cast<std::size_t>(c) >= n) FailLoad(NodeName(model, static_cast<int>(i)) + " has child " + std::to_string(c) + ", which does not exist");
      // A parent already set also catches a child listed twice by the same node.
      if (Parent[static_cast<std::size_t>(c)] >= 0 || static_cast<std::size_t>(c) == i)
        FailLoad(NodeName(model, c) + " has two parents or is its own child: the node tree is not a tree");
      Parent[static_cast<std::size_t>(c)] = static_cast<int>(i);
    }
  }
  // A cycle: following parents from some node never reaches a root.
  std::vector<char> state(n, 0);  // 0 unseen, 1 on the path now, 2 reaches a root
  // Climbs from each node until it meets a root or a node seen before, then marks the path 2.
  // Later climbs stop at marked nodes, so a node is put on a path just once.
  for (std::size_t i = 0; i < n; ++i) {
    std::vector<std::size_t> path;
    std::size_t at = i;
    while (state[at] == 0) {
      state[at] = 1;
      path.push_back(at);
      if (Parent[at] < 0) break;
      at = static_cast<std::size_t>(Parent[at]);
    }
    // State 1 here means either that the climb came back to its own path or that it stopped at a
    // root just marked; the parent test tells them apart.
    if (state[at] == 1 && Parent[at] >= 0) FailLoad(NodeName(model, static_cast<int>(at)) + " is its own ancestor: the node tree has a cycle");
    for (const std::size_t p : path) state[p] = 2;
  }
  std::vector<int> roots;
  // Uses the file's default scene when it is valid, else the first scene. A file without scenes
  // falls back to all nodes that have no parent.
  const int scene = model.defaultScene >= 0 && static_cast<std::size_t>(model.defaultScene) < model.scenes.size() ? model.defaultScene
                    : model.scenes.empty()                                                                          ? -1
                                                                                                                    : 0;
  if (scene >= 0) {
    for (const int r : model.scenes[static_cast<std::size_t>(scene)].nodes) {
      if (r < 0 || static_cast<std::size_t>(r) >= n) FailLoad("the scene names node " + std::to_string(r) + ", which does not exist");
      if (Parent[static_cast<std::size_t>(r)] >= 0) FailLoad("the scene names " + NodeName(model, r) + ", which is another node's child");
      // A root named twice would otherwise put its whole subtree into Order twice.
      if (std::find(roots.begin(), roots.end(), r) == roots.end()) roots.push_back(r);
    }
  } else {
    for (std::size_t i = 0; i < n; ++i)
      if (Parent[i] < 0) roots.push_back(static_cast<int>(i));
  }
  for (const int r : roots) {
    std::vector<int> stack{r};
    while (!stack.empty()) {
      const int at = stack.back();
      stack.pop_back();
      Order.push_back(at);
      const auto& children = model.nodes[static_cast<std::size_t>(at)].children;
      // Pushed in reverse so that the first child is popped first. A node enters Order before its
      // children, which WorldMatrices needs, and the explicit stack keeps a deep tree off the call
      // stack.
      for (auto c = children.rbegin(); c != children.rend(); ++c) stack.push_back(*c);
    }
  }
  // Covers nodes outside the scene too, so that Rest can be indexed by node number; a malformed
  // transform there fails the import as well.
  Rest.resize(n);
  for (std::size_t i = 0; i < n; ++i) Rest[i] = RestPose(model, static_cast<int>(i));
}

// One pass is enough because a parent's matrix is finished before its children come up in Order.
// Nodes outside the scene keep the identity set here, so their entries are not real places.
void TGltfScene::WorldMatrices(const std::vector<TNodePose>& poses, std::vector<TMat4>& world) const {
  world.assign(poses.size(), IdentityMat4());
  for (const int i : Order) {
    const auto u = static_cast<std::size_t>(i);
    const TMat4 local = LocalMatrix(poses[u]);
    world[u] = Parent[u] < 0 ? local : Multiply(world[static_cast<std::size_t>(Parent[u])], local);
  }
}

// Channels that cannot move the model are skipped, while broken references and mismatched counts
// fail. In what remains the node exists, the key times are finite and never go down, and the
// values match keys times width, so Sample and ApplyClip index without checks.
TGltfClip ReadClip(const tinygltf::Model& model, int index, TGltfBudget& budget) {
  const tinygltf::Animation& a = model.animations[static_cast<std::size_t>(index)];
  TGltfClip clip;
  clip.Name = a.name.empty() ? "animation " + std::to_string(index) : a.name;
  const std::string what = "animation '" + clip.Name + "'";
  for (std::size_t c = 0; c < a.channels.size(); ++c) {
    const tinygltf::AnimationChannel& channel = a.channels[c];
    TGltfChannel ch;
    if (channel.target_path == "translation") ch.Path = TChannelPath::Translation;
    else if (channel.target_path == "rotation") ch.Path = TChannelPath::Rotation;
    else if (channel.target_path == "scale") ch.Path = TChannelPath::Scale;
    else if (channel.target_path == "weights") ch.Path = TChannelPath::Weights;
    else continue;  // a path of an extension (pointer): nothing the model's shape follows
    if (channel.target_node < 0) continue;  // driven through an extension
    if (static_cast<std::size_t>(channel.target_node) >= model.nodes.size())
      FailLoad(what + ": channel " + std::to_string(c) + " drives node " + std::to_string(channel.target_node) + ", which does not exist");
    if (model.nodes[static_cast<std::size_t>(channel.target_node)].matrix.size() == 16) continue;  // glTF forbids; left as it stands
    if (channel.sampler < 0 || static_cast<std::size_t>(channel.sampler) >= a.samplers.size())
      FailLoad(what + ": channel " + std::to_string(c) + " names sampler " + std::to_string(channel.sampler) + ", which does not exist");
    const tinygltf::AnimationSampler& s = a.samplers[static_cast<std::size_t>(channel.sampler)];
    ch.Node = channel.target_node;
    if (s.interpolation == "STEP") ch.Interpolation = TInterpolation::Step;
    else if (s.interpolation == "CUBICSPLINE") ch.Interpolation = TInterpolation::CubicSpline;
    const std::string name = what + " channel " + std::to_string(c);
    const TAccessorValues input = ReadAccessor(model, s.input, {TINYGLTF_TYPE_SCALAR}, name + "'s key times", budget);
    if (input.Count == 0) FailLoad(name + " has no keys");
    for (std::size_t k = 0; k < input.Count; ++k) {
      // Equal neighbours pass, as Sample copes with a zero gap. Finiteness is tested first because
      // a comparison with NaN is false and would let it through.
      if (!std::isfinite(input.Values[k]) || (k > 0 && input.Values[k] < input.Values[k - 1]))
        FailLoad(name + ": its key times do not increase");
    }
    ch.Width = ch.Path == TChannelPath::Rotation ? 4 : ch.Path == TChannelPath::Weights ? TargetsOf(model, ch.Node) : 3;
    if (ch.Width == 0) continue;  // weights of a node without targets: nothing to move
    // Cubic weights take the dense road below, since their tangents are needed beside the values.
    if (ch.Path == TChannelPath::Weights && ch.Interpolation != TInterpolation::CubicSpline) {
      // Weights over many frames are mostly zeros (our export writes one 1 a key): kept sparse,
      // so that they cost what the file holds, not keys times targets.
      TSparseScalars weights = ReadSparseScalars(model, s.output, name + "'s values", budget);
      // Three keys of 2 targets need 6 values. The match also bounds the key number computed from
      // an entry's index below.
      if (std::uint64_t{weights.Count} != std::uint64_t{input.Count} * ch.Width)
        FailLoad(name + ": " + std::to_string(weights.Count) + " values for " + std::to_string(input.Count) + " keys of " + std::to_string(ch.Width));
      ch.Sparse = true;
      ch.KeyStart.assign(input.Count + 1, 0);
      // An entry's index runs over all keys: with a width of 4, index 9 is key 2, target 1. The
      // key is counted one slot further on, and the entry keeps just the target. The ranges built
      // from this need the entries in ascending order of index.
      for (auto& [at, w] : weights.Entries) {
        if (!std::isfinite(w)) FailLoad(name + ": a value is not finite");
        ++ch.KeyStart[at / ch.Width + 1];
        at %= ch.Width;
      }
      // Running sums turn the counts into starts: 1, 0 and 2 entries become 0, 1, 1, 3, so key k
      // owns the entries from KeyStart[k] up to KeyStart[k + 1].
      for (std::size_t k = 0; k < input.Count; ++k) ch.KeyStart[k + 1] += ch.KeyStart[k];
      ch.Weights = std::move(weights.Entries);
      ch.Times = input.Values;
      clip.Channels.push_back(std::move(ch));
      continue;
    }
    const TAccessorValues output = ReadAccessor(model, s.output, {TINYGLTF_TYPE_SCALAR, TINYGLTF_TYPE_VEC3, TINYGLTF_TYPE_VEC4}, name + "'s values", budget);
    // A cubic rotation, for instance, needs 3 * 4 = 12 numbers a key. The test compares single
    // numbers, not elements, so values stored as scalars fit as well.
    const std::uint64_t perKey = (ch.Interpolation == TInterpolation::CubicSpline ? 3 : 1) * std::uint64_t{ch.Width};
    if (std::uint64_t{output.Count} * static_cast<std::uint64_t>(output.Components) != std::uint64_t{input.Count} * perKey)
      FailLoad(name + ": " + std::to_string(output.Count * static_cast<std::size_t>(output.Components)) + " values for " +
               std::to_string(input.Count) + " keys of " + std::to_string(perKey));
    for (const float v : output.Values)
      if (!std::isfinite(v)) FailLoad(name + ": a value is not finite");
    ch.Times = input.Values;
    ch.Values = output.Values;
    clip.Channels.push_back(std::move(ch));
  }
  // The union of the channels' key times, sorted and without repeats. A clip with no usable
  // channel leaves it empty, and SampleTimes then gives one frame.
  std::vector<double> times;
  for (const TGltfChannel& ch : clip.Channels) times.insert(times.end(), ch.Times.begin(), ch.Times.end());
  std::sort(times.begin(), times.end());
  times.erase(std::unique(times.begin(), times.end()), times.end());
  clip.KeyTimes = std::move(times);
  if (!clip.KeyTimes.empty()) {
    clip.Start = clip.KeyTimes.front();
    clip.End = clip.KeyTimes.back();
  }
  return clip;
}

// Chooses among three cases: a clip of fewer than two key times gives one frame; with no rate
// asked for, evenly spaced keys are used as they are; otherwise the clip is resampled at the given
// rate.
TClipSamples SampleTimes(const TGltfClip& clip, float fps) {
  TClipSamples out;
  const std::vector<double>& keys = clip.KeyTimes;
  if (keys.size() < 2) {
    out.Times = {clip.Start};
    if (fps > 0.0f) out.Fps = fps;
    return out;
  }
  if (fps <= 0.0f) {
    // The average gap is the candidate step, and each key must lie within a thousandth of it from
    // its even place. Keys 0, 0.1, 0.2 pass; 0, 0.1, 0.3 do not and fall to the fixed rate below.
    const double step = (keys.back() - keys.front()) / static_cast<double>(keys.size() - 1);
    bool even = step > 0.0;
    for (std::size_t k = 0; even && k < keys.size(); ++k)
      even = std::fabs(keys[k] - (keys.front() + step * static_cast<double>(k))) <= 1e-3 * step;
    if (even) {
      if (keys.size() > kMaxImportFrames)
        FailLoad("animation '" + clip.Name + "' has " + std::to_string(keys.size()) + " keys, more than the " + std::to_string(kMaxImportFrames) + " frames an import makes");
      out.Times = keys;
      // Rates such as 30 fps are stored as rounded times: the rate is the nearest 1/1000 fps.
      out.Fps = static_cast<float>(std::round(1000.0 / step) / 1000.0);
      return out;
    }
    fps = 20.0f;
  }
  out.Fps = fps;
  // Rounds the length to whole frames and adds one for the start: 1 s at 20 fps gives 21 frames.
  const double frames = std::floor((clip.End - clip.Start) * fps + 0.5) + 1.0;
  // Tested as a double before the cast, in a form that also refuses NaN.
  if (!(frames <= static_cast<double>(kMaxImportFrames)))
    FailLoad("animation '" + clip.Name + "' of " + std::to_string(clip.End - clip.Start) + " s at " + std::to_string(fps) +
             " fps would be " + std::to_string(frames) + " frames, more than the " + std::to_string(kMaxImportFrames) + " an import makes");
  const auto count = static_cast<std::size_t>(frames);
  out.Times.resize(count);
  // Rounding up can put the last frame past the end: 1.03 s at 20 fps makes 22 frames, the last at
  // 1.05, which is pulled back to 1.03.
  for (std::size_t k = 0; k < count; ++k) out.Times[k] = std::min(clip.End, clip.Start + static_cast<double>(k) / fps);
  return out;
}

// Overwrites just the properties the clip drives and leaves the rest of poses alone, so the caller
// passes a fresh copy of the rest poses. If two channels drive the same property of a node, the
// later one stands.
void ApplyClip(const TGltfClip& clip, double time, std::vector<TNodePose>& poses) {
  std::vector<double> v;
  for (const TGltfChannel& ch : clip.Channels) {
    Sample(ch, time, v);
    TNodePose& p = poses[static_cast<std::size_t>(ch.Node)];
    switch (ch.Path) {
      case TChannelPath::Translation: p.Translation = {v[0], v[1], v[2]}; break;
      case TChannelPath::Rotation: p.Rotation = UnitQuaternion({v[0], v[1], v[2], v[3]}); break;
      case TChannelPath::Scale: p.Scale = {v[0], v[1], v[2]}; break;
      case TChannelPath::Weights: p.Weights = v; break;
    }
  }
}
