/*
 * Plays or picks the frames of a skeletal model and writes the skinned result into the record's
 * vertex arrays. Picking a bar position goes through SkeletalPosesAtBar and skins one surface at a
 * time on demand; playing advances both clocks, takes a lerped pose from them and skins the
 * surfaces together. Both routes get their bones from PoseSkeletalBones, which keeps the last
 * posing in the record, and both note the pose shown so that tags can follow it. A change of
 * skeleton or animation sets the halves first, then calls ResetSkeletalFrames, which sizes the bar
 * from the legs' half, and then UpdateFrames.
 */
#include "model/SkeletalFrames.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "engine/AsciiCase.h"
#include "model/AnimationClock.h"
#include "model/SkeletalPose.h"

namespace {

// Null both for an index outside the list and for an entry not read yet, so callers need a single
// test. The pointer is borrowed: it lasts only while something still holds that skeleton.
const TSkeleton* HalfSkeleton(const TMDCFile& m, const TSkeletalHalf& half) {
  const auto& list = m.Skeletal.Skeletons;
  if (half.Skeleton < 0 || static_cast<std::size_t>(half.Skeleton) >= list.size()) return nullptr;
  return list[static_cast<std::size_t>(half.Skeleton)].get();
}

// The animation one half plays: its named animation, or all frames of its skeleton at
// kWholeModelFps.
TNamedAnimation HalfAnimation(const TMDCFile& m, const TSkeletalHalf& half) {
  const auto& list = m.Skeletal.Animations;
  if (half.Animation >= 0 && static_cast<std::size_t>(half.Animation) < list.size()) {
    return list[static_cast<std::size_t>(half.Animation)].Anim;
  }
  // Reached for -1 and for an index past the list alike. Without a skeleton one frame stands in,
  // so callers that only want a time still get an animation.
  const TSkeleton* sk = HalfSkeleton(m, half);
  return WholeModelAnimation(sk != nullptr ? sk->NumFrames : 1);
}

// The bar positions of one half: its animation's frames.
std::int32_t BarFrames(const TMDCFile& m, const TSkeletalHalf& half) {
  // Tested first because HalfAnimation gives an animation even without a skeleton, and the bar
  // must then have no positions.
  if (HalfSkeleton(m, half) == nullptr) return 0;
  return AnimationBarFrames(HalfAnimation(m, half));
}

std::int32_t ModelFrameOf(const TMDCFile& m, const TSkeletalHalf& half, std::int32_t p) {
  const TSkeleton* sk = HalfSkeleton(m, half);
  if (sk == nullptr) return -1;
  return AnimationModelFrame(HalfAnimation(m, half), p, sk->NumFrames);
}

// The pose one half shows after its clock's time, by the animation's rate and loop rule; frames
// between are lerped. barFrame and barNext get the frame bar's positions.
TSkeletalHalfPose HalfAtTime(const TMDCFile& m, const TSkeletalHalf& half, std::int32_t& barFrame,
                             std::int32_t& barNext) {
  TSkeletalHalfPose pose;
  const TSkeleton* sk = HalfSkeleton(m, half);
  // The pose returned here has Skeleton -1, and barFrame and barNext are not written, so the
  // caller must set them beforehand.
  if (sk == nullptr) return pose;
  const TNamedAnimation anim = HalfAnimation(m, half);
  const TAnimationFrame at = AnimationFrameAtTime(anim, half.Seconds, sk->NumFrames);
  // The bar counts positions within the animation while at holds model frames, so the positions
  // are worked out separately. At 20 frames a second, 1.27 seconds make 25.4 frames: elapsed is
  // 25, and the loop rule is asked for 25 and 26. A product that is not finite counts as 0.
  const double played = std::clamp(half.Seconds, 0.0, kMaxAnimationSeconds) * AnimationFps(anim);
  // Kept within what a 64-bit frame count holds, whatever rate an animation claims.
  const auto elapsed = static_cast<std::int64_t>(std::isfinite(played) ? std::floor(std::min(played, 4.0e18)) : 0.0);
  // At least 0, so that the clamps below have valid bounds for an animation without frames.
  const std::int32_t last = std::max(anim.NumFrames - 1, 0);
  barFrame = static_cast<std::int32_t>(std::clamp<std::int64_t>(AnimationLoopedFrame(anim, elapsed), 0, last));
  barNext = static_cast<std::int32_t>(std::clamp<std::int64_t>(AnimationLoopedFrame(anim, elapsed + 1), 0, last));
  pose.Skeleton = half.Skeleton;
  pose.From = at.Frame;
  pose.To = at.NextFrame;
  pose.Lerp = at.Lerp;
  return pose;
}

// An index outside the list gives an empty pick. PoseSkeletalBones takes that as no legs to pose,
// PoseBones as a torso that follows the legs.
TSkeletalFramePick PickOf(const TMDCFile& m, const TSkeletalHalfPose& pose) {
  const auto& list = m.Skeletal.Skeletons;
  if (pose.Skeleton < 0 || static_cast<std::size_t>(pose.Skeleton) >= list.size()) return {};
  return TSkeletalFramePick{list[static_cast<std::size_t>(pose.Skeleton)].get(), pose.From, pose.To, pose.Lerp};
}

// The skeleton a half pose plays, held; null for none.
std::shared_ptr<const TSkeleton> HeldSkeleton(const TMDCFile& m, const TSkeletalHalfPose& pose) {
  const auto& list = m.Skeletal.Skeletons;
  if (pose.Skeleton < 0 || static_cast<std::size_t>(pose.Skeleton) >= list.size()) return nullptr;
  return list[static_cast<std::size_t>(pose.Skeleton)];
}

void SkinAll(TMDCFile& m, const std::vector<TBonePose>& bones) {
  const TSkeletalMesh* mesh = m.Skeletal.Mesh.get();
  if (mesh == nullptr) return;
  // The record and the mesh may differ in their number of surfaces; those without a partner keep
  // their arrays.
  const std::size_t n = std::min(mesh->Surfaces.size(), m.Surfaces.size());
  for (std::size_t i = 0; i < n; ++i) {
    TMDCSurface& s = m.Surfaces[i];
    SkinSurface(mesh->Surfaces[i], bones, static_cast<std::uint32_t>(s.CurVerts.size()), s.CurVerts.data());
    // With both arrays equal, a blend between them gives this same pose whatever the frame time.
    s.NextVerts = s.CurVerts;
    // Between frames: no bar frame's decoding matches, so UpdateFrames poses again when asked.
    s.CurVertsFrame = -1;
    s.NextVertsFrame = -1;
    // The arrays now hold a pose in between, so the old keys no longer describe them. Left in
    // place, a later decode of the old frame would find its key equal and skip the skinning.
    s.CurSkinned = s.NextSkinned = TSkinnedFrom{};
  }
}

}  // namespace

void ResetSkeletalFrames(TMDCFile& m) {
  TSkeletalPart& part = m.Skeletal;
  part.Legs.Seconds = part.Torso.Seconds = 0.0;
  // The cache compares skeleton indices, not skeletons. After the list is replaced, the same index
  // and frames can mean other bones, so it must be dropped here.
  part.Cache.Valid = false;
  const std::int32_t count = BarFrames(m, part.Legs);
  m.NumFrames = static_cast<std::uint32_t>(count);
  m.Frames.assign(static_cast<std::size_t>(count), TMDCFrame{});
  if (const TSkeleton* sk = HalfSkeleton(m, part.Legs)) {
    const TNamedAnimation anim = HalfAnimation(m, part.Legs);
    for (std::int32_t p = 0; p < count; ++p) {
      // Bar position p is not the skeleton's frame number: the animation may start elsewhere or
      // run backwards, so each record is looked up through its model frame.
      const TSkeletalFrame& f = sk->Frames[static_cast<std::size_t>(AnimationModelFrame(anim, p, sk->NumFrames))];
      TMDCFrame& r = m.Frames[static_cast<std::size_t>(p)];
      const float bounds[6] = {f.Bounds[0].x, f.Bounds[0].y, f.Bounds[0].z, f.Bounds[1].x, f.Bounds[1].y, f.Bounds[1].z};
      std::copy(bounds, bounds + 6, r.Unnamed1);
      r.LocalOrigin = f.LocalOrigin;
      std::memcpy(r.Unnamed2, &f.Radius, sizeof f.Radius);
    }
  }
  m.CurrentFrame = 0;
  m.NextFrame = count > 1 ? 1 : 0;
  m.FrameTime = 0.0f;
  // The same bar number can mean another pose now. CurSkinned and NextSkinned stay, since they
  // name the skeletons and frames themselves and let an identical pose skip its skinning.
  for (TMDCSurface& s : m.Surfaces) s.CurVertsFrame = s.NextVertsFrame = -1;
  // Sets the shown pose at once, so a tag asked for before the first decode already matches bar
  // frame 0.
  SkeletalPosesAtBar(m, 0, part.ShownLegs, part.ShownTorso);
}

bool AttachSkeleton(TMDCFile& m, std::shared_ptr<const TSkeleton> skeleton, std::string* why) {
  auto fail = [why](const std::string& reason) {
    if (why) *why = reason;
    return false;
  };
  const TSkeletalMesh* mesh = m.Skeletal.Mesh.get();
  if (mesh == nullptr) return fail("the model has no mesh to put on a skeleton");
  if (skeleton == nullptr) return fail(mesh->FileName + ": no skeleton was given");
  // HighestBone is an index and NumBones a count: a mesh naming bone 52 needs 53 bones. This is
  // the last check before the record is written, which is why a failure leaves it unchanged.
  if (mesh->HighestBone >= skeleton->NumBones) {
    return fail(mesh->FileName + " names bone " + std::to_string(mesh->HighestBone) + ", past the " +
                std::to_string(skeleton->NumBones) + " bones of " + skeleton->FileName);
  }
  // The file name has to be copied before the next line moves the pointer away.
  m.Skeletal.SkeletonFiles.assign(1, skeleton->FileName);
  m.Skeletal.Skeletons.assign(1, std::move(skeleton));
  m.Skeletal.Paired = 0;
  m.Skeletal.Animations.clear();
  m.Skeletal.AnimationGroup.clear();
  m.Skeletal.Script.reset();
  // A default half is skeleton 0 with animation -1, which is the single entry just stored, played
  // whole.
  m.Skeletal.Legs = m.Skeletal.Torso = TSkeletalHalf{};
  m.Skeletal.TorsoBarFrame = -1;
  ResetSkeletalFrames(m);
  UpdateFrames(m);
  return true;
}

std::int32_t SkeletalModelFrame(const TMDCFile& m, bool torso, std::int32_t p) {
  return ModelFrameOf(m, torso ? m.Skeletal.Torso : m.Skeletal.Legs, p);
}

void SkeletalPosesAtBar(const TMDCFile& m, std::int32_t p, TSkeletalHalfPose& legs, TSkeletalHalfPose& torso) {
  const TSkeletalPart& part = m.Skeletal;
  legs = TSkeletalHalfPose{};
  torso = TSkeletalHalfPose{};
  if (HalfSkeleton(m, part.Legs) == nullptr) return;
  legs.Skeleton = part.Legs.Skeleton;
  legs.From = legs.To = ModelFrameOf(m, part.Legs, p);
  // A torso without a skeleton of its own copies the legs, so the whole body moves as one.
  if (HalfSkeleton(m, part.Torso) == nullptr) {
    torso = legs;
    return;
  }
  const std::int32_t torsoCount = BarFrames(m, part.Torso);
  const std::int32_t tp = part.TorsoBarFrame >= 0 ? part.TorsoBarFrame : p;
  torso.Skeleton = part.Torso.Skeleton;
  // The bar's length is the legs', so the torso stops at its own last position: with 30 legs
  // frames and 12 torso frames, position 20 shows the torso at 11.
  torso.From = torso.To = ModelFrameOf(m, part.Torso, std::clamp(tp, 0, std::max(torsoCount - 1, 0)));
}

const std::vector<TBonePose>* PoseSkeletalBones(const TMDCFile& m, const TSkeletalHalfPose& legs,
                                                const TSkeletalHalfPose& torso) {
  TSkeletalPoseCache& cache = m.Skeletal.Cache;
  const TSkeletalFramePick legsPick = PickOf(m, legs);
  if (legsPick.Skeleton == nullptr) return nullptr;
  // The comparison is exact, lerp included. The surfaces of one bar frame share one posing, while
  // a moving lerp poses afresh.
  if (!cache.Valid || !(cache.Legs == legs) || !(cache.Torso == torso)) {
    PoseBones(legsPick, PickOf(m, torso), cache.Bones);
    cache.Legs = legs;
    cache.Torso = torso;
    cache.Valid = true;
  }
  return &cache.Bones;
}

void DecodeSkeletalSurfaceFrame(TMDCSurface& surface, bool toNext, const TMDCFile& m, std::int32_t frame) {
  const TSkeletalMesh* mesh = m.Skeletal.Mesh.get();
  if (mesh == nullptr || m.Surfaces.empty()) return;
  // The surface's place in m.Surfaces selects the mesh surface of the same index, so the reference
  // must be to the record's own element, not to a copy.
  const std::ptrdiff_t index = &surface - m.Surfaces.data();
  if (index < 0 || static_cast<std::size_t>(index) >= std::min(m.Surfaces.size(), mesh->Surfaces.size())) return;
  TSkeletalHalfPose legs, torso;
  SkeletalPosesAtBar(m, frame, legs, torso);
  std::vector<TMDCVertex>& target = toNext ? surface.NextVerts : surface.CurVerts;
  // The array's size is part of the key, so an array that was resized is skinned again even for
  // the same frames.
  const TSkinnedFrom from{m.Skeletal.Mesh,     HeldSkeleton(m, legs), HeldSkeleton(m, torso), legs.From, legs.To,
                          torso.From,          torso.To,              legs.Lerp,              torso.Lerp,
                          static_cast<std::uint32_t>(target.size())};
  if (from.Legs == nullptr) return;
  TSkinnedFrom& skinned = toNext ? surface.NextSkinned : surface.CurSkinned;
  if (!(skinned == from)) {
    const std::vector<TBonePose>* bones = PoseSkeletalBones(m, legs, torso);
    if (bones == nullptr) return;
    SkinSurface(mesh->Surfaces[static_cast<std::size_t>(index)], *bones, from.Count, target.data());
    // Stored only after the skinning, so the key never describes vertices that were not written.
    skinned = from;
  }
  (toNext ? surface.NextVertsFrame : surface.CurVertsFrame) = frame;
  // Tags follow CurVerts, so decoding into NextVerts leaves the shown pose alone.
  if (!toNext) {
    m.Skeletal.ShownLegs = legs;
    m.Skeletal.ShownTorso = torso;
  }
}

void AnimateSkeletal(TMDCFile& m, float seconds) {
  TSkeletalPart& part = m.Skeletal;
  if (!m.Playing || m.NumFrames < 2) return;
  // A negative, infinite or NaN time counts as no time, which keeps the clocks from running
  // backwards or becoming unusable.
  const double step = std::isfinite(seconds) && seconds > 0.0f ? seconds : 0.0;
  // The clock counts up to its limit (AnimationClock.h); later times play as that one.
  part.Legs.Seconds = std::min(part.Legs.Seconds + step, kMaxAnimationSeconds);
  part.Torso.Seconds = std::min(part.Torso.Seconds + step, kMaxAnimationSeconds);
  std::int32_t legsBar = 0, legsNext = 0, torsoBar = 0, torsoNext = 0;
  const TSkeletalHalfPose legs = HalfAtTime(m, part.Legs, legsBar, legsNext);
  TSkeletalHalfPose torso = HalfAtTime(m, part.Torso, torsoBar, torsoNext);
  if (torso.Skeleton < 0) torso = legs;
  m.CurrentFrame = legsBar;
  m.NextFrame = legsNext;
  m.FrameTime = 0.0f;  // the arrays hold the lerped pose itself
  const std::vector<TBonePose>* bones = PoseSkeletalBones(m, legs, torso);
  if (bones == nullptr) return;
  SkinAll(m, *bones);
  // SkinAll does not pass through DecodeSkeletalSurfaceFrame, so the pose shown is noted here for
  // the tags.
  part.ShownLegs = legs;
  part.ShownTorso = torso;
}

void SetSkeletalBarTime(TMDCFile& m, std::int32_t p) {
  TSkeletalPart& part = m.Skeletal;
  // Each half converts the position with its own animation, so one bar position can give the two
  // clocks different times.
  part.Legs.Seconds = AnimationSecondsAtBarFrame(HalfAnimation(m, part.Legs), p);
  const std::int32_t tp = part.TorsoBarFrame >= 0 ? part.TorsoBarFrame : p;
  part.Torso.Seconds = AnimationSecondsAtBarFrame(HalfAnimation(m, part.Torso), tp);
}

bool SkeletalTagPose(const TMDCFile& m, std::uint32_t t, std::int32_t frame, TMDCTag& out) {
  const TSkeletalMesh* mesh = m.Skeletal.Mesh.get();
  if (mesh == nullptr || t >= mesh->Tags.size()) return false;
  TSkeletalHalfPose legs = m.Skeletal.ShownLegs, torso = m.Skeletal.ShownTorso;
  // A negative frame keeps the shown poses, which may lie between two frames while playing.
  if (frame >= 0) SkeletalPosesAtBar(m, frame, legs, torso);
  // This may replace the bones in the cache; a pointer kept from an earlier posing then sees the
  // new pose.
  const std::vector<TBonePose>* bones = PoseSkeletalBones(m, legs, torso);
  const TSkeletalTag& tag = mesh->Tags[t];
  if (bones == nullptr || static_cast<std::size_t>(tag.Bone) >= bones->size()) return false;
  out = PoseTag(tag, mesh->TagsAreBones, *bones);
  return true;
}

void HoldTorsoBarFrame(TMDCFile& m, std::int32_t p) {
  m.Skeletal.TorsoBarFrame = p < 0 ? -1 : p;
  // The legs' bar number may stay the same while the torso changes, so the number alone would not
  // show that a new pose is due.
  for (TMDCSurface& s : m.Surfaces) s.CurVertsFrame = s.NextVertsFrame = -1;
}

std::int32_t FindSkeletalAnimation(const TMDCFile& m, std::string_view name) {
  const auto& list = m.Skeletal.Animations;
  // With duplicate names the first one wins.
  for (std::size_t i = 0; i < list.size(); ++i)
    if (EqualIgnoringAsciiCase(list[i].Anim.Name, name)) return static_cast<std::int32_t>(i);
  return -1;
}

bool PlaySkeletalAnimations(TMDCFile& m, std::int32_t legs, std::int32_t torso, std::string* why) {
  TSkeletalPart& part = m.Skeletal;
  // Both choices are built and checked in these locals, so a bad torso cannot leave new legs
  // behind in the record.
  TSkeletalHalf halves[2];
  const std::int32_t picks[2] = {legs, torso};
  for (int h = 0; h < 2; ++h) {
    const std::int32_t a = picks[h];
    if (a < -1 || a >= static_cast<std::int32_t>(part.Animations.size())) {
      if (why) *why = "there is no animation " + std::to_string(a);
      return false;
    }
    halves[h].Animation = a;
    halves[h].Skeleton = a < 0 ? part.Paired : part.Animations[static_cast<std::size_t>(a)].Skeleton;
    if (HalfSkeleton(m, halves[h]) == nullptr) {
      if (why) *why = "the skeleton of animation " + (a < 0 ? std::string("(whole)") : part.Animations[static_cast<std::size_t>(a)].Anim.Name) + " is not read";
      return false;
    }
  }
  // Bone descriptions and skinning come from the legs' skeleton: it must have every bone the mesh
  // names.
  const TSkeleton* legsSkeleton = HalfSkeleton(m, halves[0]);
  // Only the legs' count matters: PoseBones makes as many bones as the legs' skeleton has and
  // skips the torso blend for bones the torso's skeleton lacks.
  if (part.Mesh != nullptr && part.Mesh->HighestBone >= legsSkeleton->NumBones) {
    if (why) {
      *why = part.Mesh->FileName + " names bone " + std::to_string(part.Mesh->HighestBone) + ", past the " +
             std::to_string(legsSkeleton->NumBones) + " bones of " + legsSkeleton->FileName;
    }
    return false;
  }
  part.Legs = halves[0];
  part.Torso = halves[1];
  // A held frame counted positions of the previous torso animation, so it is let go.
  part.TorsoBarFrame = -1;
  ResetSkeletalFrames(m);
  UpdateFrames(m);
  return true;
}
