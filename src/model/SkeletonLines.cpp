#include "model/SkeletonLines.h"

#include <algorithm>

#include "model/DrawArrays.h"
#include "model/SkeletalFrames.h"

void SkeletonBoneLines(const TMDCFile& m, std::vector<TBoneLine>& out) {
  out.clear();
  const TSkeletalPart& part = m.Skeletal;
  // As the tags are shown (ShownTagPlacement): the clock's pose while it plays, else the two
  // frames picked on the bar, lerped as the surfaces are drawn.
  TSkeletalHalfPose legs = part.ShownLegs, torso = part.ShownTorso;
  // The clock skins its pose into arrays it marks as no bar frame's, and keeps them when paused.
  const bool clockPose = m.Playing || (!m.Surfaces.empty() && m.Surfaces[0].CurVertsFrame < 0);
  if (!clockPose) {
    TSkeletalHalfPose nextLegs, nextTorso;
    SkeletalPosesAtBar(m, m.CurrentFrame, legs, torso);
    SkeletalPosesAtBar(m, m.NextFrame, nextLegs, nextTorso);
    const float f = LerpFraction(m.FrameTime);
    if (f > 0.0f && nextLegs.Skeleton == legs.Skeleton && nextTorso.Skeleton == torso.Skeleton) {
      legs.To = nextLegs.From;
      torso.To = nextTorso.From;
      legs.Lerp = torso.Lerp = f;
    }
  }
  if (legs.Skeleton < 0 || static_cast<std::size_t>(legs.Skeleton) >= part.Skeletons.size()) return;
  const TSkeleton* skeleton = part.Skeletons[static_cast<std::size_t>(legs.Skeleton)].get();
  const std::vector<TBonePose>* bones = PoseSkeletalBones(m, legs, torso);
  if (skeleton == nullptr || bones == nullptr) return;
  const std::size_t n = std::min(bones->size(), skeleton->Bones.size());
  for (std::size_t b = 0; b < n; ++b) {
    const std::int32_t parent = skeleton->Bones[b].Parent;
    if (parent < 0 || static_cast<std::size_t>(parent) >= n) continue;
    out.push_back({(*bones)[static_cast<std::size_t>(parent)].Origin, (*bones)[b].Origin});
  }
}
