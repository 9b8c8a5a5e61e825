/*
 * Turns a loaded skeletal model into a rigged TConvertSkin. The skeleton's bones are renumbered
 * into its own Order, and two tables, joint (bone to joint) and bone (joint to bone), carry that
 * numbering through the parents, weights, tags and animation keys. A bind frame is picked first,
 * because vertex positions, normals and bone tags are all worked out from the bones as posed
 * there. Weights come from the skeletal mesh, while texture coordinates and triangles come from
 * the drawn surface of the same index.
 */
#include "convert/SkinFromModel.h"

#include <algorithm>
#include <filesystem>

#include "export/GltfSkinFit.h"
#include "formats/NamedAnimation.h"
#include "model/SkeletalPose.h"

namespace {

// Copies only origin and rows; the Scale of the result keeps its default.
TConvertPose PoseOf(const TBonePose& b) {
  TConvertPose p;
  p.Origin = b.Origin;
  for (int r = 0; r < 3; ++r) p.Rows[static_cast<std::size_t>(r)] = b.Rows[r];
  return p;
}

// Rows * v: each component is the dot product of one row with v, taking a direction from the
// bone's space to model space. The origin is left out, so a caller placing a point must add it.
TVec3 Turn(const TBonePose& b, const TVec3& v) {
  return TVec3{b.Rows[0].x * v.x + b.Rows[0].y * v.y + b.Rows[0].z * v.z, b.Rows[1].x * v.x + b.Rows[1].y * v.y + b.Rows[1].z * v.z,
               b.Rows[2].x * v.x + b.Rows[2].y * v.y + b.Rows[2].z * v.z};
}

// Rows^T v: a model-space direction in the bone's space.
TVec3 TurnBack(const TBonePose& b, const TVec3& v) {
  return TVec3{b.Rows[0].x * v.x + b.Rows[1].x * v.y + b.Rows[2].x * v.z, b.Rows[0].y * v.x + b.Rows[1].y * v.y + b.Rows[2].y * v.z,
               b.Rows[0].z * v.x + b.Rows[1].z * v.y + b.Rows[2].z * v.z};
}

// Backslashes become slashes first, since not every platform's std::filesystem splits at them:
// "models\body.mdx" gives "body". A path without a stem gives "frames", so the result is never
// empty.
std::string Stem(const std::string& file) {
  std::string name = file;
  std::replace(name.begin(), name.end(), '\\', '/');
  const std::string stem = std::filesystem::path(name).stem().string();
  return stem.empty() ? std::string("frames") : stem;
}

}  // namespace

// Clears out before the first test, so after a refusal it holds nothing of an earlier model.
bool ConvertSkinFromModel(const TMDCFile& model, TConvertSkin& out, std::string& why) {
  out = TConvertSkin{};
  const TSkeletalPart& part = model.Skeletal;
  const auto paired = static_cast<std::size_t>(std::max(0, part.Paired));
  // A negative Paired has become 0 by now, and the range test guards the lookup, so a wrong
  // format, a bad index and an empty slot all end as null and share one refusal.
  const TSkeleton* sk = IsSkeletalFormat(model.Format) && paired < part.Skeletons.size() ? part.Skeletons[paired].get() : nullptr;
  if (sk == nullptr || sk->NumBones < 1 || sk->NumFrames < 1) {
    why = "the model is no skeletal model posed by a skeleton";
    return false;
  }
  const TSkeletalMesh* mesh = part.Mesh.get();
  const std::size_t nb = static_cast<std::size_t>(sk->NumBones);
  out.Name = MDCNameToString(mesh != nullptr ? mesh->Name : sk->Name);

  // Parents first: the reader's order, each bone's new index.
  std::vector<std::int32_t> joint(nb, -1);
  // The inverse of joint. With Order 2, 0, 1, bone is {2, 0, 1} and joint is {1, 2, 0}: old bone 0
  // is new joint 1.
  std::vector<std::int32_t> bone;  // per joint
  for (const std::int32_t b : sk->Order) {
    joint[static_cast<std::size_t>(b)] = static_cast<std::int32_t>(bone.size());
    bone.push_back(b);
  }
  // With no mesh there are no weights to compare between frames, so a default fit names the frame.
  const TSkinBindFit fit = mesh != nullptr ? FindBindFrame(*mesh, *sk) : TSkinBindFit{};
  std::vector<TBonePose> bind;
  // Both frames of the pick are the same and the pick is passed twice, so the bind pose comes from
  // a single frame.
  const TSkeletalFramePick bindPick{sk, fit.Frame, fit.Frame, 0.0f};
  PoseBones(bindPick, bindPick, bind);
  for (const std::int32_t b : bone) {
    const TSkeletalBone& info = sk->Bones[static_cast<std::size_t>(b)];
    TConvertJoint j;
    j.Name = MDCNameToString(info.Name);
    // Parents are stored as bone numbers and must be translated too. The joint table is complete
    // before this loop starts.
    j.Parent = info.Parent < 0 ? -1 : joint[static_cast<std::size_t>(info.Parent)];
    j.Bind = PoseOf(bind[static_cast<std::size_t>(b)]);
    j.HasTorsoWeight = true;
    j.TorsoWeight = info.TorsoWeight;
    j.HasFlags = true;
    j.Flags = info.Flags;
    out.Joints.push_back(std::move(j));
  }
  // Translated only when it names a bone of this skeleton; otherwise out keeps its default.
  if (sk->TorsoParent >= 0 && static_cast<std::size_t>(sk->TorsoParent) < nb) out.TorsoParent = joint[static_cast<std::size_t>(sk->TorsoParent)];
  out.Notes.push_back("bound in frame " + std::to_string(fit.Frame) + " of " + sk->FileName);

  if (mesh != nullptr) {
    // Surfaces are paired by index, so those beyond the shorter of the two lists are left out.
    for (std::size_t s = 0; s < mesh->Surfaces.size() && s < model.Surfaces.size(); ++s) {
      const TSkeletalSurface& in = mesh->Surfaces[s];
      const TMDCSurface& drawn = model.Surfaces[s];
      TConvertSkinSurface surface;
      surface.Name = MDCNameToString(in.Name);
      surface.Shader = MDCNameToString(in.Shader);
      surface.ShaderSource = surface.Shader.empty() ? TShaderSource::None : TShaderSource::Stored;
      for (std::size_t v = 0; v < in.Vertices.size(); ++v) {
        const TSkeletalVertex& vert = in.Vertices[v];
        TConvertSkinVertex cv;
        // The position is the weighted sum of where each bone puts the vertex, summed in double to
        // limit rounding. Weights 0.75 and 0.25 with x at 4 and 8 give 0.75 * 4 + 0.25 * 8 = 5.
        double x = 0.0, y = 0.0, z = 0.0;
        for (std::uint32_t k = 0; k < vert.NumWeights; ++k) {
          const TBoneWeight& w = in.Weights[vert.FirstWeight + k];
          const TBonePose& b = bind[static_cast<std::size_t>(w.Bone)];
          const TVec3 p = Turn(b, w.Offset);
          x += static_cast<double>(w.Weight) * (p.x + b.Origin.x);
          y += static_cast<double>(w.Weight) * (p.y + b.Origin.y);
          z += static_cast<double>(w.Weight) * (p.z + b.Origin.z);
          // Weights and Offsets grow together, one offset per weight. WeightOffset looks offsets
          // up by the weight's index and CheckSkinMesh refuses differing counts.
          cv.Weights.push_back(TConvertWeight{joint[static_cast<std::size_t>(w.Bone)], w.Weight});
          cv.Offsets.push_back(w.Offset);
        }
        cv.Position = TVec3{static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
        // The normal is turned by the bone of the first weight alone, not blended. A vertex
        // without weights keeps the default normal.
        if (vert.NumWeights > 0) cv.Normal = Turn(bind[static_cast<std::size_t>(in.Weights[vert.FirstWeight].Bone)], vert.Normal);
        if (v < drawn.TexCoords.size()) cv.TexCoord = {drawn.TexCoords[v].S, drawn.TexCoords[v].T};
        surface.Vertices.push_back(std::move(cv));
      }
      for (const TMDCTriangle& t : drawn.Triangles)
        surface.Triangles.push_back({static_cast<std::uint32_t>(t.Indices[0]), static_cast<std::uint32_t>(t.Indices[1]),
                                     static_cast<std::uint32_t>(t.Indices[2])});
      out.Surfaces.push_back(std::move(surface));
    }
    for (const TSkeletalTag& tag : mesh->Tags) {
      TConvertSkinTag t;
      t.Name = MDCNameToString(tag.Name);
      t.Joint = joint[static_cast<std::size_t>(tag.Bone)];
      const TBonePose& b = bind[static_cast<std::size_t>(tag.Bone)];
      // With orthonormal rows TurnBack undoes Turn, so turning these axes by the bind pose gives
      // the bone's rows again. Offset keeps its default.
      if (mesh->TagsAreBones) {
        // The tag is its bone: its axes are the bone's rows, in the bone's own space at the bind.
        for (int r = 0; r < 3; ++r) t.Axes[static_cast<std::size_t>(r)] = TurnBack(b, b.Rows[r]);
      } else {
        t.Offset = tag.Offset;
        for (int r = 0; r < 3; ++r) t.Axes[static_cast<std::size_t>(r)] = tag.Axis[r];
      }
      out.Tags.push_back(std::move(t));
    }
  }

  // Every frame of the skeleton, in order.
  TConvertSkinAnimation anim;
  anim.Name = Stem(sk->FileName);
  anim.Fps = static_cast<float>(kWholeModelFps);
  anim.Loops = true;
  std::vector<TBonePose> bones;
  for (std::int32_t f = 0; f < sk->NumFrames; ++f) {
    const TSkeletalFramePick pick{sk, f, f, 0.0f};
    PoseBones(pick, pick, bones);
    // The reference stays valid while the key is filled, because Keys grows again only in the next
    // round.
    std::vector<TConvertPose>& key = anim.Keys.emplace_back();
    key.reserve(nb);
    // Poses are stored in joint order, not bone order, so that entry i of a key belongs to
    // Joints[i].
    for (const std::int32_t b : bone) key.push_back(PoseOf(bones[static_cast<std::size_t>(b)]));
  }
  out.Animations.push_back(std::move(anim));
  return true;
}
