/*
 * Moves a mesh that is already loaded onto another of its offered skeletons, and reports which
 * choice it is on. The list of choices and the group's list of skeleton files are separate, so the
 * two are matched by locator string, not by index. ChooseSkeleton reads and checks the new
 * skeleton before it writes to the model, then either switches within the animation group or
 * attaches the skeleton in place of it.
 */
#include "assembly/SkeletonChoice.h"

#include <vector>

#include "assembly/SkeletonPairing.h"
#include "formats/NamedAnimation.h"
#include "model/SkeletalFrames.h"

int PairedSkeletonChoice(const TMDCFile& m) {
  const TSkeletalPart& part = m.Skeletal;
  // Paired is negative or out of range when no listed skeleton file is in use.
  if (part.Paired < 0 || static_cast<std::size_t>(part.Paired) >= part.SkeletonFiles.size()) return -1;
  const std::string& paired = part.SkeletonFiles[static_cast<std::size_t>(part.Paired)];
  for (std::size_t i = 0; i < part.SkeletonChoices.size(); ++i)
    if (part.SkeletonChoices[i] == paired) return static_cast<int>(i);
  return -1;
}

bool ChooseSkeleton(TMDCFile& m, const TGameFileIndex* files, std::size_t choice, std::string* why) {
  auto fail = [why](const std::string& reason) {
    if (why) *why = reason;
    return false;
  };
  TSkeletalPart& part = m.Skeletal;
  if (part.Mesh == nullptr) return fail("the model has no mesh to put on a skeleton");
  if (choice >= part.SkeletonChoices.size()) return fail("there is no skeleton choice " + std::to_string(choice));
  const std::string locator = part.SkeletonChoices[choice];
  std::string reason;
  std::shared_ptr<const TSkeleton> skeleton = ReadSkeletonFile(files, locator, reason);
  if (skeleton == nullptr) return fail(part.Mesh->FileName + ": " + reason);
  // Bones count from 0: a skeleton of 50 bones covers a highest bone of 49, and 50 is refused.
  if (part.Mesh->HighestBone >= skeleton->NumBones) {
    return fail(part.Mesh->FileName + " names bone " + std::to_string(part.Mesh->HighestBone) + ", past the " +
                std::to_string(skeleton->NumBones) + " bones of " + locator);
  }
  // One of the group's own skeletons: its animations stay, this one plays whole.
  for (std::size_t i = 0; i < part.SkeletonFiles.size() && i < part.Skeletons.size(); ++i) {
    // Without animations there is no group to preserve, so even a matching file goes on to
    // AttachSkeleton below.
    if (part.SkeletonFiles[i] != locator || part.Animations.empty()) continue;
    part.Skeletons[i] = skeleton;
    // The animations of this skeleton may have been set before its frame count was known, so they
    // are clamped to it now.
    for (TSkeletalAnimation& a : part.Animations)
      if (a.Skeleton == static_cast<std::int32_t>(i)) a.Anim = ClampAnimationToFrames(a.Anim, skeleton->NumFrames);
    part.Paired = static_cast<std::int32_t>(i);
    // Index -1 for legs and torso selects no named animation for either half.
    return PlaySkeletalAnimations(m, -1, -1, why);
  }
  // Copied beforehand and put back after attaching, so the user can choose again from the same
  // list.
  const std::vector<std::string> choices = part.SkeletonChoices;
  if (!AttachSkeleton(m, std::move(skeleton), why)) return false;
  part.SkeletonChoices = choices;
  return true;
}
