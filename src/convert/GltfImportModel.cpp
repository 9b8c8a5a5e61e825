// A glTF file as a vertex-animated model: every surface and tag evaluated frame by frame, at the
// samples of every animation asked for.
#include <cmath>

#include "convert/GltfImport.h"
#include "convert/GltfImportParts.h"
#include "convert/GltfSkinning.h"
#include "formats/ReadBudget.h"

namespace {

// One surface being made: the primitive it comes from, the node drawing it and its skin.
struct TSurfaceSource {
  // Points into the primitives map that Import owns, as Skin points into its skins map, so a
  // source is usable only while that call runs.
  const TGltfPrimitive* Primitive = nullptr;
  int Node = -1;
  const TGltfSkinJoints* Skin = nullptr;     // null: placed by its node's world matrix
  std::vector<std::uint32_t> Groups;         // smooth-normal groups, when it has no NORMAL
};

// Axes within 1e-3 of unit length and square to each other.
bool Orthonormal(const std::array<TVec3, 3>& a) {
  // Products are taken in double, so rounding in the sums stays far below the tolerances compared
  // here.
  auto dot = [](const TVec3& u, const TVec3& v) { return double{u.x} * v.x + double{u.y} * v.y + double{u.z} * v.z; };
  for (int i = 0; i < 3; ++i) {
    // This compares the squared length with 1, which is why the bound is doubled: an axis of
    // length 1.001 squares to about 1.002. Writing the test as a negated <= also turns down NaN,
    // which would pass a plain > test.
    if (!(std::fabs(dot(a[static_cast<std::size_t>(i)], a[static_cast<std::size_t>(i)]) - 1.0) <= 2e-3)) return false;
    if (!(std::fabs(dot(a[static_cast<std::size_t>(i)], a[static_cast<std::size_t>((i + 1) % 3)])) <= 1e-3)) return false;
  }
  return true;
}

// The primitive's positions and normals with the node's morph weights applied.
void Morph(const TGltfPrimitive& p, const std::vector<double>& weights, std::vector<TDVec3>& positions, std::vector<TDVec3>& normals) {
  // Each call starts again from the unmorphed data, so the caller can reuse its buffers from frame
  // to frame without weights piling up. A primitive without NORMAL leaves normals empty, which the
  // caller takes as the sign to build smooth ones.
  positions = p.Positions;
  normals = p.Normals;
  // Stops at the shorter of the two lists: targets without a weight count as zero, and surplus
  // weights are ignored.
  for (std::size_t t = 0; t < p.TargetPositions.size() && t < weights.size(); ++t) {
    const double w = weights[t];
    if (w == 0.0) continue;
    for (std::size_t v = 0; v < positions.size(); ++v)
      for (int c = 0; c < 3; ++c) positions[v][static_cast<std::size_t>(c)] += w * p.TargetPositions[t][v][static_cast<std::size_t>(c)];
    // A target may move positions only; the normals then keep what they have so far.
    if (p.TargetNormals[t].empty()) continue;
    for (std::size_t v = 0; v < normals.size(); ++v)
      for (int c = 0; c < 3; ++c) normals[v][static_cast<std::size_t>(c)] += w * p.TargetNormals[t][v][static_cast<std::size_t>(c)];
  }
}

// Works in two passes. The first fixes what does not change over time (surfaces, triangles,
// texture coordinates, names, tags) and fills sources and tags in step with out.Surfaces and
// out.Tags. The second samples the clips and appends one set of positions, normals and tag axes
// per frame. Failures are thrown, possibly with out half filled, so it has to be called through
// ImportGltfModel, which clears out.
void Import(const TGltfInput& input, const TGltfImportOptions& options, TConvertModel& out) {
  TGltfDocument doc;
  ParseGltfDocument(input, doc);
  const tinygltf::Model& model = doc.Model;
  TGltfBudget budget(GltfWorkBudget(doc.BytesRead));
  out.Notes = doc.Notes;
  const TGltfScene scene(model);
  // NaN fails the first comparison and infinity the second; either would otherwise spread into
  // every position and origin.
  if (!(options.Scale > 0.0f) || !std::isfinite(options.Scale)) FailLoad("the scale must be a positive number");
  const double scale = options.Scale;

  // Both maps must outlive sources, which keeps pointers to their elements. A std::map leaves its
  // elements in place on insertion, so adding another skin does not break the pointers already
  // stored.
  std::map<int, std::vector<TGltfPrimitive>> primitives;
  const std::vector<TMeshUse> uses = MeshUses(scene, budget, primitives);
  std::map<int, TGltfSkinJoints> skins;
  std::vector<TSurfaceSource> sources;
  std::set<std::string> names;
  out.Name = ModelNameOf(input);
  std::vector<TMat4> world;
  scene.WorldMatrices(scene.Rest, world);
  bool skinPlacementNoted = false;
  for (const TMeshUse& use : uses) {
    const tinygltf::Node& node = model.nodes[static_cast<std::size_t>(use.Node)];
    for (std::size_t k = 0; k < use.Primitives->size(); ++k) {
      const TGltfPrimitive& p = (*use.Primitives)[k];
      if (p.Triangles.empty()) continue;
      TSurfaceSource source;
      source.Primitive = &p;
      source.Node = use.Node;
      // A node with a skin whose primitive carries no joints is placed by its world matrix like an
      // unskinned one.
      if (node.skin >= 0 && !p.Joints.empty()) {
        auto skin = skins.find(node.skin);
        // Read once per skin and shared by every surface that uses it.
        if (skin == skins.end()) skin = skins.emplace(node.skin, ReadSkinJoints(model, node.skin, false, budget)).first;
        CheckInfluences(p, skin->second.Joints.size());
        source.Skin = &skin->second;
        if (!skinPlacementNoted && world[static_cast<std::size_t>(use.Node)] != IdentityMat4()) {
          out.Notes.push_back("a skinned mesh's node transform is left out, as glTF places skinned meshes by their joints");
          skinPlacementNoted = true;
        }
      }
      // Groups come from the rest positions, so vertices split at a texture seam share one smooth
      // normal and stay grouped the same way in every frame.
      if (p.Normals.empty()) source.Groups = PositionGroups(p.Positions);
      TConvertSurface surface;
      TSurfaceNaming naming = NameSurface(model, use, k, p.Material, options.ModelFolder, names, out.Notes);
      surface.Name = std::move(naming.Name);
      surface.Shader = std::move(naming.Shader);
      surface.ShaderSource = naming.ShaderSource;
      if (p.Degenerate > 0) out.Notes.push_back(p.Label + ": " + std::to_string(p.Degenerate) + " triangles that name one vertex twice left out");
      if (p.Normals.empty()) out.Notes.push_back(p.Label + ": no NORMAL, smooth normals made per shared position");
      // glTF's front is counter-clockwise (clockwise under a mirroring node); the game's files
      // wind the other way.
      const bool mirrored = source.Skin == nullptr && Determinant3(world[static_cast<std::size_t>(use.Node)]) < 0.0;
      // Swapping the last two corners reverses the winding: (0, 1, 2) becomes (0, 2, 1). A
      // mirroring node has already reversed it, so those triangles are kept as they are.
      for (const auto& t : p.Triangles) surface.Triangles.push_back(mirrored ? t : std::array<std::uint32_t, 3>{t[0], t[2], t[1]});
      // Sized to the vertex count even without TEXCOORD_0; the per-frame budget below counts
      // vertices by this array, as no positions exist yet.
      surface.TexCoords.assign(p.Positions.size(), {0.0f, 0.0f});
      for (std::size_t v = 0; v < p.TexCoords.size(); ++v) surface.TexCoords[v] = p.TexCoords[v];
      out.Surfaces.push_back(std::move(surface));
      sources.push_back(std::move(source));
    }
  }
  std::vector<int> tags;
  for (const int n : scene.Order)
    if (IsTagName(model.nodes[static_cast<std::size_t>(n)].name)) tags.push_back(n);
  // A file holding only tags is accepted.
  if (out.Surfaces.empty() && tags.empty()) FailLoad("the scene draws no triangles and holds no tags");
  for (const int n : tags) out.Tags.push_back(TConvertTag{model.nodes[static_cast<std::size_t>(n)].name, {}, {}});

  // The samples of every animation, checked against the budget before any frame is made.
  std::vector<TGltfClip> clips;
  std::vector<TClipSamples> samples;
  std::uint64_t frames = 0;
  for (const int a : ChosenAnimations(model, options.Animations)) {
    clips.push_back(ReadClip(model, a, budget));
    samples.push_back(SampleTimes(clips.back(), options.Fps));
    frames += samples.back().Times.size();
    // Tested after each clip, so an overlong list of animations stops at the first one that passes
    // the limit.
    if (frames > kMaxImportFrames) FailLoad("the animations make more than the " + std::to_string(kMaxImportFrames) + " frames an import makes");
  }
  // Each vertex stores a position and a normal, each tag an origin and three axes. For 1,000
  // vertices and 2 tags that is 2,000 + 8 = 2,008 TVec3 per frame.
  const std::uint64_t perFrame = [&] {
    std::uint64_t vertices = 0;
    for (const TConvertSurface& s : out.Surfaces) vertices += s.TexCoords.size();
    return vertices * 2 * sizeof(TVec3) + out.Tags.size() * 4 * sizeof(TVec3);
  }();
  // At least one frame is charged, because a file without clips still yields its rest frame.
  budget.Charge(std::max<std::uint64_t>(frames, 1), perFrame, std::to_string(std::max<std::uint64_t>(frames, 1)) + " frames");

  std::vector<TNodePose> poses;
  std::vector<TDVec3> positions, normals;
  std::vector<TMat4> joints;
  // Appends one frame from poses, which the caller must set first. World matrices are computed
  // before anything else, since surfaces, joints and tags all read them.
  auto addFrame = [&]() {
    scene.WorldMatrices(poses, world);
    for (std::size_t s = 0; s < sources.size(); ++s) {
      const TSurfaceSource& src = sources[s];
      const TGltfPrimitive& p = *src.Primitive;
      // Morphing comes before skinning or node placement, as glTF defines targets in the mesh's
      // own space.
      Morph(p, poses[static_cast<std::size_t>(src.Node)].Weights, positions, normals);
      if (src.Skin != nullptr) {
        JointMatrices(*src.Skin, world, joints);
        SkinVertices(p, joints, positions, normals);
      } else {
        const TMat4& m = world[static_cast<std::size_t>(src.Node)];
        // Normals need their own matrix: under uneven scaling the position matrix would tilt them
        // off the surface.
        const TMat4 nm = NormalMatrix(m);
        for (TDVec3& v : positions) v = TransformPoint(m, v);
        for (TDVec3& n : normals) n = UnitOr(TransformDirection(nm, n), {0, 1, 0});
      }
      // Built after the deformation, so they follow the shape of this frame. The primitive's own
      // triangle order is used, not the turned one stored in the surface.
      if (normals.empty()) normals = SmoothNormals(positions, p.Triangles, src.Groups);
      TConvertSurface& surface = out.Surfaces[s];
      std::vector<TVec3>& fp = surface.Positions.emplace_back(positions.size());
      std::vector<TVec3>& fn = surface.Normals.emplace_back(positions.size());
      for (std::size_t v = 0; v < positions.size(); ++v) {
        // Scaled in double before the change of axes: with Scale 2, (1, 2, 3) becomes (2, 4, 6)
        // and then (2, -6, 4).
        fp[v] = GltfToGame({positions[v][0] * scale, positions[v][1] * scale, positions[v][2] * scale});
        fn[v] = GltfToGame(UnitOr(normals[v], {0, 1, 0}));
      }
    }
    for (std::size_t t = 0; t < tags.size(); ++t) {
      const TMat4& m = world[static_cast<std::size_t>(tags[t])];
      TConvertTag& tag = out.Tags[t];
      const std::array<TVec3, 3> axes = TagRowsOf(m);
      if (!Orthonormal(axes))
        FailLoad("tag '" + tag.Name + "' in frame " + std::to_string(out.NumFrames) + ": its axes are not orthonormal (within 1e-3)");
      // Elements 12 to 14 hold the translation of a column-major matrix. Scale applies to the
      // origin but not to the axes, which must stay of unit length.
      tag.Origins.push_back(GltfToGame({m[12] * scale, m[13] * scale, m[14] * scale}));
      tag.Axes.push_back(axes);
    }
    // Raised last, so during a frame it is that frame's zero-based index, as the tag error reports
    // it.
    ++out.NumFrames;
  };
  for (std::size_t c = 0; c < clips.size(); ++c) {
    TConvertAnimation animation;
    animation.Name = clips[c].Name;
    // Clips lie end to end in one frame list: with 10 and 5 samples the second starts at frame 10
    // and NumFrames ends at 15.
    animation.FirstFrame = out.NumFrames;
    animation.Frames = static_cast<std::uint32_t>(samples[c].Times.size());
    animation.Fps = samples[c].Fps;
    for (const double time : samples[c].Times) {
      // Reset for every sample, so whatever the clip does not animate stays at rest instead of
      // keeping values from an earlier clip.
      poses = scene.Rest;
      ApplyClip(clips[c], time, poses);
      addFrame();
    }
    out.Animations.push_back(animation);
  }
  // Without clips the rest pose becomes a one-frame animation named after the model, at 20 frames
  // per second.
  if (clips.empty()) {
    poses = scene.Rest;
    addFrame();
    out.Animations.push_back(TConvertAnimation{out.Name, 0, 1, 20.0f, true});
  }
}

}  // namespace

// Clears out both before the import and after a failure, so neither old content nor a partly built
// model reaches the caller.
bool ImportGltfModel(const TGltfInput& input, const TGltfImportOptions& options, TConvertModel& out, std::string* error) {
  out = TConvertModel{};
  const bool ok = RunImport([&] { Import(input, options, out); }, error);
  if (!ok) out = TConvertModel{};
  return ok;
}
