// The tags as nodes and the animation "frames": every mesh's morph-target weights stepping
// through the frames and every tag's translation and rotation, keyed at the viewer's ten frames
// a second.
#include "export/GltfAxes.h"
#include "export/GltfBuild.h"

namespace {

struct TTagPose {
  float Translation[3];
  std::array<float, 4> Rotation;
};

TTagPose PoseOf(const TMDCTag& tag, TModelFormat format) {
  const TVec3 t = FileToGltf(tag.Origin);
  return TTagPose{{Finite(t.x), Finite(t.y), Finite(t.z)}, GltfRotation(TagAxes(tag, format))};
}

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

}  // namespace

std::vector<int> AddTagNodes(TGltfBuild& build, const TMDCFile& model, const TFrameRange& frames) {
  std::vector<int> nodes;
  for (std::size_t t = 0; t < model.TagNames.size() && t < model.Tags.size(); ++t) {
    tinygltf::Node node;
    node.name = Utf8Name(MDCNameToString(model.TagNames[t]));
    if (frames.First < model.Tags[t].size()) {
      const TTagPose pose = PoseOf(model.Tags[t][frames.First], model.Format);
      node.translation.assign(pose.Translation, pose.Translation + 3);
      node.rotation.assign(pose.Rotation.begin(), pose.Rotation.end());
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
  if (count < 2 || (meshNodes.empty() && tagNodes.empty())) return;
  TViewWriter view(build, 0);
  std::vector<float> times(count);
  for (std::size_t f = 0; f < count; ++f) times[f] = static_cast<float>(f) * kFrameDuration;
  const std::size_t timesAt = view.Append(times.data(), times.size() * sizeof(float));

  // Key f holds one weight per target; frame f > 0 is target f - 1. Every mesh has a target per
  // frame after the first, so all of them share these keys.
  std::size_t weightsAt = 0;
  const std::size_t targets = count - 1;
  if (!meshNodes.empty()) {
    std::vector<float> weights(count * targets, 0.0f);
    for (std::size_t f = 1; f < count; ++f) weights[f * targets + (f - 1)] = 1.0f;
    weightsAt = view.Append(weights.data(), weights.size() * sizeof(float));
  }

  struct TTagKeys {
    std::size_t TranslationAt, RotationAt;
  };
  std::vector<TTagKeys> tagKeys;
  for (std::size_t t = 0; t < tagNodes.size(); ++t) {
    std::vector<float> translations(3 * count, 0.0f), rotations(4 * count, 0.0f);
    std::array<float, 4> previous{0.0f, 0.0f, 0.0f, 1.0f};
    for (std::size_t f = 0; f < count; ++f) {
      const std::size_t frame = frames.First + f;
      const TTagPose pose = frame < model.Tags[t].size() ? PoseOf(model.Tags[t][frame], model.Format) : TTagPose{{0, 0, 0}, previous};
      std::array<float, 4> q = pose.Rotation;
      // q and -q are one rotation: keep each key on the side of the one before, so that the
      // interpolation between them takes the short way round.
      if (q[0] * previous[0] + q[1] * previous[1] + q[2] * previous[2] + q[3] * previous[3] < 0.0f)
        for (float& c : q) c = -c;
      previous = q;
      std::copy(pose.Translation, pose.Translation + 3, &translations[3 * f]);
      std::copy(q.begin(), q.end(), &rotations[4 * f]);
    }
    TTagKeys keys;
    keys.TranslationAt = view.Append(translations.data(), translations.size() * sizeof(float));
    keys.RotationAt = view.Append(rotations.data(), rotations.size() * sizeof(float));
    tagKeys.push_back(keys);
  }
  const int data = view.End();

  tinygltf::Animation animation;
  animation.name = "frames";
  const int input = AddFloatAccessor(build, data, timesAt, TINYGLTF_TYPE_SCALAR, times.data(), count, true);
  if (!meshNodes.empty()) {
    const int weights = AddAccessor(build, data, weightsAt, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_SCALAR,
                                    count * targets);
    for (const TMeshNode& mesh : meshNodes) AddChannel(animation, mesh.Node, "weights", input, weights);
  }
  for (std::size_t t = 0; t < tagNodes.size(); ++t) {
    const int translation =
        AddAccessor(build, data, tagKeys[t].TranslationAt, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, count);
    const int rotation =
        AddAccessor(build, data, tagKeys[t].RotationAt, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC4, count);
    AddChannel(animation, tagNodes[t], "translation", input, translation);
    AddChannel(animation, tagNodes[t], "rotation", input, rotation);
  }
  build.Doc.animations.push_back(std::move(animation));
}
