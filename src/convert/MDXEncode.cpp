/*
 * Turns a skin's joints and animation keys into bones of fixed length and frames of 16-bit angles.
 * EncodeMDX checks the skin and fills the bones first, because EncodeSkeletonFrames reads their
 * lengths while it writes one frame per key. Changing lengths and scales have no place in that
 * form, so the frame pass records the worst of each in the report, and EncodeMDX then refuses the
 * skin if either is too large and stretching was not allowed. GroupAnimations turns the runs in
 * the report into named frame ranges.
 */
#include "convert/MDXEncode.h"

#include <algorithm>
#include <cmath>

#include "convert/ShortAngles.h"
#include "convert/SkinLimits.h"
#include "convert/SkinPosing.h"

namespace {

// The squares are summed in double, so that large coordinates do not lose precision or overflow
// before the root.
float Distance(const TVec3& a, const TVec3& b) {
  const double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return static_cast<float>(std::sqrt(dx * dx + dy * dy + dz * dz));
}

std::string Describe(const TSkinStretch& s) {
  return std::to_string(s.Units) + " units at joint \"" + s.Joint + "\" in animation \"" + s.Animation + "\", key " +
         std::to_string(s.Key);
}

// How far each joint's scale can move a point: the farthest of its weighted vertices and child
// joints from it in the bind pose.
std::vector<float> JointReach(const TConvertSkin& skin) {
  // A joint with no children and no weighted vertices keeps a reach of 0, so its scale counts for
  // nothing in the report.
  std::vector<float> reach(skin.Joints.size(), 0.0f);
  for (std::size_t j = 0; j < skin.Joints.size(); ++j) {
    const std::int32_t p = skin.Joints[j].Parent;
    // A child's origin counts toward its parent's reach, since the parent's scale would move it.
    if (p >= 0) {
      float& r = reach[static_cast<std::size_t>(p)];
      r = std::max(r, Distance(skin.Joints[j].Bind.Origin, skin.Joints[static_cast<std::size_t>(p)].Bind.Origin));
    }
  }
  for (const TConvertSkinSurface& s : skin.Surfaces)
    for (const TConvertSkinVertex& v : s.Vertices)
      for (std::size_t k = 0; k < v.Weights.size(); ++k) {
        const TConvertWeight& w = v.Weights[k];
        // EncodeMDX does not run CheckSkinMesh, so a weight's joint may be out of range here and
        // is skipped rather than used as an index.
        if (w.Joint < 0 || static_cast<std::size_t>(w.Joint) >= reach.size()) continue;
        const TVec3 o = WeightOffset(skin, v, k);
        float& r = reach[static_cast<std::size_t>(w.Joint)];
        r = std::max(r, std::sqrt(o.x * o.x + o.y * o.y + o.z * o.z));
      }
  return reach;
}

// The frame's sphere and bounds as the game's files hold them: the sphere's centre the middle of
// the box around the posed vertices and joints, its radius the farthest of them, the bounds the
// cube around the sphere with the max corner first.
void FrameBounds(const std::vector<TVec3>& points, TMDXWriterFrame& frame) {
  // With no points the frame keeps its default bounds, origin and radius.
  if (points.empty()) return;
  TVec3 lo = points[0], hi = points[0];
  for (const TVec3& p : points) {
    lo = TVec3{std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
    hi = TVec3{std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
  }
  // For the points (0, 0, 0), (4, 0, 0) and (0, 2, 0) the centre is (2, 1, 0) and the radius about
  // 2.236, so the bounds run from (4.236, 3.236, 2.236) down to (-0.236, -1.236, -2.236): wider
  // than the box itself.
  const TVec3 c{0.5f * (lo.x + hi.x), 0.5f * (lo.y + hi.y), 0.5f * (lo.z + hi.z)};
  double r2 = 0.0;
  for (const TVec3& p : points) {
    const double dx = p.x - c.x, dy = p.y - c.y, dz = p.z - c.z;
    r2 = std::max(r2, dx * dx + dy * dy + dz * dz);
  }
  const auto r = static_cast<float>(std::sqrt(r2));
  frame.LocalOrigin = c;
  frame.Radius = r;
  frame.Bounds[0] = TVec3{c.x + r, c.y + r, c.z + r};
  frame.Bounds[1] = TVec3{c.x - r, c.y - r, c.z - r};
}

// The comparison is strict, so of equal values the first met is the one reported, and a NaN does
// not replace what is there.
void Track(TSkinStretch& worst, float units, const std::string& joint, const std::string& animation, std::uint32_t key) {
  if (units > worst.Units) worst = TSkinStretch{units, joint, animation, key};
}

}  // namespace

// Needs out.Bones filled with their ParentDist, at least one per joint, and parents placed before
// their children, because a child is aimed from the landed position of its parent in the same
// frame. Frames and the list of animations are replaced, while Stretch and Scale only grow from
// what the report holds.
void EncodeSkeletonFrames(const TConvertSkin& skin, TMDXWriterModel& out, TMDXEncodeReport& report) {
  const std::size_t nb = skin.Joints.size();
  // The skin's joints are the first bones; any further bones (an MDS's tag bones) follow them
  // with their poses given by the caller through the skin itself, so nb bones are encoded here.
  const TSkinPoser poser(skin);
  const std::vector<float> reach = JointReach(skin);
  // Holds the substitute animation, and is declared out here so that it outlives the pointer that
  // may be set to it.
  std::vector<TConvertSkinAnimation> bindOnly;
  const std::vector<TConvertSkinAnimation>* animations = &skin.Animations;
  std::size_t keys = 0;
  for (const TConvertSkinAnimation& a : skin.Animations) keys += a.Keys.size();
  // Counts keys and not animations, so a skin whose animations are all empty also gets the single
  // bind frame.
  if (keys == 0) {
    TConvertSkinAnimation bind;
    bind.Name = "bind";
    bind.Keys.emplace_back();
    for (const TConvertJoint& j : skin.Joints) bind.Keys.back().push_back(j.Bind);
    bindOnly.push_back(std::move(bind));
    animations = &bindOnly;
    report.Notes.push_back("the skin has no animation: one frame in the bind pose");
  }
  out.Frames.clear();
  report.Animations.clear();
  // Where each bone ends up once its angles are rounded, filled anew in each frame from the root
  // down.
  std::vector<TVec3> landed(nb), points;
  for (const TConvertSkinAnimation& a : *animations) {
    // An animation without keys leaves no run in the report. Runs of 10, 0 and 5 keys give two
    // entries, starting at frames 0 and 10.
    if (a.Keys.empty()) continue;
    TConvertAnimation run;
    run.Name = a.Name;
    run.FirstFrame = static_cast<std::uint32_t>(out.Frames.size());
    run.Frames = static_cast<std::uint32_t>(a.Keys.size());
    run.Fps = a.Fps;
    run.Loops = a.Loops;
    report.Animations.push_back(run);
    for (std::size_t k = 0; k < a.Keys.size(); ++k) {
      const std::vector<TConvertPose>& key = a.Keys[k];
      TMDXWriterFrame frame;
      frame.Bones.resize(out.Bones.size());
      for (std::size_t b = 0; b < nb; ++b) {
        const TConvertPose& pose = key[b];
        TVec3 rows[3] = {pose.Rows[0], pose.Rows[1], pose.Rows[2]};
        const std::array<std::int16_t, 3> angles = RowsToShortAngles(rows);
        TMDXWriterBoneFrame& bf = frame.Bones[b];
        bf.Angles = angles;
        // The axis that departs most from 1, times the joint's reach, gives the error in units: a
        // scale of (1, 1.05, 0.98) with a reach of 20 counts as 1 unit. This stands before the
        // test for a root so that a root's scale is measured too.
        const float scale = std::max({std::fabs(pose.Scale.x - 1.0f), std::fabs(pose.Scale.y - 1.0f), std::fabs(pose.Scale.z - 1.0f)});
        Track(report.Scale, scale * reach[b], skin.Joints[b].Name, a.Name, static_cast<std::uint32_t>(k));
        const std::int32_t parent = skin.Joints[b].Parent;
        // A root has no parent to be aimed from, so its position goes into the frame as floats and
        // lands exactly where the key puts it.
        if (parent < 0) {
          frame.ParentOffset = pose.Origin;
          bf.OfsAngles = {0, 0};
          landed[b] = pose.Origin;
          continue;
        }
        const auto p = static_cast<std::size_t>(parent);
        const float dist = out.Bones[b].ParentDist;
        // The key's distance to the parent against the one length the bone keeps: 10 in the bind
        // pose and 10.3 in this key is a stretch of 0.3. It is measured between the key's own
        // origins, so rounding of the angles does not enter into it.
        Track(report.Stretch, std::fabs(Distance(pose.Origin, key[p].Origin) - dist), skin.Joints[b].Name, a.Name,
              static_cast<std::uint32_t>(k));
        // Aimed from where the reader puts the parent, so the steps of the angles do not add up
        // down a chain.
        bf.OfsAngles = OffsetToShortAngles(landed[p], pose.Origin, dist, &landed[b]);
      }
      // The bounds come from the key's true poses, not from the rounded angles. The joints'
      // origins are added after the vertices, so a skin without a mesh still gets bounds.
      poser.Pose(key, points);
      for (std::size_t b = 0; b < nb; ++b) points.push_back(key[b].Origin);
      FrameBounds(points, frame);
      out.Frames.push_back(std::move(frame));
    }
  }
  report.Frames = static_cast<std::uint32_t>(out.Frames.size());
}

bool EncodeMDX(const TConvertSkin& skin, const TSkeletalEncodeOptions& options, TMDXWriterModel& out, TMDXEncodeReport& report,
               std::string& why) {
  report = TMDXEncodeReport{};
  if (!CheckSkinSkeleton(skin, why) || !CheckSkinAnimations(skin, why)) return false;
  const std::size_t nb = skin.Joints.size();
  out = TMDXWriterModel{};
  out.Name = options.Name.empty() ? skin.Name : options.Name;
  out.Bones.resize(nb);

  // The first joint of that name is taken. A name that matches none is refused, since going on
  // would quietly write a skeleton with different torso weights from those asked for.
  std::int32_t torsoFrom = -1;
  if (!options.TorsoFrom.empty()) {
    for (std::size_t j = 0; j < nb && torsoFrom < 0; ++j)
      if (skin.Joints[j].Name == options.TorsoFrom) torsoFrom = static_cast<std::int32_t>(j);
    if (torsoFrom < 0) {
      why = "--torso-from names \"" + options.TorsoFrom + "\", which is no joint of the skin";
      return false;
    }
  }
  const bool jointsWeigh = std::any_of(skin.Joints.begin(), skin.Joints.end(), [](const TConvertJoint& j) { return j.HasTorsoWeight; });
  // The option outranks the joints' own weights, and a single joint that carries a weight is
  // enough for Joints.
  report.Torso = torsoFrom >= 0 ? TTorsoWeightSource::TorsoFrom : jointsWeigh ? TTorsoWeightSource::Joints : TTorsoWeightSource::None;
  std::vector<bool> torso(nb, false);
  for (std::size_t j = 0; j < nb; ++j) {
    const TConvertJoint& joint = skin.Joints[j];
    TMDXWriterBone& bone = out.Bones[j];
    bone.Name = joint.Name;
    bone.Parent = joint.Parent;
    bone.Flags = joint.HasFlags ? joint.Flags : 0;
    // The bind pose sets the length the bone keeps in all frames; a root has none to measure.
    if (joint.Parent >= 0) bone.ParentDist = Distance(joint.Bind.Origin, skin.Joints[static_cast<std::size_t>(joint.Parent)].Bind.Origin);
    // One pass is enough when parents come before their children, as the parent's flag is then
    // settled. For joints 0 to 3 with parents {-1, 0, 1, 0} and torsoFrom 1, the weights become 0,
    // 1, 1, 0.
    torso[j] = static_cast<std::int32_t>(j) == torsoFrom || (joint.Parent >= 0 && torso[static_cast<std::size_t>(joint.Parent)]);
    // With the option in force a joint's own weight is not consulted. Otherwise a missing or
    // non-finite weight leaves the bone's default; the finite test is needed because std::clamp
    // lets a NaN through, while 1.2 simply becomes 1.
    if (report.Torso == TTorsoWeightSource::TorsoFrom) bone.TorsoWeight = torso[j] ? 1.0f : 0.0f;
    else if (joint.HasTorsoWeight && std::isfinite(joint.TorsoWeight)) bone.TorsoWeight = std::clamp(joint.TorsoWeight, 0.0f, 1.0f);
  }
  if (report.Torso == TTorsoWeightSource::None)
    report.Notes.push_back("no joint carries a torso weight and no --torso-from was given: every torso weight is 0, so the torso plays the legs' animation");
  if (report.Torso == TTorsoWeightSource::TorsoFrom && jointsWeigh)
    report.Notes.push_back("--torso-from " + options.TorsoFrom + " takes the place of the joints' own torso weights");

  // The bone the torso turns about: as the input says, else the parent of the first weighted bone.
  std::int32_t torsoParent = 0;
  // An index outside the joints counts as not given and falls to the search.
  if (skin.TorsoParent >= 0 && static_cast<std::size_t>(skin.TorsoParent) < nb) {
    torsoParent = skin.TorsoParent;
  } else {
    for (std::size_t j = 0; j < nb; ++j)
      if (out.Bones[j].TorsoWeight > 0.0f) {
        // A weighted root has parent -1, which is raised to 0 so that the result remains a bone
        // index. If no bone is weighted, it stays 0 as well.
        torsoParent = std::max(0, out.Bones[j].Parent);
        break;
      }
  }
  out.TorsoParent = torsoParent;
  report.TorsoParent = torsoParent;

  // Runs after the bones, whose lengths it needs, and before the tests below, which read the
  // stretch and scale it measures. On a refusal out is therefore already filled, and the caller
  // must go by the return value.
  EncodeSkeletonFrames(skin, out, report);
  if (!options.AllowStretch) {
    // Only values above the limit are refused, not the limit itself. Stretch is tested first, so
    // when both are too large the message speaks of the stretch.
    if (report.Stretch.Units > kMaxStoredStretch) {
      why = "a joint's distance to its parent changes by " + Describe(report.Stretch) +
            ", which an MDX cannot store (its bones keep one length); --allow-stretch writes it anyway";
      return false;
    }
    if (report.Scale.Units > kMaxStoredStretch) {
      why = "a joint's scale moves its points by " + Describe(report.Scale) +
            ", which an MDX cannot store; --allow-stretch writes it without the scale";
      return false;
    }
  }
  return true;
}

// Expects a report that EncodeSkeletonFrames has filled; the ranges keep its order and so follow
// one another without gaps.
std::vector<TNamedAnimation> GroupAnimations(const TMDXEncodeReport& report) {
  std::vector<TNamedAnimation> out;
  for (const TConvertAnimation& a : report.Animations) {
    TNamedAnimation n;
    n.Name = a.Name;
    n.FirstFrame = static_cast<std::int32_t>(a.FirstFrame);
    n.NumFrames = static_cast<std::int32_t>(a.Frames);
    // A looping run repeats whole, so 30 frames give 30 loop frames; 0 marks one that does not
    // loop.
    n.LoopFrames = a.Loops ? n.NumFrames : 0;
    n.Fps = a.Fps;
    out.push_back(std::move(n));
  }
  return out;
}
