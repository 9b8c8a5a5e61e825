/*
 * Turns playing time into what a vertex model shows: two neighbouring frames and the time between
 * them, kept in the model record. Starting an animation rewinds that clock, AnimateNamed advances
 * it by a step, and ShowNamedAnimationAt sets it outright.
 */
#include "model/VertexAnimation.h"

#include <algorithm>
#include <cmath>

#include "engine/AsciiCase.h"
#include "formats/SkinFiles.h"
#include "model/AnimationClock.h"

void PlayNamedAnimation(TMDCFile& model, const TNamedAnimation* anim) {
  if (anim != nullptr) {
    // Stored in the record, so later steps no longer need the caller's pointer.
    model.Named = *anim;
  } else {
    model.Named.reset();
  }
  model.NamedSeconds = 0.0;
  model.FrameTime = 0.0f;
  // Capped before the cast, as a larger unsigned count would turn negative.
  const std::int32_t frames = static_cast<std::int32_t>(std::min<std::uint32_t>(model.NumFrames, INT32_MAX));
  SelectFrame(model, anim != nullptr && frames > 0 ? AnimationModelFrame(*anim, 0, frames) : 0);
}

void AnimateNamed(TMDCFile& model, float seconds) {
  if (!model.Named || !model.Playing || model.NumFrames == 0) return;
  // A zero, negative or non-finite step adds no time, so one bad value cannot spoil the clock.
  if (std::isfinite(seconds) && seconds > 0.0f) model.NamedSeconds = std::min(model.NamedSeconds + seconds, kMaxAnimationSeconds);
  const std::int32_t frames = static_cast<std::int32_t>(std::min<std::uint32_t>(model.NumFrames, INT32_MAX));
  const TAnimationFrame at = AnimationFrameAtTime(*model.Named, model.NamedSeconds, frames);
  const bool changed = at.Frame != model.CurrentFrame || at.NextFrame != model.NextFrame;
  model.CurrentFrame = at.Frame;
  model.NextFrame = at.NextFrame;
  // Updated even when both frames stay the same: a lerp of 0.5 gives 0.05 s, and only the decoding
  // is skipped.
  model.FrameTime = at.Lerp * kFrameDuration;
  if (changed) UpdateFrames(model);
}

void ShowNamedAnimationAt(TMDCFile& model, double seconds) {
  if (IsSkeletalFormat(model.Format) || model.NumFrames == 0) return;
  const std::int32_t frames = static_cast<std::int32_t>(std::min<std::uint32_t>(model.NumFrames, INT32_MAX));
  // NaN fails the comparison and becomes 0; infinity is cut to the maximum.
  seconds = seconds >= 0.0 ? std::min(seconds, kMaxAnimationSeconds) : 0.0;
  TNamedAnimation whole;  // every frame at ten a second, looped: AnimateModel's own clock
  whole.NumFrames = frames;
  whole.LoopFrames = frames;
  whole.Fps = 1.0f / kFrameDuration;
  const TAnimationFrame at = AnimationFrameAtTime(model.Named ? *model.Named : whole, seconds, frames);
  model.NamedSeconds = seconds;
  model.CurrentFrame = at.Frame;
  model.NextFrame = at.NextFrame;
  model.FrameTime = at.Lerp * kFrameDuration;
  UpdateFrames(model);
}

std::string FindWeaponConfigBeside(const TGameFileIndex& files, const std::string& modelLocator) {
  // The search filters by extension only, so the full name is compared here; the first match wins.
  for (const TFolderFile& f : FindFilesBesideModel(files, modelLocator, ".cfg"))
    if (EqualIgnoringAsciiCase(f.Name, "weapon.cfg")) return f.Locator;
  return "";
}
