/*
 * Tests a rigged model against fixed limits, in three separate passes for skeleton, mesh and
 * animations. Each pass stops at the first fault, writes a sentence about it into why and returns
 * false; on success why is left as it was. The mesh and animation passes use only the number of
 * joints, so they don't show that the skeleton itself is valid. Counts and indices are tested
 * before the values that depend on them.
 */
#include "convert/SkinLimits.h"

#include <cmath>

#include "formats/SkeletalFiles.h"

namespace {

bool Finite(const TVec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Scale is tested along with origin and rows, so a pose fails even when only its scale is infinite
// or NaN.
bool FinitePose(const TConvertPose& p) {
  return Finite(p.Origin) && Finite(p.Rows[0]) && Finite(p.Rows[1]) && Finite(p.Rows[2]) && Finite(p.Scale);
}

std::string Quoted(const std::string& name) { return "\"" + name + "\""; }

// The text in what opens the message, so callers pass a phrase such as "joint 3" or "a tag". The
// limit counts bytes, not characters: 63 bytes pass, while 32 characters of two bytes each make 64
// and are refused.
bool CheckName(const std::string& what, const std::string& name, std::string& why) {
  if (name.empty()) {
    why = what + " has no name";
    return false;
  }
  if (name.size() > kMaxSkeletalNameBytes) {
    why = what + " " + Quoted(name) + " is " + std::to_string(name.size()) + " bytes long; the game keeps at most " +
          std::to_string(kMaxSkeletalNameBytes);
    return false;
  }
  return true;
}

}  // namespace

// The count is tested first, so an oversized skeleton is refused before its joints are walked.
bool CheckSkinSkeleton(const TConvertSkin& skin, std::string& why) {
  const std::size_t n = skin.Joints.size();
  if (n == 0) {
    why = "the skin has no joints";
    return false;
  }
  if (n > static_cast<std::size_t>(kMaxSkeletalBones)) {
    why = "the skin has " + std::to_string(n) + " joints; the game's skeletons hold at most " + std::to_string(kMaxSkeletalBones);
    return false;
  }
  // Name of the root found so far. Empty can stand for "none yet" because CheckName has already
  // refused empty joint names.
  std::string root;
  for (std::size_t j = 0; j < n; ++j) {
    const TConvertJoint& joint = skin.Joints[j];
    if (!CheckName("joint " + std::to_string(j), joint.Name, why)) return false;
    // Joint j may name only -1 or a joint below j: joint 3 may have parent 2, but not 3 or 4.
    // Following parents therefore always counts down, which rules out cycles. Joint 0 can only be
    // a root, so no test for a missing root is needed after the loop.
    if (joint.Parent >= static_cast<std::int32_t>(j) || joint.Parent < -1) {
      why = "joint " + Quoted(joint.Name) + " has parent " + std::to_string(joint.Parent) +
            ", which does not come before it (a cycle of parents, or joints out of order)";
      return false;
    }
    if (joint.Parent == -1) {
      if (!root.empty()) {
        why = "the skin has more than one root joint (" + Quoted(root) + " and " + Quoted(joint.Name) + "); a skeleton has one";
        return false;
      }
      root = joint.Name;
    }
    if (!FinitePose(joint.Bind)) {
      why = "the bind pose of joint " + Quoted(joint.Name) + " is not finite";
      return false;
    }
  }
  return true;
}

// With no joints in the skin, every weight and tag fails its joint test, so only a mesh without
// vertices and tags could pass.
bool CheckSkinMesh(const TConvertSkin& skin, std::string& why) {
  const std::size_t joints = skin.Joints.size();
  if (skin.Surfaces.size() > static_cast<std::size_t>(kMaxSkeletalSurfaces)) {
    why = "the skin has " + std::to_string(skin.Surfaces.size()) + " surfaces; a mesh holds at most " +
          std::to_string(kMaxSkeletalSurfaces);
    return false;
  }
  for (const TConvertSkinSurface& s : skin.Surfaces) {
    const std::string label = "surface " + Quoted(s.Name);
    if (!CheckName("a surface", s.Name, why)) return false;
    if (s.Vertices.size() > static_cast<std::size_t>(kMaxSkeletalVerts)) {
      why = label + " has " + std::to_string(s.Vertices.size()) + " vertices; a surface holds at most " +
            std::to_string(kMaxSkeletalVerts);
      return false;
    }
    if (s.Triangles.size() > static_cast<std::size_t>(kMaxSkeletalTriangles)) {
      why = label + " has " + std::to_string(s.Triangles.size()) + " triangles; a surface holds at most " +
            std::to_string(kMaxSkeletalTriangles);
      return false;
    }
    // Corners index the surface's own vertices, starting at 0 in each surface. With 4 vertices,
    // corner 3 passes and corner 4 is refused; a surface without vertices can have no triangles.
    for (std::size_t t = 0; t < s.Triangles.size(); ++t)
      for (const std::uint32_t corner : s.Triangles[t])
        if (corner >= s.Vertices.size()) {
          why = label + ": triangle " + std::to_string(t) + " names vertex " + std::to_string(corner) + " of " +
                std::to_string(s.Vertices.size());
          return false;
        }
    for (std::size_t v = 0; v < s.Vertices.size(); ++v) {
      const TConvertSkinVertex& vert = s.Vertices[v];
      const std::string at = label + ", vertex " + std::to_string(v);
      if (!Finite(vert.Position) || !Finite(vert.Normal) || !std::isfinite(vert.TexCoord[0]) || !std::isfinite(vert.TexCoord[1])) {
        why = at + ": a position, normal or texture coordinate that is not finite";
        return false;
      }
      // At least one weight is required, since a vertex is placed only through its joints.
      if (vert.Weights.empty() || vert.Weights.size() > static_cast<std::size_t>(kMaxBoneWeights)) {
        why = at + " has " + std::to_string(vert.Weights.size()) + " weights; the game takes 1 to " + std::to_string(kMaxBoneWeights);
        return false;
      }
      // Offsets are either absent, and then derived from the bind pose, or given for every weight.
      // A shorter list would make WeightOffset mix stored and derived offsets within one vertex.
      if (!vert.Offsets.empty() && vert.Offsets.size() != vert.Weights.size()) {
        why = at + " has " + std::to_string(vert.Offsets.size()) + " stored offsets for " + std::to_string(vert.Weights.size()) + " weights";
        return false;
      }
      for (const TVec3& o : vert.Offsets)
        if (!Finite(o)) {
          why = at + ": a stored offset that is not finite";
          return false;
        }
      // The weights need not sum to 1: 0.5 and 0.25 pass with 0.75. Negative weights are refused
      // before they are added, so the sum is zero only when every weight is zero.
      double sum = 0.0;
      for (const TConvertWeight& w : vert.Weights) {
        // The sign is tested before the cast, which would turn -1 into a huge index.
        if (w.Joint < 0 || static_cast<std::size_t>(w.Joint) >= joints) {
          why = at + " is weighted to joint " + std::to_string(w.Joint) + ", outside the skeleton's " + std::to_string(joints);
          return false;
        }
        if (!std::isfinite(w.Weight) || w.Weight < 0.0f) {
          why = at + ": a weight that is negative or not finite";
          return false;
        }
        sum += w.Weight;
      }
      if (!(sum > 0.0)) {
        why = at + ": its weights sum to zero";
        return false;
      }
    }
  }
  if (skin.Tags.size() > static_cast<std::size_t>(kMaxSkeletalTags)) {
    why = "the skin has " + std::to_string(skin.Tags.size()) + " tags; a mesh holds at most " + std::to_string(kMaxSkeletalTags);
    return false;
  }
  // Tags go through the same name and joint tests as the rest. Their axes need only be finite;
  // neither length nor right angles are tested.
  for (const TConvertSkinTag& tag : skin.Tags) {
    if (!CheckName("a tag", tag.Name, why)) return false;
    if (tag.Joint < 0 || static_cast<std::size_t>(tag.Joint) >= joints) {
      why = "tag " + Quoted(tag.Name) + " is fixed to joint " + std::to_string(tag.Joint) + ", outside the skeleton";
      return false;
    }
    if (!Finite(tag.Offset) || !Finite(tag.Axes[0]) || !Finite(tag.Axes[1]) || !Finite(tag.Axes[2])) {
      why = "tag " + Quoted(tag.Name) + " has an offset or axes that are not finite";
      return false;
    }
  }
  return true;
}

bool CheckSkinAnimations(const TConvertSkin& skin, std::string& why) {
  for (const TConvertSkinAnimation& a : skin.Animations) {
    // Written as a negation so that NaN, which fails every comparison, is refused along with zero
    // and negative rates. Infinity passes that half and is caught by isfinite.
    if (!(a.Fps > 0.0f) || !std::isfinite(a.Fps)) {
      why = "animation " + Quoted(a.Name) + " has a rate that is not a positive number";
      return false;
    }
    for (std::size_t k = 0; k < a.Keys.size(); ++k) {
      // The pose count must match exactly, since a key's poses are matched to joints by position.
      // An animation without keys passes.
      if (a.Keys[k].size() != skin.Joints.size()) {
        why = "animation " + Quoted(a.Name) + ", key " + std::to_string(k) + " poses " + std::to_string(a.Keys[k].size()) +
              " joints of " + std::to_string(skin.Joints.size());
        return false;
      }
      for (const TConvertPose& p : a.Keys[k])
        if (!FinitePose(p)) {
          why = "animation " + Quoted(a.Name) + ", key " + std::to_string(k) + " holds a pose that is not finite";
          return false;
        }
    }
  }
  return true;
}
