// A skeletal model as a glTF skin: the skeleton's bones as a hierarchy of joint nodes posed in the
// bind frame, the tags as nodes under their bones, one mesh per surface holding the bind pose with
// JOINTS_0 and WEIGHTS_0, the inverse bind matrices, and one animation per named animation with
// every joint's rotation and translation per frame. The game poses bones by absolute rotations and
// origins in model space; glTF wants them relative to the parent joint, so each key is turned
// into parent-relative TRS here.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>

#include "export/GltfAxes.h"
#include "export/GltfBuild.h"
#include "model/AnimationClock.h"
#include "model/SkeletalFrames.h"
#include "model/SkeletalPose.h"

namespace {

using TMat3 = std::array<std::array<double, 3>, 3>;

// At most this many keys, spread evenly over every animation written, are measured against the
// game's pose (TSkinDeviationMeter).
constexpr std::uint64_t kDeviationKeys = 256;

// A bone's rotation in glTF's axes: C M C^T, C taking a file position (x, y, z) to (x, z, -y).
// M maps bone space into model space, so the joint's local axes are the bone's, in glTF's axes.
TMat3 GltfRotation(const TBonePose& b) {
  const TVec3 c0 = FileToGltf(TVec3{b.Rows[0].x, b.Rows[1].x, b.Rows[2].x});  // M's columns
  const TVec3 c1 = FileToGltf(TVec3{b.Rows[0].y, b.Rows[1].y, b.Rows[2].y});
  const TVec3 c2 = FileToGltf(TVec3{b.Rows[0].z, b.Rows[1].z, b.Rows[2].z});
  // Columns of C M C^T: C M applied to C^T's columns, which are e_x, -e_z, e_y of the file.
  const TVec3 cols[3] = {c0, c2, TVec3{-c1.x, -c1.y, -c1.z}};
  TMat3 m{};
  for (int c = 0; c < 3; ++c) {
    m[0][c] = Finite(cols[c].x);
    m[1][c] = Finite(cols[c].y);
    m[2][c] = Finite(cols[c].z);
  }
  return m;
}

TVec3 GltfOrigin(const TBonePose& b) {
  const TVec3 t = FileToGltf(b.Origin);
  return TVec3{Finite(t.x), Finite(t.y), Finite(t.z)};
}

// a^T b.
TMat3 TransposeTimes(const TMat3& a, const TMat3& b) {
  TMat3 m{};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) m[r][c] = a[0][r] * b[0][c] + a[1][r] * b[1][c] + a[2][r] * b[2][c];
  return m;
}

std::array<double, 3> TransposeApply(const TMat3& a, const TVec3& v) {
  return {a[0][0] * v.x + a[1][0] * v.y + a[2][0] * v.z, a[0][1] * v.x + a[1][1] * v.y + a[2][1] * v.z,
          a[0][2] * v.x + a[1][2] * v.y + a[2][2] * v.z};
}

// A joint's pose relative to its parent (or to the model for a root).
struct TLocalPose {
  std::array<float, 3> Translation{0, 0, 0};
  std::array<float, 4> Rotation{0, 0, 0, 1};
};

TLocalPose LocalPose(const std::vector<TBonePose>& bones, std::size_t b, std::int32_t parent) {
  const TMat3 r = GltfRotation(bones[b]);
  const TVec3 t = GltfOrigin(bones[b]);
  TLocalPose out;
  if (parent < 0) {
    out.Translation = {t.x, t.y, t.z};
    if (const auto q = GltfRotationQuaternion(r)) out.Rotation = *q;
    return out;
  }
  const TMat3 rp = GltfRotation(bones[static_cast<std::size_t>(parent)]);
  const TVec3 tp = GltfOrigin(bones[static_cast<std::size_t>(parent)]);
  const std::array<double, 3> d = TransposeApply(rp, TVec3{t.x - tp.x, t.y - tp.y, t.z - tp.z});
  out.Translation = {Finite(static_cast<float>(d[0])), Finite(static_cast<float>(d[1])), Finite(static_cast<float>(d[2]))};
  if (const auto q = GltfRotationQuaternion(TransposeTimes(rp, r))) out.Rotation = *q;
  return out;
}

// The axes of a tag in its bone's space: an MDM tag's stored rows; an MDS tag is its bone, whose
// axes are the rows of its matrix (M^T times each row, in the bone's own space).
TTagAxes TagAxesInBone(const TSkeletalTag& tag, bool tagIsBone, const std::vector<TBonePose>& bones) {
  TTagAxes axes;
  if (!tagIsBone) {
    for (int j = 0; j < 3; ++j) axes.Axis[static_cast<std::size_t>(j)] = tag.Axis[j];
    return axes;
  }
  const TBonePose& b = bones[static_cast<std::size_t>(tag.Bone)];
  for (int j = 0; j < 3; ++j) {
    const TVec3& row = b.Rows[j];
    axes.Axis[static_cast<std::size_t>(j)] =
        TVec3{b.Rows[0].x * row.x + b.Rows[1].x * row.y + b.Rows[2].x * row.z, b.Rows[0].y * row.x + b.Rows[1].y * row.y + b.Rows[2].y * row.z,
              b.Rows[0].z * row.x + b.Rows[1].z * row.y + b.Rows[2].z * row.z};
  }
  return axes;
}

// One animation to write: its name, rate and keys. A key's poses are made when it is written
// (KeyPicks), so that a group of many animations costs no memory before the budget has seen it.
struct TClip {
  std::string Name;
  double Fps = kWholeModelFps;
  const TSkeleton* Skeleton = nullptr;  // of every key's legs (one skeleton a clip)
  TNamedAnimation Anim;                 // the frames of Skeleton the keys show, unless Played
  bool Played = false;                  // the record's own halves at bar frames First + k instead
  std::uint32_t First = 0;
  std::size_t Keys = 0;
};

const TSkeleton* SkeletonAt(const TMDCFile& m, std::int32_t i) {
  const auto& list = m.Skeletal.Skeletons;
  if (i < 0 || static_cast<std::size_t>(i) >= list.size()) return nullptr;
  return list[static_cast<std::size_t>(i)].get();
}

std::string FileStem(const std::string& file) {
  std::string name = file;
  std::replace(name.begin(), name.end(), '\\', '/');
  const std::string stem = std::filesystem::path(name).stem().string();
  return stem.empty() ? std::string("frames") : stem;
}

// The animations the request asks for, each with its keys; those that cannot be posed on the
// skeleton bound in (not read, or fewer bones) go to leftOut with the reason.
std::vector<TClip> ClipsOf(const TMDCFile& m, const TGltfExportRequest& request, const TSkeleton& bound,
                           std::vector<std::string>& leftOut) {
  std::vector<TClip> clips;
  const TSkeletalPart& part = m.Skeletal;
  auto fits = [&](const TSkeleton* sk, const std::string& name) {
    if (sk == nullptr) {
      leftOut.push_back(name + ": its skeleton was not read");
      return false;
    }
    if (sk->NumBones < bound.NumBones || sk->NumFrames < 1) {
      leftOut.push_back(name + ": " + sk->FileName + " has " + std::to_string(sk->NumBones) + " bones, fewer than the " +
                        std::to_string(bound.NumBones) + " of " + bound.FileName);
      return false;
    }
    return true;
  };
  if (!request.AllAnimations) {
    // What the model plays now: the legs' animation (or its whole skeleton) over the frames asked.
    const std::int32_t a = part.Legs.Animation;
    const bool named = a >= 0 && static_cast<std::size_t>(a) < part.Animations.size();
    TClip clip;
    const TSkeleton* legsSk = SkeletonAt(m, part.Legs.Skeleton);
    clip.Name = named ? part.Animations[static_cast<std::size_t>(a)].Anim.Name : FileStem(legsSk ? legsSk->FileName : "");
    clip.Fps = named ? AnimationFps(part.Animations[static_cast<std::size_t>(a)].Anim) : kWholeModelFps;
    if (!fits(legsSk, clip.Name)) return clips;
    clip.Skeleton = legsSk;
    clip.Played = true;
    clip.First = request.FirstFrame;
    clip.Keys = request.LastFrame < m.NumFrames ? request.LastFrame - request.FirstFrame + 1 : 0;
    clips.push_back(std::move(clip));
    return clips;
  }
  if (part.Animations.empty()) {
    const TSkeleton* sk = SkeletonAt(m, part.Paired);
    TClip clip;
    clip.Name = FileStem(sk ? sk->FileName : "");
    if (!fits(sk, clip.Name)) return clips;
    clip.Skeleton = sk;
    clip.Anim = WholeModelAnimation(sk->NumFrames);
    clip.Fps = AnimationFps(clip.Anim);
    clip.Keys = static_cast<std::size_t>(AnimationBarFrames(clip.Anim));
    clips.push_back(std::move(clip));
    return clips;
  }
  for (const TSkeletalAnimation& a : part.Animations) {
    const TSkeleton* sk = SkeletonAt(m, a.Skeleton);
    if (!fits(sk, a.Anim.Name)) continue;
    TClip clip;
    clip.Name = a.Anim.Name;
    clip.Fps = AnimationFps(a.Anim);
    clip.Skeleton = sk;
    clip.Anim = a.Anim;
    clip.Keys = static_cast<std::size_t>(AnimationBarFrames(a.Anim));
    clips.push_back(std::move(clip));
  }
  return clips;
}

// The bones of key k of clip: a frame of its animation on both halves, or the record's halves
// at its bar frame (a torso skeleton of too few bones follows the legs).
void PoseKey(const TMDCFile& m, const TClip& clip, std::size_t k, std::size_t joints, std::vector<TBonePose>& bones) {
  if (!clip.Played) {
    const std::int32_t f = AnimationModelFrame(clip.Anim, static_cast<std::int64_t>(k), clip.Skeleton->NumFrames);
    const TSkeletalFramePick pick{clip.Skeleton, f, f, 0.0f};
    PoseBones(pick, pick, bones);
    return;
  }
  TSkeletalHalfPose legs, torso;
  SkeletalPosesAtBar(m, static_cast<std::int32_t>(clip.First + k), legs, torso);
  const TSkeletalFramePick legsPick{clip.Skeleton, legs.From, legs.To, legs.Lerp};
  const TSkeleton* torsoSk = SkeletonAt(m, torso.Skeleton);
  const bool torsoFits = torsoSk != nullptr && static_cast<std::size_t>(torsoSk->NumBones) >= joints;
  PoseBones(legsPick, torsoFits ? TSkeletalFramePick{torsoSk, torso.From, torso.To, torso.Lerp} : legsPick, bones);
}

// What a joint node carries of its bone beyond its pose, so that a skeleton read back from the
// glTF keeps how the game splits legs and torso and which bones are tags: extras.torsoWeight and
// extras.flags.
tinygltf::Value JointExtras(const TSkeletalBone& bone) {
  tinygltf::Value::Object extras;
  extras["torsoWeight"] = tinygltf::Value(static_cast<double>(Finite(bone.TorsoWeight)));
  extras["flags"] = tinygltf::Value(static_cast<int>(bone.Flags));
  return tinygltf::Value(std::move(extras));
}

// Keeps q on the side of previous (q and -q are one rotation), so that the interpolation between
// keys takes the short way round.
void Continue(std::array<float, 4>& q, const std::array<float, 4>& previous) {
  if (q[0] * previous[0] + q[1] * previous[1] + q[2] * previous[2] + q[3] * previous[3] < 0.0f)
    for (float& c : q) c = -c;
}

}  // namespace

const TSkeleton* GltfSkinSkeleton(const TMDCFile& model) {
  if (!IsSkeletalFormat(model.Format)) return nullptr;
  const TSkeleton* sk = SkeletonAt(model, model.Skeletal.Paired);
  return sk != nullptr && sk->NumBones > 0 && sk->NumFrames > 0 ? sk : nullptr;
}

bool WritesSkin(const TMDCFile& model, const TGltfExportRequest& request) {
  return !request.Baked && GltfSkinSkeleton(model) != nullptr;
}

std::vector<int> AddSkeletalSkin(TGltfBuild& build, const TMDCFile& model, const TGltfExportRequest& request,
                     const std::vector<std::size_t>& written, const std::vector<int>& materials) {
  const TSkeleton& sk = *GltfSkinSkeleton(model);
  const TSkeletalMesh* mesh = model.Skeletal.Mesh.get();
  const std::size_t joints = static_cast<std::size_t>(sk.NumBones);
  TGltfSkinReport& report = build.Skin;
  report = TGltfSkinReport{};
  report.Written = true;
  report.Joints = static_cast<std::uint32_t>(joints);
  report.BindSkeleton = sk.FileName;

  // The bind frame: where the per-weight positions of the vertices agree best.
  TSkinBindFit fit;
  if (mesh != nullptr) fit = FindBindFrame(*mesh, sk);
  report.BindFrame = fit.Frame;
  report.BindSpread = fit.MaxSpread;
  std::vector<TBonePose> bind;
  const TSkeletalFramePick bindPick{&sk, fit.Frame, fit.Frame, 0.0f};
  PoseBones(bindPick, bindPick, bind);

  // The joints, parents first, each a child of its parent (a root of the model's root node).
  tinygltf::Model& doc = build.Doc;
  std::vector<int> jointNodes(joints, -1);
  std::vector<std::int32_t> parents(joints, -1);
  for (const std::int32_t b : sk.Order) {
    if (b < 0 || static_cast<std::size_t>(b) >= joints || jointNodes[static_cast<std::size_t>(b)] >= 0) continue;
    const std::int32_t parent = sk.Bones[static_cast<std::size_t>(b)].Parent;
    const bool hasParent = parent >= 0 && static_cast<std::size_t>(parent) < joints && jointNodes[static_cast<std::size_t>(parent)] >= 0;
    parents[static_cast<std::size_t>(b)] = hasParent ? parent : -1;
    tinygltf::Node node;
    node.name = build.NodeNames.Take(Utf8Name(MDCNameToString(sk.Bones[static_cast<std::size_t>(b)].Name)));
    node.extras = JointExtras(sk.Bones[static_cast<std::size_t>(b)]);
    const TLocalPose pose = LocalPose(bind, static_cast<std::size_t>(b), parents[static_cast<std::size_t>(b)]);
    node.translation.assign(pose.Translation.begin(), pose.Translation.end());
    node.rotation.assign(pose.Rotation.begin(), pose.Rotation.end());
    doc.nodes.push_back(std::move(node));
    const int index = static_cast<int>(doc.nodes.size() - 1);
    jointNodes[static_cast<std::size_t>(b)] = index;
    const int under = hasParent ? jointNodes[static_cast<std::size_t>(parent)] : build.Root;
    doc.nodes[static_cast<std::size_t>(under)].children.push_back(index);
  }

  // A bone the order missed (none in a file the reader took) becomes a root, so every joint has its node.
  for (std::size_t b = 0; b < joints; ++b) {
    if (jointNodes[b] >= 0) continue;
    tinygltf::Node node;
    node.name = build.NodeNames.Take(Utf8Name(MDCNameToString(sk.Bones[b].Name)));
    node.extras = JointExtras(sk.Bones[b]);
    const TLocalPose pose = LocalPose(bind, b, -1);
    node.translation.assign(pose.Translation.begin(), pose.Translation.end());
    node.rotation.assign(pose.Rotation.begin(), pose.Rotation.end());
    doc.nodes.push_back(std::move(node));
    jointNodes[b] = static_cast<int>(doc.nodes.size() - 1);
    doc.nodes[static_cast<std::size_t>(build.Root)].children.push_back(jointNodes[b]);
  }

  // The tags under their bones: an MDM tag fixed there, an MDS tag (its bone's rows) turned per key.
  struct TTagNode {
    std::size_t Tag;
    int Node;
  };
  std::vector<TTagNode> tagNodes;  // the tags that follow a joint
  std::vector<int> allTagNodes;    // every tag's node, in the mesh's order
  const bool tagsAreBones = mesh != nullptr && mesh->TagsAreBones;
  if (mesh != nullptr) {
    for (std::size_t t = 0; t < mesh->Tags.size(); ++t) {
      const TSkeletalTag& tag = mesh->Tags[t];
      tinygltf::Node node;
      node.name = build.NodeNames.Take(Utf8Name(MDCNameToString(tag.Name)));
      if (tag.Bone < 0 || static_cast<std::size_t>(tag.Bone) >= joints) {
        // No bone to follow (a file the pairing would have refused): at the model's origin.
        doc.nodes.push_back(std::move(node));
        allTagNodes.push_back(static_cast<int>(doc.nodes.size() - 1));
        doc.nodes[static_cast<std::size_t>(build.Root)].children.push_back(allTagNodes.back());
        continue;
      }
      if (!tagsAreBones) {
        const TVec3 o = FileToGltf(tag.Offset);
        node.translation = {Finite(o.x), Finite(o.y), Finite(o.z)};
      }
      const TGltfTagTransform transform = GltfTagTransform(TagAxesInBone(tag, tagsAreBones, bind));
      build.UnplacedTagPoses += !transform.Placed;
      node.rotation.assign(transform.Rotation.begin(), transform.Rotation.end());
      if (transform.Scale != std::array<float, 3>{1.0f, 1.0f, 1.0f}) node.scale.assign(transform.Scale.begin(), transform.Scale.end());
      doc.nodes.push_back(std::move(node));
      const int index = static_cast<int>(doc.nodes.size() - 1);
      doc.nodes[static_cast<std::size_t>(jointNodes[static_cast<std::size_t>(tag.Bone)])].children.push_back(index);
      tagNodes.push_back({t, index});
      allTagNodes.push_back(index);
    }
  }

  // The skin: every joint, with the inverse of its bind pose.
  if (mesh != nullptr && !written.empty()) {
    std::vector<float> ibm(16 * joints, 0.0f);
    for (std::size_t b = 0; b < joints; ++b) {
      const TMat3 r = GltfRotation(bind[b]);
      const TVec3 t = GltfOrigin(bind[b]);
      const std::array<double, 3> back = TransposeApply(r, t);
      float* m = &ibm[16 * b];  // column-major: R^T, then -R^T t
      for (int c = 0; c < 3; ++c)
        for (int row = 0; row < 3; ++row) m[4 * c + row] = static_cast<float>(r[c][row]);
      m[12] = Finite(static_cast<float>(-back[0]));
      m[13] = Finite(static_cast<float>(-back[1]));
      m[14] = Finite(static_cast<float>(-back[2]));
      m[15] = 1.0f;
    }
    TViewWriter view(build, 0);
    view.Append(ibm.data(), ibm.size() * sizeof(float));
    tinygltf::Skin skin;
    skin.inverseBindMatrices = AddAccessor(build, view.End(), 0, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_MAT4, joints);
    skin.joints = jointNodes;
    doc.skins.push_back(std::move(skin));

    // One mesh per surface in the bind pose, a root of the scene: glTF places a skinned mesh by its
    // joints alone, so it is no child of the model's node.
    std::vector<TMDCVertex> posed;
    const bool wide = joints > 0xFF;
    for (std::size_t k = 0; k < written.size(); ++k) {
      const std::size_t i = written[k];
      if (i >= mesh->Surfaces.size()) continue;
      const TSkeletalSurface& skinSurface = mesh->Surfaces[i];
      const TMDCSurface& surface = model.Surfaces[i];
      const std::uint32_t numVerts = surface.NumVerts;
      if (numVerts == 0 || skinSurface.Vertices.size() != numVerts || surface.TexCoords.size() != numVerts) continue;
      const std::vector<std::uint32_t> indices = TriangleIndices(surface, KeepsWinding(request, i), build.DegenerateTriangles);
      if (indices.empty()) continue;
      tinygltf::Primitive primitive;
      primitive.mode = TINYGLTF_MODE_TRIANGLES;
      primitive.material = materials[k];
      primitive.indices = AddIndices(build, indices, numVerts);

      posed.assign(numVerts, TMDCVertex{});
      SkinSurface(skinSurface, bind, numVerts, posed.data());
      std::vector<float> positions(3 * std::size_t{numVerts}), normals(3 * std::size_t{numVerts}), st(2 * std::size_t{numVerts}),
          weights(4 * std::size_t{numVerts});
      std::vector<std::uint8_t> joints8(wide ? 0 : 4 * std::size_t{numVerts});
      std::vector<std::uint16_t> joints16(wide ? 4 * std::size_t{numVerts} : 0);
      for (std::size_t v = 0; v < numVerts; ++v) {
        const TVec3 p = FileToGltf(posed[v].Position);
        positions[3 * v] = Finite(p.x);
        positions[3 * v + 1] = Finite(p.y);
        positions[3 * v + 2] = Finite(p.z);
        PutUnitNormal(posed[v].Normal, &normals[3 * v]);
        st[2 * v] = Finite(surface.TexCoords[v].S);
        st[2 * v + 1] = Finite(surface.TexCoords[v].T);
        const TGltfVertexWeights w = GltfVertexWeights(skinSurface, skinSurface.Vertices[v]);
        if (w.Cut) ++report.VerticesCut;
        for (std::size_t j = 0; j < kGltfJointsPerVertex; ++j) {
          // A joint past the skeleton (a hostile weight the pairing let by) carries nothing.
          const bool fits = w.Joints[j] < joints;
          weights[4 * v + j] = fits ? w.Weights[j] : 0.0f;
          if (wide) joints16[4 * v + j] = fits ? w.Joints[j] : 0;
          else joints8[4 * v + j] = static_cast<std::uint8_t>(fits ? w.Joints[j] : 0);
        }
        if (weights[4 * v] + weights[4 * v + 1] + weights[4 * v + 2] + weights[4 * v + 3] == 0.0f) weights[4 * v] = 1.0f;
      }
      TViewWriter stView(build, TINYGLTF_TARGET_ARRAY_BUFFER);
      stView.Append(st.data(), st.size() * sizeof(float));
      primitive.attributes["TEXCOORD_0"] = AddFloatAccessor(build, stView.End(), 0, TINYGLTF_TYPE_VEC2, nullptr, numVerts, false);
      TViewWriter pView(build, TINYGLTF_TARGET_ARRAY_BUFFER);
      pView.Append(positions.data(), positions.size() * sizeof(float));
      primitive.attributes["POSITION"] = AddFloatAccessor(build, pView.End(), 0, TINYGLTF_TYPE_VEC3, positions.data(), numVerts, true);
      TViewWriter nView(build, TINYGLTF_TARGET_ARRAY_BUFFER);
      nView.Append(normals.data(), normals.size() * sizeof(float));
      primitive.attributes["NORMAL"] = AddFloatAccessor(build, nView.End(), 0, TINYGLTF_TYPE_VEC3, nullptr, numVerts, false);
      TViewWriter jView(build, TINYGLTF_TARGET_ARRAY_BUFFER);
      if (wide) jView.Append(joints16.data(), joints16.size() * sizeof(std::uint16_t));
      else jView.Append(joints8.data(), joints8.size());
      primitive.attributes["JOINTS_0"] = AddAccessor(build, jView.End(), 0,
                                                     wide ? TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT : TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE,
                                                     TINYGLTF_TYPE_VEC4, numVerts);
      TViewWriter wView(build, TINYGLTF_TARGET_ARRAY_BUFFER);
      wView.Append(weights.data(), weights.size() * sizeof(float));
      primitive.attributes["WEIGHTS_0"] = AddFloatAccessor(build, wView.End(), 0, TINYGLTF_TYPE_VEC4, nullptr, numVerts, false);

      tinygltf::Mesh gltfMesh;
      gltfMesh.primitives.push_back(std::move(primitive));
      tinygltf::Node node;
      node.name = build.NodeNames.Take(Utf8Name(MDCNameToString(surface.Name)));
      gltfMesh.name = node.name;
      doc.meshes.push_back(std::move(gltfMesh));
      node.mesh = static_cast<int>(doc.meshes.size() - 1);
      node.skin = 0;
      doc.nodes.push_back(std::move(node));
      doc.scenes[0].nodes.push_back(static_cast<int>(doc.nodes.size() - 1));
    }
  }

  // The animations: per key every joint's pose relative to its parent (and an MDS tag's turn).
  const std::vector<TClip> clips = ClipsOf(model, request, sk, report.LeftOut);
  std::uint64_t allKeys = 0;
  for (const TClip& clip : clips) allKeys += clip.Keys;
  const std::uint64_t measureEvery = std::max<std::uint64_t>(1, (allKeys + kDeviationKeys - 1) / kDeviationKeys);
  // Measured while laying out only: the written pass makes the same document.
  const bool measure = build.Sink == nullptr && mesh != nullptr && !written.empty();
  std::optional<TSkinDeviationMeter> meter;
  if (measure) meter.emplace(*mesh, bind);
  std::uint64_t keyNumber = 0;
  std::vector<TBonePose> bones;
  for (const TClip& clip : clips) {
    const std::size_t keys = clip.Keys;
    if (keys == 0) continue;
    // Checked before anything of the clip is made: what it writes, against what the budget has left.
    const std::uint64_t perKey = 4 + (3 + 4) * 4 * std::uint64_t{joints} + 4 * 4 * std::uint64_t{tagsAreBones ? tagNodes.size() : 0};
    const std::uint64_t used = build.BufferBytes - build.PictureBytes;
    if (std::uint64_t{keys} * perKey > build.GeometryBudget - std::min(used, build.GeometryBudget))
      throw EGltfLimit("the animation " + clip.Name + " would take more than the " + std::to_string(build.GeometryBudget) +
                       " bytes of geometry and animation the budget for a model of this size allows");
    std::vector<float> times(keys), translations(3 * keys * joints), rotations(4 * keys * joints),
        tagRotations(tagsAreBones ? 4 * keys * tagNodes.size() : 0);
    for (std::size_t k = 0; k < keys; ++k) {
      times[k] = static_cast<float>(static_cast<double>(k) / clip.Fps);
      PoseKey(model, clip, k, joints, bones);
      if (bones.size() < joints) bones.resize(joints, bind[0]);
      if (measure && keyNumber++ % measureEvery == 0) meter->AddFrame(bones);
      for (std::size_t b = 0; b < joints; ++b) {
        TLocalPose pose = LocalPose(bones, b, parents[b]);
        if (k > 0) {
          const float* before = &rotations[4 * ((k - 1) * joints + b)];
          Continue(pose.Rotation, {before[0], before[1], before[2], before[3]});
        }
        std::copy(pose.Translation.begin(), pose.Translation.end(), &translations[3 * (b * keys + k)]);
        std::copy(pose.Rotation.begin(), pose.Rotation.end(), &rotations[4 * (k * joints + b)]);
      }
      for (std::size_t t = 0; t < tagRotations.size() / (4 * keys); ++t) {
        const TGltfTagTransform transform = GltfTagTransform(TagAxesInBone(mesh->Tags[tagNodes[t].Tag], true, bones));
        build.UnplacedTagPoses += !transform.Placed;
        std::array<float, 4> q = transform.Rotation;
        if (k > 0) {
          const float* before = &tagRotations[4 * (t * keys + k - 1)];
          Continue(q, {before[0], before[1], before[2], before[3]});
        }
        std::copy(q.begin(), q.end(), &tagRotations[4 * (t * keys + k)]);
      }
    }
    // Rotations were laid out key by key to follow the previous key; written joint by joint.
    std::vector<float> jointRotations(4 * keys * joints);
    for (std::size_t k = 0; k < keys; ++k)
      for (std::size_t b = 0; b < joints; ++b)
        std::copy_n(&rotations[4 * (k * joints + b)], 4, &jointRotations[4 * (b * keys + k)]);

    tinygltf::Animation animation;
    animation.name = Utf8Name(clip.Name);
    TViewWriter timesView(build, 0);
    timesView.Append(times.data(), times.size() * sizeof(float));
    const int input = AddFloatAccessor(build, timesView.End(), 0, TINYGLTF_TYPE_SCALAR, times.data(), keys, true);
    TViewWriter data(build, 0);
    const std::size_t translationAt = data.Append(translations.data(), translations.size() * sizeof(float));
    const std::size_t rotationAt = data.Append(jointRotations.data(), jointRotations.size() * sizeof(float));
    const std::size_t tagAt = data.Append(tagRotations.data(), tagRotations.size() * sizeof(float));
    const int view = data.End();
    for (std::size_t b = 0; b < joints; ++b) {
      if (jointNodes[b] < 0) continue;
      AddChannel(animation, jointNodes[b], "translation", input,
                 AddAccessor(build, view, translationAt + 12 * b * keys, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, keys));
      AddChannel(animation, jointNodes[b], "rotation", input,
                 AddAccessor(build, view, rotationAt + 16 * b * keys, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC4, keys));
    }
    for (std::size_t t = 0; t < tagRotations.size() / (4 * keys); ++t)
      AddChannel(animation, tagNodes[t].Node, "rotation", input,
                 AddAccessor(build, view, tagAt + 16 * t * keys, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC4, keys));
    doc.animations.push_back(std::move(animation));
    ++report.Animations;
    report.Keys += keys;
  }
  if (meter) report.Deviation = meter->Result();
  return allTagNodes;
}
