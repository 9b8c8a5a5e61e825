/*
 * Builds, checks and cuts the frame ranges of animations against a model's frame count. The check
 * only reports a misfit, while the clamp returns a changed copy that can be played.
 */
#include "formats/NamedAnimation.h"

#include <algorithm>
#include <cmath>

TNamedAnimation WholeModelAnimation(std::int32_t numFrames) {
  TNamedAnimation anim;
  anim.NumFrames = std::max<std::int32_t>(numFrames, 1);
  anim.LoopFrames = anim.NumFrames;
  anim.Fps = static_cast<float>(kWholeModelFps);
  return anim;
}

bool AnimationFitsFrames(const TNamedAnimation& anim, std::int32_t modelFrames, std::string* why) {
  // The sum is taken in 64 bits, as a first frame near the 32-bit limit plus a large count would
  // overflow.
  const std::int64_t first = anim.FirstFrame;
  const std::int64_t last = first + std::int64_t{anim.NumFrames} - 1;
  if (first >= 0 && anim.NumFrames >= 1 && last < modelFrames) return true;
  if (why != nullptr) {
    *why = "the animation \"" + anim.Name + "\" runs over frames " + std::to_string(first) + " to " +
           std::to_string(last) + ", but the model has " + std::to_string(modelFrames) + " frames";
  }
  return false;
}

TNamedAnimation ClampAnimationToFrames(TNamedAnimation anim, std::int32_t modelFrames) {
  const std::int32_t frames = std::max<std::int32_t>(modelFrames, 1);
  // Must be read before NumFrames is cut. With 100 model frames, first 90, count 20 and loop 20,
  // the count becomes 10 and the loop follows to 10; a loop of 30 stays 30.
  const bool loopFitted = anim.LoopFrames <= anim.NumFrames;
  anim.FirstFrame = std::clamp<std::int32_t>(anim.FirstFrame, 0, frames - 1);
  anim.NumFrames = std::clamp<std::int32_t>(anim.NumFrames, 1, frames - anim.FirstFrame);
  anim.LoopFrames = std::max<std::int32_t>(anim.LoopFrames, 0);
  if (loopFitted) anim.LoopFrames = std::min(anim.LoopFrames, anim.NumFrames);
  // The negated comparison also catches NaN, which compares false with everything.
  if (!(anim.Fps > 0.0f) || !std::isfinite(anim.Fps)) anim.Fps = 1.0f;
  return anim;
}
