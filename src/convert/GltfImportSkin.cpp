// A glTF skin as a rigged model: the joints of every skin taken together parents first, their
// bind poses, the skinned surfaces in the bind pose with their weights, the tags under joints and
// the animations as the joints' poses in model space at each sample.
#include <algorithm>
#include <cmath>

#include "convert/GltfImport.h"
#include "convert/GltfImportParts.h"
#include "convert/GltfSkinning.h"
#include "formats/ReadBudget.h"

namespace {

// Weights below this (after the vertex's weights are made to sum to 1) are dropped.
constexpr double kMinWeight = 1e-4;

std::string NodeLabel(const tinygltf::Model& model, int node) {
  const std::string& name = model.nodes[static_cast<std::size_t>(node)].name;
  return name.empty() ? "node " + std::to_string(node) : "'" + name + "'";
}

// The joints of every skin the scene's meshes use, together: per node its joint index (-1 for
// none), in the order the skins list them. Fails on a joint of two skins.
struct TJointSet {
  // Filled once the joints are sorted parents first; Index is its inverse, so Index[Nodes[k]] is
  // k.
  std::vector<int> Nodes;            // per joint
  std::map<int, std::size_t> Index;  // node -> joint
  // Keyed by skin index. A vertex's joint numbers point into its own skin's list here, and the
  // node found there goes through Index to give the model's joint.
  std::map<int, TGltfSkinJoints> Skins;
};

// The nearest ancestor of node that is a joint, -1 for none.
int JointAncestor(const TGltfScene& scene, const TJointSet& set, int node) {
  // The walk starts at the parent, so a joint asked about itself gets the joint above it, not
  // itself.
  for (int at = scene.Parent[static_cast<std::size_t>(node)]; at >= 0; at = scene.Parent[static_cast<std::size_t>(at)])
    if (set.Index.count(at) != 0) return static_cast<int>(set.Index.at(at));
  return -1;
}

// Takes two optional numbers from the node's extras. A value of another type, or one out of range,
// is passed over and its Has flag is left as it was.
void ReadExtras(const tinygltf::Node& node, TConvertJoint& joint) {
  if (!node.extras.IsObject()) return;
  if (node.extras.Has("torsoWeight") && node.extras.Get("torsoWeight").IsNumber()) {
    const double w = node.extras.Get("torsoWeight").GetNumberAsDouble();
    if (std::isfinite(w)) {
      joint.HasTorsoWeight = true;
      joint.TorsoWeight = static_cast<float>(w);
    }
  }
  if (node.extras.Has("flags") && node.extras.Get("flags").IsNumber()) {
    const double f = node.extras.Get("flags").GetNumberAsDouble();
    // The range is tested before the cast because converting an out-of-range double to an integer
    // is undefined. A fraction is cut toward zero: 3.9 gives 3.
    if (std::isfinite(f) && f >= INT32_MIN && f <= INT32_MAX) {
      joint.HasFlags = true;
      joint.Flags = static_cast<std::int32_t>(f);
    }
  }
}

// Works in passes that must keep this order: the joints are gathered and sorted first, because the
// surfaces' weights, the tags and the animation keys all refer to a joint by its place in that
// sorted list. FailLoad ends the import from wherever it is called.
void Import(const TGltfInput& input, const TGltfImportOptions& options, TConvertSkin& out) {
  TGltfDocument doc;
  ParseGltfDocument(input, doc);
  const tinygltf::Model& model = doc.Model;
  TGltfBudget budget(GltfWorkBudget(doc.BytesRead));
  out.Notes = doc.Notes;
  out.Name = ModelNameOf(input);
  const TGltfScene scene(model);
  // Written as "not greater than zero" so that a NaN scale is refused as well.
  if (!(options.Scale > 0.0f) || !std::isfinite(options.Scale)) FailLoad("the scale must be a positive number");
  // Applied as positions, joint origins and tag offsets are written out; the matrices in between
  // stay in the file's units.
  const double scale = options.Scale;

  std::map<int, std::vector<TGltfPrimitive>> primitives;
  const std::vector<TMeshUse> uses = MeshUses(scene, budget, primitives);

  // The joints of every skin a mesh of the scene uses.
  TJointSet set;
  // Remembers which skin claimed a joint node first. A second claim has to stop the import, since
  // bindOf below holds one bind matrix a node.
  std::map<int, int> skinOfJoint;
  for (const TMeshUse& use : uses) {
    const int skin = model.nodes[static_cast<std::size_t>(use.Node)].skin;
    // Meshes may share a skin, which is then read once; a mesh without one adds no joints.
    if (skin < 0 || set.Skins.count(skin) != 0) continue;
    TGltfSkinJoints joints = ReadSkinJoints(model, skin, /*invertible=*/true, budget);
    for (const int j : joints.Joints) {
      const auto [at, added] = skinOfJoint.emplace(j, skin);
      if (!added)
        FailLoad("joint " + NodeLabel(model, j) + " belongs to two skins (" + std::to_string(at->second) + " and " + std::to_string(skin) + ")");
    }
    set.Skins.emplace(skin, std::move(joints));
  }
  if (set.Skins.empty()) FailLoad("the file has no skinned mesh: it converts as a vertex model (.md3, .mdc)");
  // WorldMatrices computes just the nodes in scene.Order and leaves the others at identity, so a
  // joint outside the scene would get a wrong pose in every key.
  std::vector<bool> inScene(model.nodes.size(), false);
  for (const int n : scene.Order) inScene[static_cast<std::size_t>(n)] = true;
  std::vector<int> fileOrder;
  // The map goes by ascending skin index, whatever order the meshes use the skins in.
  for (const auto& [skin, joints] : set.Skins)
    for (const int j : joints.Joints) {
      if (!inScene[static_cast<std::size_t>(j)]) FailLoad("joint " + NodeLabel(model, j) + " is not in the scene");
      fileOrder.push_back(j);
    }
  if (fileOrder.size() > kMaxSkinJoints)
    FailLoad("the skin has " + std::to_string(fileOrder.size()) + " joints; the game's skeletons hold at most " + std::to_string(kMaxSkinJoints));

  // Parents first: each joint after the nearest joint above it.
  std::map<int, int> parentNode;  // joint node -> its parent joint's node (-1)
  {
    // Plain nodes between two joints are stepped over. Their transforms are not lost, because the
    // poses written later are in model space and not relative to the parent joint.
    std::set<int> isJoint(fileOrder.begin(), fileOrder.end());
    for (const int j : fileOrder) {
      int p = scene.Parent[static_cast<std::size_t>(j)];
      while (p >= 0 && isJoint.count(p) == 0) p = scene.Parent[static_cast<std::size_t>(p)];
      parentNode[j] = p;
    }
  }
  std::vector<int> order;
  std::set<int> placed;
  // Puts a joint's parent in before the joint itself. With file order 5, 2 and node 2 the parent
  // of 5, place(5) first places 2, giving 2, 5; the later place(2) finds it done. The recursion
  // ends because TGltfScene has refused cycles.
  std::function<void(int)> place = [&](int j) {
    if (placed.count(j) != 0) return;
    if (parentNode[j] >= 0) place(parentNode[j]);
    placed.insert(j);
    order.push_back(j);
  };
  for (const int j : fileOrder) place(j);
  set.Nodes = order;
  for (std::size_t k = 0; k < order.size(); ++k) set.Index[order[k]] = k;
  if (order != fileOrder) {
    std::string names;
    for (const int j : order) names += (names.empty() ? "" : ", ") + model.nodes[static_cast<std::size_t>(j)].name;
    out.Notes.push_back("joints reordered parents first: " + names);
  }

  std::map<int, TMat4> bindOf;  // joint node -> bind matrix (the inverse of its inverse bind matrix)
  for (const auto& [skin, joints] : set.Skins)
    for (std::size_t k = 0; k < joints.Joints.size(); ++k) InvertAffine(joints.InverseBind[k], bindOf[joints.Joints[k]]);
  for (const int j : order) {
    TConvertJoint joint;
    const tinygltf::Node& node = model.nodes[static_cast<std::size_t>(j)];
    joint.Name = node.name.empty() ? "joint " + std::to_string(j) : node.name;
    // The parent was placed earlier, so its index is below this joint's own.
    joint.Parent = parentNode[j] < 0 ? -1 : static_cast<std::int32_t>(set.Index[parentNode[j]]);
    joint.Bind = PoseOf(bindOf[j], scale);
    ReadExtras(node, joint);
    out.Joints.push_back(std::move(joint));
  }

  // World matrices of the nodes as they hang without animation, used for the rigid meshes and the
  // tags.
  std::vector<TMat4> rest;
  scene.WorldMatrices(scene.Rest, rest);
  std::set<std::string> names;
  bool morphNoted = false;
  for (const TMeshUse& use : uses) {
    const int skin = model.nodes[static_cast<std::size_t>(use.Node)].skin;
    // A mesh without a skin that hangs under a joint moves rigidly with it.
    const int rigidJoint = skin < 0 ? JointAncestor(scene, set, use.Node) : -1;
    for (std::size_t k = 0; k < use.Primitives->size(); ++k) {
      const TGltfPrimitive& p = (*use.Primitives)[k];
      if (p.Triangles.empty()) continue;
      // A primitive needs both a skin on its node and joints of its own to count as skinned. One
      // that has the skin but no joints is left out below, as rigidJoint was looked up just for
      // nodes without a skin.
      const bool skinned = skin >= 0 && !p.Joints.empty();
      if (!skinned && rigidJoint < 0) {
        out.Notes.push_back(p.Label + ": not skinned and under no joint, left out");
        continue;
      }
      if (!p.TargetPositions.empty() && !morphNoted) {
        out.Notes.push_back("the morph targets of skinned meshes are left out: the bind pose is their base");
        morphNoted = true;
      }
      TConvertSkinSurface surface;
      TSurfaceNaming naming = NameSurface(model, use, k, p.Material, options.ModelFolder, names, out.Notes);
      surface.Name = std::move(naming.Name);
      surface.Shader = std::move(naming.Shader);
      surface.ShaderSource = naming.ShaderSource;
      // Charged before the copies are made, so an oversized mesh stops before its memory is taken.
      budget.Charge(p.Positions.size(), sizeof(TConvertSkinVertex) + 4 * sizeof(TConvertWeight), p.Label + "'s vertices");
      std::vector<TDVec3> positions = p.Positions;
      std::vector<TDVec3> normals = p.Normals;
      std::array<std::uint32_t, 8> rigidJoints{};
      // The first weight is 1 and the rest are 0, so a rigid vertex passes through the same loop
      // as a skinned one and ends with one full weight on rigidJoint.
      std::array<float, 8> rigidWeights{1.0f};
      if (!skinned) {
        // Its bind-pose place: where the joint's bind pose puts it, as it hangs at rest.
        const int jointNode = set.Nodes[static_cast<std::size_t>(rigidJoint)];
        TMat4 toJoint;
        if (!InvertAffine(rest[static_cast<std::size_t>(jointNode)], toJoint)) FailLoad("joint " + NodeLabel(model, jointNode) + " is singular at rest");
        // Read from the right: mesh to world at rest, world to the joint's space, joint to its
        // bind place. With the mesh at x = 6, the joint at rest at x = 5 and bound at x = 2, the
        // mesh lies 1 from the joint and lands at x = 3.
        const TMat4 m = Multiply(bindOf[jointNode], Multiply(toJoint, rest[static_cast<std::size_t>(use.Node)]));
        const TMat4 nm = NormalMatrix(m);
        for (TDVec3& v : positions) v = TransformPoint(m, v);
        for (TDVec3& n : normals) n = TransformDirection(nm, n);
      } else {
        // Comes before the vertex loop, which looks up the skin's joint list by the vertex's joint
        // numbers without a test of its own.
        CheckInfluences(p, set.Skins.at(skin).Joints.size());
      }
      // Made after a rigid mesh has been moved, so the normals fit the bind-pose positions.
      if (normals.empty()) normals = SmoothNormals(positions, p.Triangles, PositionGroups(positions));
      surface.Vertices.resize(positions.size());
      for (std::size_t v = 0; v < positions.size(); ++v) {
        TConvertSkinVertex& vertex = surface.Vertices[v];
        vertex.Position = GltfToGame({positions[v][0] * scale, positions[v][1] * scale, positions[v][2] * scale});
        // The fallback, glTF's up, becomes the game's up (0, 0, 1).
        vertex.Normal = GltfToGame(UnitOr(normals[v], {0, 1, 0}));
        if (v < p.TexCoords.size()) vertex.TexCoord = p.TexCoords[v];
        const auto& js = skinned ? p.Joints[v] : rigidJoints;
        const auto& ws = skinned ? p.Weights[v] : rigidWeights;
        // Influences naming the same joint are added together: 0.5 on joint 3, 0.25 on joint 1 and
        // 0.25 on joint 3 become 0.25 on 1 and 0.75 on 3. The map also puts the weights in
        // ascending joint order.
        std::map<std::int32_t, double> sum;
        double total = 0.0;
        for (std::size_t i = 0; i < 8; ++i) {
          // Skips zero, negative and NaN weights alike.
          if (!(ws[i] > 0.0f)) continue;
          const std::int32_t joint = skinned ? static_cast<std::int32_t>(set.Index[set.Skins.at(skin).Joints[js[i]]]) : rigidJoint;
          sum[joint] += ws[i];
          total += ws[i];
        }
        // Two passes: the first totals the weights that survive the threshold, the second divides
        // by that total so they sum to 1 again. Of 0.99995 and 0.00005 the second is dropped and
        // the first becomes 1.
        double kept = 0.0;
        for (const auto& [joint, w] : sum)
          if (w / total >= kMinWeight) kept += w;
        for (const auto& [joint, w] : sum)
          if (w / total >= kMinWeight) vertex.Weights.push_back(TConvertWeight{joint, static_cast<float>(w / kept)});
      }
      // GltfToGame is a pure rotation and keeps the winding, so the change from counter-clockwise
      // to clockwise fronts is made here by swapping two corners.
      for (const auto& t : p.Triangles) surface.Triangles.push_back({t[0], t[2], t[1]});
      out.Surfaces.push_back(std::move(surface));
    }
  }
  if (out.Surfaces.empty()) FailLoad("the skin's meshes draw no triangles");

  // Tags under joints, fixed there as they hang at rest.
  for (const int n : scene.Order) {
    const tinygltf::Node& node = model.nodes[static_cast<std::size_t>(n)];
    if (!IsTagName(node.name)) continue;
    const int joint = JointAncestor(scene, set, n);
    if (joint < 0) {
      out.Notes.push_back("tag '" + node.name + "' hangs under no joint, left out");
      continue;
    }
    TMat4 toJoint;
    const int jointNode = set.Nodes[static_cast<std::size_t>(joint)];
    if (!InvertAffine(rest[static_cast<std::size_t>(jointNode)], toJoint)) FailLoad("joint " + NodeLabel(model, jointNode) + " is singular at rest");
    // The tag's node in its joint's space at rest. No bind matrix enters, unlike for the rigid
    // meshes, because the tag is stored relative to the joint.
    const TMat4 local = Multiply(toJoint, rest[static_cast<std::size_t>(n)]);
    TConvertSkinTag tag;
    tag.Name = node.name;
    tag.Joint = joint;
    tag.Offset = GltfToGame({local[12] * scale, local[13] * scale, local[14] * scale});
    tag.Axes = TagRowsOf(local);
    out.Tags.push_back(tag);
  }

  std::vector<TNodePose> poses;
  std::vector<TMat4> world;
  for (const int a : ChosenAnimations(model, options.Animations)) {
    const TGltfClip clip = ReadClip(model, a, budget);
    const TClipSamples samples = SampleTimes(clip, options.Fps);
    budget.Charge(std::uint64_t{samples.Times.size()} * order.size(), sizeof(TConvertPose), "animation '" + clip.Name + "'");
    TConvertSkinAnimation animation;
    animation.Name = clip.Name;
    animation.Fps = samples.Fps;
    for (const double time : samples.Times) {
      // Starting again from the rest pose returns whatever the clip does not drive to rest and
      // keeps one sample from leaking into the next.
      poses = scene.Rest;
      ApplyClip(clip, time, poses);
      scene.WorldMatrices(poses, world);
      std::vector<TConvertPose>& key = animation.Keys.emplace_back();
      key.reserve(order.size());
      // Same order as out.Joints, so entry k of a key is the pose of joint k.
      for (const int j : order) key.push_back(PoseOf(world[static_cast<std::size_t>(j)], scale));
    }
    out.Animations.push_back(std::move(animation));
  }
}

}  // namespace

// Clears out both before the import and after a failed one, so that a caller never sees a
// half-filled skin.
bool ImportGltfSkin(const TGltfInput& input, const TGltfImportOptions& options, TConvertSkin& out, std::string* error) {
  out = TConvertSkin{};
  const bool ok = RunImport([&] { Import(input, options, out); }, error);
  if (!ok) out = TConvertSkin{};
  return ok;
}
