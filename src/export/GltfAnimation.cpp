// The tags as nodes and the animation "frames": every mesh's morph-target weights stepping
// through the frames and every tag's translation, rotation and scale, keyed at the rate the
// viewer plays the model's frames (ModelFrameRate: the named animation's, the weapon config's,
// the head animation's, else ten a second).
#include <map>

#include "export/GltfAxes.h"
#include "export/GltfBuild.h"
#include "model/ModelFrameRate.h"
#include "model/ModelTags.h"
#include "model/SkeletalFrames.h"

namespace {

struct TTagPose {
  float Translation[3];
  TGltfTagTransform Transform;
};

TTagPose PoseOf(const TMDCTag& tag, TModelFormat format) {
  const TVec3 t = FileToGltf(tag.Origin);
  return TTagPose{{Finite(t.x), Finite(t.y), Finite(t.z)}, GltfTagTransform(TagAxes(tag, format))};
}

bool IsUnitScale(const std::array<float, 3>& s) { return s[0] == 1.0f && s[1] == 1.0f && s[2] == 1.0f; }

// The weights of a mesh's targets over the keys: keys × targets values, of which the key that
// shows target t holds 1 at t and every other value is 0. Written sparse: no stored zeros, one
// index and one 1 per key that shows a target, so the weights grow with the frames, not with
// their square. Meshes whose keys show the same targets share the accessor (made stays a map
// from those to it); the 1s of every mesh share one view of ones.
int AddWeights(TGltfBuild& build, const TMeshNode& mesh, std::size_t keys, int onesView,
               std::map<std::vector<std::uint32_t>, int>& made) {
  const auto known = made.find(mesh.KeyTargets);
  if (known != made.end()) return known->second;
  const std::uint64_t count = std::uint64_t{keys} * mesh.Targets;
  if (count > 0xFFFFFFFFu) throw EGltfLimit("the export would need more than 2^32 morph weights: too many frames");
  std::vector<std::uint32_t> indices;
  for (std::size_t k = 0; k < keys; ++k)
    if (mesh.KeyTargets[k] > 0) indices.push_back(static_cast<std::uint32_t>(k * mesh.Targets + mesh.KeyTargets[k] - 1));
  TViewWriter view(build, 0);
  view.Append(indices.data(), indices.size() * sizeof(std::uint32_t));
  const int indexView = view.End();
  const int accessor =
      AddAccessor(build, -1, 0, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_SCALAR, static_cast<std::size_t>(count));
  tinygltf::Accessor& a = build.Doc.accessors[static_cast<std::size_t>(accessor)];
  a.sparse.isSparse = true;
  a.sparse.count = static_cast<int>(indices.size());
  a.sparse.indices.bufferView = indexView;
  a.sparse.indices.byteOffset = 0;
  a.sparse.indices.componentType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT;
  a.sparse.values.bufferView = onesView;
  a.sparse.values.byteOffset = 0;
  made.emplace(mesh.KeyTargets, accessor);
  return accessor;
}

}  // namespace

void AddChannel(tinygltf::Animation& animation, int node, const char* path, int input, int output) {
  tinygltf::AnimationSampler sampler;
  sampler.input = input;
  sampler.output = output;
  sampler.interpolation = "LINEAR";
  animation.samplers.push_back(sampler);
  tinygltf::AnimationChannel channel;
  channel.sampler = static_cast<int>(animation.samplers.size() - 1);
  channel.target_node = node;
  channel.target_path = path;
  animation.channels.push_back(channel);
}

std::vector<int> AddTagNodes(TGltfBuild& build, const TMDCFile& model, const TFrameRange& frames) {
  std::vector<int> nodes;
  for (std::size_t t = 0; t < model.TagNames.size() && t < model.Tags.size(); ++t) {
    tinygltf::Node node;
    node.name = build.NodeNames.Take(Utf8Name(MDCNameToString(model.TagNames[t])));
    if (TMDCTag first; TagInFrame(model, t, frames.First, first)) {
      const TTagPose pose = PoseOf(first, model.Format);
      build.UnplacedTagPoses += !pose.Transform.Placed;
      node.translation.assign(pose.Translation, pose.Translation + 3);
      node.rotation.assign(pose.Transform.Rotation.begin(), pose.Transform.Rotation.end());
      if (!IsUnitScale(pose.Transform.Scale)) node.scale.assign(pose.Transform.Scale.begin(), pose.Transform.Scale.end());
    }
    build.Doc.nodes.push_back(std::move(node));
    const int index = static_cast<int>(build.Doc.nodes.size() - 1);
    build.Doc.nodes[static_cast<std::size_t>(build.Root)].children.push_back(index);
    nodes.push_back(index);
  }
  return nodes;
}

void AddFrameAnimation(TGltfBuild& build, const TMDCFile& model, const std::vector<TMeshNode>& meshNodes,
                       const std::vector<int>& tagNodes, const TFrameRange& frames) {
  const std::size_t count = frames.Count();
  std::vector<const TMeshNode*> morphing;  // the meshes with targets
  for (const TMeshNode& mesh : meshNodes)
    if (mesh.Targets > 0) morphing.push_back(&mesh);
  // The frames' origins, which every mesh node follows when they move.
  std::vector<float> origins(3 * count);
  bool moving = false;
  for (std::size_t f = 0; f < count; ++f) {
    const TVec3 o = GltfFrameOrigin(model, static_cast<std::uint32_t>(frames.First + f));
    origins[3 * f] = o.x;
    origins[3 * f + 1] = o.y;
    origins[3 * f + 2] = o.z;
    moving = moving || origins[3 * f] != origins[0] || origins[3 * f + 1] != origins[1] || origins[3 * f + 2] != origins[2];
  }
  moving = moving && !meshNodes.empty();
  if (count < 2 || (morphing.empty() && tagNodes.empty() && !moving)) return;

  tinygltf::Animation animation;
  animation.name = "frames";
  TViewWriter timesView(build, 0);
  std::vector<float> times(count);
  const double fps = ModelFrameRate(model);
  for (std::size_t f = 0; f < count; ++f) times[f] = static_cast<float>(static_cast<double>(f) / fps);
  timesView.Append(times.data(), times.size() * sizeof(float));
  const int input = AddFloatAccessor(build, timesView.End(), 0, TINYGLTF_TYPE_SCALAR, times.data(), count, true);

  if (!morphing.empty()) {
    // At most one 1 per key.
    TViewWriter ones(build, 0);
    const std::vector<float> values(count, 1.0f);
    ones.Append(values.data(), values.size() * sizeof(float));
    const int onesView = ones.End();
    std::map<std::vector<std::uint32_t>, int> made;
    for (const TMeshNode* mesh : morphing)
      AddChannel(animation, mesh->Node, "weights", input, AddWeights(build, *mesh, count, onesView, made));
  }

  if (moving) {
    TViewWriter view(build, 0);
    view.Append(origins.data(), origins.size() * sizeof(float));
    const int translation = AddAccessor(build, view.End(), 0, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, count);
    for (const TMeshNode& mesh : meshNodes) AddChannel(animation, mesh.Node, "translation", input, translation);
  }

  for (std::size_t t = 0; t < tagNodes.size(); ++t) {
    std::vector<float> translations(3 * count, 0.0f), rotations(4 * count, 0.0f), scales(3 * count, 1.0f);
    std::array<float, 4> previous{0.0f, 0.0f, 0.0f, 1.0f};
    bool scaled = false;
    for (std::size_t f = 0; f < count; ++f) {
      const std::size_t frame = frames.First + f;
      TTagPose pose{{0, 0, 0}, TGltfTagTransform{previous, {1, 1, 1}}};
      if (TMDCTag tag; TagInFrame(model, t, frame, tag)) pose = PoseOf(tag, model.Format);
      build.UnplacedTagPoses += !pose.Transform.Placed;
      std::array<float, 4> q = pose.Transform.Rotation;
      // q and -q are one rotation: keep each key on the side of the one before, so that the
      // interpolation between them takes the short way round.
      if (q[0] * previous[0] + q[1] * previous[1] + q[2] * previous[2] + q[3] * previous[3] < 0.0f)
        for (float& c : q) c = -c;
      previous = q;
      std::copy(pose.Translation, pose.Translation + 3, &translations[3 * f]);
      std::copy(q.begin(), q.end(), &rotations[4 * f]);
      std::copy(pose.Transform.Scale.begin(), pose.Transform.Scale.end(), &scales[3 * f]);
      scaled = scaled || !IsUnitScale(pose.Transform.Scale);
    }
    TViewWriter view(build, 0);
    const std::size_t translationAt = view.Append(translations.data(), translations.size() * sizeof(float));
    const std::size_t rotationAt = view.Append(rotations.data(), rotations.size() * sizeof(float));
    const std::size_t scaleAt = scaled ? view.Append(scales.data(), scales.size() * sizeof(float)) : 0;
    const int data = view.End();
    AddChannel(animation, tagNodes[t], "translation", input,
               AddAccessor(build, data, translationAt, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, count));
    AddChannel(animation, tagNodes[t], "rotation", input,
               AddAccessor(build, data, rotationAt, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC4, count));
    if (scaled)
      AddChannel(animation, tagNodes[t], "scale", input,
                 AddAccessor(build, data, scaleAt, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, count));
  }
  build.Doc.animations.push_back(std::move(animation));
}
