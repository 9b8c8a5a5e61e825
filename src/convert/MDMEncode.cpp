/*
 * Turns a rigged skin into the writer's structures, either as a mesh alone or as skeleton, frames
 * and mesh together. Both entry points check the skin, then hand its surfaces to EncodeSurfaces,
 * which filters weights, maps joints to bones, reorders vertices for the detail levels and
 * renumbers the triangles to match. EncodeMDM can resolve joints by name against an outside
 * skeleton. EncodeMDS works on a copy of the skin whose tags have become joints, so that EncodeMDX
 * and EncodeSurfaces number the bones alike. A refusal returns false with the reason in why, and
 * out may by then be partly filled.
 */
#include "convert/MDMEncode.h"

#include <algorithm>
#include <cmath>

#include "convert/SkeletalLod.h"
#include "convert/SkinLimits.h"
#include "convert/SkinPosing.h"
#include "formats/SkeletalFiles.h"

namespace {

// A vector of no length has no direction to keep, so it becomes (1, 0, 0) rather than a division
// by zero.
TVec3 Normalised(const TVec3& v) {
  const float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  return len > 0.0f ? TVec3{v.x / len, v.y / len, v.z / len} : TVec3{1, 0, 0};
}

// A weight as stored, before its joint becomes a bone index.
struct TStoredWeight {
  std::int32_t Joint;
  float Weight;
  TVec3 Offset;
};

// The weights as stored: those below kMinStoredWeight dropped (the largest kept when none is
// above), the rest summing to 1; the largest first, so that the game's normal (turned by the first
// weight's bone) follows the bone that carries the vertex most. Offsets the input stores keep
// their order: those files already are as the game wants them.
std::vector<TStoredWeight> StoredWeights(const TConvertSkin& skin, const TConvertSkinVertex& v, std::uint32_t& dropped) {
  std::vector<TStoredWeight> kept;
  // Tracked over all the weights, the dropped ones too, so that the fallback below has a candidate
  // when none reaches the threshold; of equal weights the earlier wins. The vertex must have at
  // least one weight, since the fallback reads it.
  std::size_t largest = 0;
  for (std::size_t k = 0; k < v.Weights.size(); ++k) {
    if (v.Weights[k].Weight > v.Weights[largest].Weight) largest = k;
    if (v.Weights[k].Weight >= kMinStoredWeight) kept.push_back({v.Weights[k].Joint, v.Weights[k].Weight, WeightOffset(skin, v, k)});
  }
  // Counted before the fallback, so a weight the fallback brings back is still in this number.
  dropped += static_cast<std::uint32_t>(v.Weights.size() - kept.size());
  if (kept.empty()) kept.push_back({v.Weights[largest].Joint, 1.0f, WeightOffset(skin, v, largest)});
  // Weights of 0.6, 0.3 and 0.00005 keep the first two, whose sum of 0.9 turns them into about
  // 0.667 and 0.333.
  double sum = 0.0;
  for (const TStoredWeight& w : kept) sum += w.Weight;
  for (TStoredWeight& w : kept) w.Weight = static_cast<float>(w.Weight / sum);
  // The sort is stable, so equal weights stay in input order: 0.25, 0.5, 0.25 becomes 0.5 and then
  // the two quarters as they stood.
  if (v.Offsets.empty())
    std::stable_sort(kept.begin(), kept.end(), [](const TStoredWeight& a, const TStoredWeight& b) { return a.Weight > b.Weight; });
  return kept;
}

// The chain from the root down to bone b, root first.
std::vector<std::int32_t> Chain(const std::vector<std::int32_t>& parents, std::int32_t b) {
  std::vector<std::int32_t> chain;
  // The size test ends the walk if the parents form a loop: without one a chain has at most
  // parents.size() bones. With parents {-1, 0, 1} and b = 2 the walk collects 2, 1, 0, which the
  // reversal turns into 0, 1, 2.
  for (std::int32_t at = b; at >= 0 && chain.size() <= parents.size(); at = parents[static_cast<std::size_t>(at)]) chain.push_back(at);
  std::reverse(chain.begin(), chain.end());
  return chain;
}

// Where each joint goes among the bones written, and the bones' parents.
struct TBoneMap {
  std::vector<std::int32_t> Bone;     // per joint, -1 for one the skeleton lacks
  std::vector<std::int32_t> Parents;  // per bone
  std::vector<std::string> Names;     // per bone
};

// Without a skeleton, joint j is simply bone j. With one, joints are matched by exact name, and a
// joint with no match gets -1 instead of a refusal here, because it matters only if a weight or a
// tag uses it; BoneOf refuses at that point.
TBoneMap MapBones(const TConvertSkin& skin, const TMeshSkeleton* skeleton) {
  TBoneMap map;
  if (skeleton == nullptr) {
    for (std::size_t j = 0; j < skin.Joints.size(); ++j) {
      map.Bone.push_back(static_cast<std::int32_t>(j));
      map.Parents.push_back(skin.Joints[j].Parent);
      map.Names.push_back(skin.Joints[j].Name);
    }
    return map;
  }
  // The hierarchy is the skeleton's, not the skin's, so the chains built from this map follow the
  // file the mesh must fit, even where the skin's parents differ.
  map.Parents = skeleton->Parents;
  map.Names = skeleton->Bones;
  for (const TConvertJoint& j : skin.Joints) {
    const auto it = std::find(skeleton->Bones.begin(), skeleton->Bones.end(), j.Name);
    map.Bone.push_back(it == skeleton->Bones.end() ? -1 : static_cast<std::int32_t>(it - skeleton->Bones.begin()));
  }
  return map;
}

// The one place where a -1 from MapBones becomes a refusal. The skeleton serves only to name its
// file in the message; joint must be a valid index into the skin's joints.
bool BoneOf(const TConvertSkin& skin, const TBoneMap& map, const TMeshSkeleton* skeleton, std::int32_t joint, std::int32_t& bone,
            std::string& why) {
  bone = map.Bone[static_cast<std::size_t>(joint)];
  if (bone >= 0) return true;
  why = "the mesh's bone \"" + skin.Joints[static_cast<std::size_t>(joint)].Name + "\" is not a bone of " +
        (skeleton != nullptr ? skeleton->File : std::string("the skeleton"));
  return false;
}

// Works in two steps for a surface: the vertices are built in the skin's order beside a parallel
// list for OrderForLod, then the order that returns is applied to vertices and triangles together.
// Nothing of a surface reaches out or the report's per-surface lists until its order is known, so
// those lists stay in step.
bool EncodeSurfaces(const TConvertSkin& skin, const TBoneMap& map, const TMeshSkeleton* skeleton, std::vector<TMDMWriterSurface>& out,
                    TMeshEncodeReport& report, std::string& why) {
  out.clear();
  for (const TConvertSkinSurface& s : skin.Surfaces) {
    const std::size_t n = s.Vertices.size();
    std::vector<TMDMWriterVertex> vertices(n);
    std::vector<TLodVertex> lod(n);
    // Flags per bone rather than a list, so that a bone used by many vertices is written once and
    // the references come out in ascending order.
    std::vector<bool> referenced(map.Parents.size(), false);
    for (std::size_t v = 0; v < n; ++v) {
      const TConvertSkinVertex& in = s.Vertices[v];
      TMDMWriterVertex& vert = vertices[v];
      const std::vector<TStoredWeight> weights = StoredWeights(skin, in, report.WeightsDropped);
      for (const TStoredWeight& w : weights) {
        std::int32_t bone = 0;
        if (!BoneOf(skin, map, skeleton, w.Joint, bone, why)) return false;
        vert.Weights.push_back(TMDMWriterWeight{bone, w.Weight, w.Offset});
        // The ordering gets the skin's joint numbers, while the written weight above has the bone
        // number; the two differ when a skeleton is given.
        lod[v].Weights.emplace_back(w.Joint, w.Weight);
        // Ancestors are marked as well, so the surface's references reach up to the root. With
        // parents {-1, 0, 1, 0}, a weight on bone 2 marks 0, 1 and 2 but not 3.
        for (const std::int32_t b : Chain(map.Parents, bone)) referenced[static_cast<std::size_t>(b)] = true;
      }
      // The normal in the first weight's joint's space, as the game turns it.
      const TConvertPose& first = skin.Joints[static_cast<std::size_t>(weights[0].Joint)].Bind;
      // The origin is zeroed because a normal is a direction and must not be shifted by the
      // joint's position. The joint's scale can change its length, hence the normalising
      // afterwards.
      vert.Normal = Normalised(PoseInverseApply(TConvertPose{TVec3{}, first.Rows, first.Scale}, in.Normal));
      vert.S = in.TexCoord[0];
      vert.T = in.TexCoord[1];
      lod[v].Position = in.Position;
      lod[v].TexCoord = in.TexCoord;
    }
    TLodOrder order;
    if (!OrderForLod(lod, s.Triangles, order, why)) {
      why = "surface \"" + s.Name + "\": " + why;
      return false;
    }
    // The inverse of order.Order, which gives the old vertex for each new place. An order of {2,
    // 0, 1} makes newIndex {1, 2, 0}, so the triangle (0, 1, 2) is written as (1, 2, 0) and still
    // joins the same vertices.
    std::vector<std::int32_t> newIndex(n, 0);
    for (std::size_t i = 0; i < n; ++i) newIndex[order.Order[i]] = static_cast<std::int32_t>(i);
    TMDMWriterSurface surface;
    surface.Name = s.Name;
    surface.Shader = s.Shader;
    surface.MinLod = order.MinLod;
    surface.CollapseMap = order.CollapseMap;
    // Moving the vertices out is sound only because the order names each old vertex once; a
    // repeated one would arrive without its weights.
    for (std::size_t i = 0; i < n; ++i) surface.Vertices.push_back(std::move(vertices[order.Order[i]]));
    for (const auto& t : s.Triangles)
      surface.Triangles.push_back({newIndex[t[0]], newIndex[t[1]], newIndex[t[2]]});
    for (std::size_t b = 0; b < referenced.size(); ++b)
      if (referenced[b]) surface.BoneReferences.push_back(static_cast<std::int32_t>(b));
    report.VertexOrder.push_back(order.Order);
    report.MinLod.push_back(order.MinLod);
    out.push_back(std::move(surface));
  }
  // The count runs over all the surfaces, so the note is made once, after the last.
  if (report.WeightsDropped > 0)
    report.Notes.push_back(std::to_string(report.WeightsDropped) + " weights below " + std::to_string(kMinStoredWeight) +
                           " dropped, the rest of their vertices' weights renormalised");
  return true;
}

// A tag's pose at a joint's pose: its origin and axis rows in model space.
TConvertPose TagPose(const TConvertPose& joint, const TConvertSkinTag& tag) {
  // Only origin and rows are set: the scale keeps its default, and the joint's own is not copied.
  TConvertPose p;
  p.Origin = PoseApply(joint, tag.Offset);
  for (int r = 0; r < 3; ++r) p.Rows[static_cast<std::size_t>(r)] = PoseTurn(joint, tag.Axes[static_cast<std::size_t>(r)]);
  return p;
}

}  // namespace

// The checks run before anything is indexed, since the steps after them use joint numbers without
// testing their range. The report is reset even when the skin is refused, out only once the checks
// have passed.
bool EncodeMDM(const TConvertSkin& skin, const std::string& name, const TMeshSkeleton* skeleton, TMDMWriterModel& out,
               TMeshEncodeReport& report, std::string& why) {
  report = TMeshEncodeReport{};
  if (!CheckSkinSkeleton(skin, why) || !CheckSkinMesh(skin, why)) return false;
  const TBoneMap map = MapBones(skin, skeleton);
  out = TMDMWriterModel{};
  out.Name = name.empty() ? skin.Name : name;
  out.LodScale = kBodyLodScale;
  out.LodBias = kBodyLodBias;
  if (!EncodeSurfaces(skin, map, skeleton, out.Surfaces, report, why)) return false;
  for (const TConvertSkinTag& tag : skin.Tags) {
    TMDMWriterTag t;
    t.Name = tag.Name;
    t.Axis = tag.Axes;
    t.Offset = tag.Offset;
    if (!BoneOf(skin, map, skeleton, tag.Joint, t.Bone, why)) return false;
    // Root first and ending with the tag's own bone.
    t.BoneReferences = Chain(map.Parents, t.Bone);
    report.Tags.push_back(tag.Name + " on " + map.Names[static_cast<std::size_t>(t.Bone)]);
    out.Tags.push_back(std::move(t));
  }
  return true;
}

bool EncodeMDS(const TConvertSkin& skin, const TSkeletalEncodeOptions& options, TMDSWriterModel& out, TMDXEncodeReport& skeletonReport,
               TMeshEncodeReport& meshReport, std::string& why) {
  meshReport = TMeshEncodeReport{};
  if (!CheckSkinSkeleton(skin, why) || !CheckSkinMesh(skin, why) || !CheckSkinAnimations(skin, why)) return false;
  // Every tag a bone: the joint itself when it is the tag's bone already, else a new child bone
  // posed as the tag at every key.
  TConvertSkin withTags = skin;
  // Parallel to skin.Tags: the bone that stands for each tag, whether found or added.
  std::vector<std::int32_t> tagBones;
  for (const TConvertSkinTag& tag : skin.Tags) {
    const TConvertJoint& joint = skin.Joints[static_cast<std::size_t>(tag.Joint)];
    // The name alone is not enough: a joint that shares the tag's name but lacks the flag still
    // gets a separate child bone.
    if (joint.Name == tag.Name && joint.HasFlags && (joint.Flags & kTagBoneFlag) != 0) {
      tagBones.push_back(tag.Joint);
      continue;
    }
    TConvertJoint bone;
    bone.Name = tag.Name;
    bone.Parent = tag.Joint;
    bone.Bind = TagPose(joint.Bind, tag);
    // The tag takes its joint's torso weight, so both follow the same share of the torso's
    // animation.
    bone.HasTorsoWeight = joint.HasTorsoWeight;
    bone.TorsoWeight = joint.TorsoWeight;
    bone.HasFlags = true;
    bone.Flags = kTagBoneFlag;
    // Read before the push, so it is the new bone's index: with 50 joints the first added bone is
    // 50. Appending leaves the numbers of the skin's own joints, which the vertex weights use, as
    // they were.
    tagBones.push_back(static_cast<std::int32_t>(withTags.Joints.size()));
    withTags.Joints.push_back(std::move(bone));
    // Each key gains its pose in the same order as the joints gain their bones, so that key[b]
    // still belongs to joint b.
    for (TConvertSkinAnimation& a : withTags.Animations)
      for (std::vector<TConvertPose>& key : a.Keys) key.push_back(TagPose(key[static_cast<std::size_t>(tag.Joint)], tag));
  }
  withTags.Tags.clear();
  TMDXWriterModel skeleton;
  // Checks the enlarged skin again, so the added tag bones are held to the same rules as the rest.
  if (!EncodeMDX(withTags, options, skeleton, skeletonReport, why)) return false;
  out = TMDSWriterModel{};
  out.Name = skeleton.Name;
  out.LodScale = kBodyLodScale;
  out.LodBias = kBodyLodBias;
  out.TorsoParent = skeleton.TorsoParent;
  out.Bones = std::move(skeleton.Bones);
  out.Frames = std::move(skeleton.Frames);
  // With no skeleton the map is the identity over withTags, which matches the order of out.Bones
  // because EncodeMDX writes one bone per joint in joint order.
  if (!EncodeSurfaces(withTags, MapBones(withTags, nullptr), nullptr, out.Surfaces, meshReport, why)) return false;
  for (std::size_t t = 0; t < skin.Tags.size(); ++t) {
    const auto b = static_cast<std::size_t>(tagBones[t]);
    // The torso weight is read back from the encoded bone, so it is the clamped value, or the one
    // --torso-from set, and not the joint's raw input.
    out.Tags.push_back(TMDSWriterTag{skin.Tags[t].Name, out.Bones[b].TorsoWeight, tagBones[t]});
    meshReport.Tags.push_back(skin.Tags[t].Name + " on " + skin.Joints[static_cast<std::size_t>(skin.Tags[t].Joint)].Name);
  }
  return true;
}
