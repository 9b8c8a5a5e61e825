/*
 * Chooses the rate in order: a skeletal model's legs animation, then a named animation, then the
 * fixed frame duration.
 */
#include "model/ModelFrameRate.h"

#include "model/AnimationClock.h"

double ModelFrameRate(const TMDCFile& model) {
  if (IsSkeletalFormat(model.Format)) {
    // A legs index outside the table, such as -1, gets kWholeModelFps.
    const std::int32_t legs = model.Skeletal.Legs.Animation;
    return legs >= 0 && static_cast<std::size_t>(legs) < model.Skeletal.Animations.size()
               ? AnimationFps(model.Skeletal.Animations[static_cast<std::size_t>(legs)].Anim)
               : double{kWholeModelFps};
  }
  if (model.Named) return AnimationFps(*model.Named);
  return 1.0 / kFrameDuration;
}
