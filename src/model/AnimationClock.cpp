/*
 * Turns a playing time, or a count of whole frames, into the two model frames to blend and the
 * weight between them. Seconds become a capped frame count, split into whole frames and a
 * fraction; the loop rule makes that a relative frame, from which the model frame and the bar
 * position are derived separately. No state is kept between calls, so times may be asked for in
 * any order.
 */
#include "model/AnimationClock.h"

#include <algorithm>
#include <cmath>

namespace {

std::int64_t NumFramesOf(const TNamedAnimation& anim) { return std::max<std::int64_t>(anim.NumFrames, 1); }

// True from the moment the last frame is reached, not one frame later: with 10 frames and no loop
// it holds from f = 9, since there is no tenth step to lerp into.
bool HoldsAt(const TNamedAnimation& anim, std::int64_t elapsedFrames) {
  return anim.LoopFrames <= 0 && elapsedFrames >= NumFramesOf(anim) - 1;
}

std::int32_t BarPosition(const TNamedAnimation& anim, std::int64_t elapsedFrames) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(AnimationLoopedFrame(anim, elapsedFrames), 0, NumFramesOf(anim) - 1));
}

}  // namespace

double AnimationFps(const TNamedAnimation& anim) {
  return anim.Fps > 0.0f && std::isfinite(anim.Fps) ? static_cast<double>(anim.Fps) : 1.0;
}

std::int64_t AnimationLoopedFrame(const TNamedAnimation& anim, std::int64_t elapsedFrames) {
  const std::int64_t num = NumFramesOf(anim);
  const std::int64_t f = std::max<std::int64_t>(elapsedFrames, 0);
  if (f < num) return f;
  if (anim.LoopFrames <= 0) return num - 1;
  const std::int64_t loop = anim.LoopFrames;
  // With 10 frames and a loop of 4, f = 10 gives 6, f = 13 gives 9 and f = 14 gives 6 again. With
  // 3 frames and a loop of 13, f = 3 gives −10, so callers must clamp.
  return (f - num) % loop + num - loop;
}

std::int32_t AnimationModelFrame(const TNamedAnimation& anim, std::int64_t elapsedFrames, std::int32_t modelFrames) {
  if (modelFrames <= 0) return 0;
  const std::int64_t r = AnimationLoopedFrame(anim, elapsedFrames);
  const std::int64_t relative = anim.Reversed ? NumFramesOf(anim) - 1 - r : r;
  // The sum is made in 64 bits, so a large FirstFrame cannot overflow before the clamp.
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{anim.FirstFrame} + relative, 0, modelFrames - 1));
}

TAnimationFrame AnimationFrameAt(const TNamedAnimation& anim, std::int64_t elapsedFrames, float fraction,
                                 std::int32_t modelFrames) {
  const std::int64_t f = std::max<std::int64_t>(elapsedFrames, 0);
  TAnimationFrame out;
  out.Frame = AnimationModelFrame(anim, f, modelFrames);
  out.BarFrame = BarPosition(anim, f);
  if (HoldsAt(anim, f)) {
    out.NextFrame = out.Frame;
    out.BarNextFrame = out.BarFrame;
    out.Held = true;
    return out;
  }
  out.NextFrame = AnimationModelFrame(anim, f + 1, modelFrames);
  out.BarNextFrame = BarPosition(anim, f + 1);
  // A NaN fraction fails both comparisons and is read as 0.
  out.Lerp = fraction > 0.0f ? std::min(fraction, 1.0f) : 0.0f;
  return out;
}

namespace {

// seconds·Fps with seconds clamped to 0 … kMaxAnimationSeconds (NaN as 0), at most kMaxAnimationFrames.
double FramesPlayed(const TNamedAnimation& anim, double seconds) {
  const double t = seconds > 0.0 ? std::min(seconds, kMaxAnimationSeconds) : 0.0;
  // The cap keeps the count below 2^53, where a double still holds each whole number exactly, and
  // well inside int64 for the casts that follow.
  return std::min(t * AnimationFps(anim), kMaxAnimationFrames);
}

}  // namespace

std::int64_t AnimationElapsedFrames(const TNamedAnimation& anim, double seconds) {
  return static_cast<std::int64_t>(std::floor(FramesPlayed(anim, seconds)));
}

TAnimationFrame AnimationFrameAtTime(const TNamedAnimation& anim, double seconds, std::int32_t modelFrames) {
  const double frames = FramesPlayed(anim, seconds);
  const double whole = std::floor(frames);
  // The fraction stays below 1 even where float rounding of frames − whole would reach it.
  const float fraction = std::min(static_cast<float>(frames - whole), std::nextafter(1.0f, 0.0f));
  return AnimationFrameAt(anim, static_cast<std::int64_t>(whole), fraction, modelFrames);
}

std::int32_t AnimationBarFrames(const TNamedAnimation& anim) { return std::max<std::int32_t>(anim.NumFrames, 1); }

double AnimationSecondsAtBarFrame(const TNamedAnimation& anim, std::int32_t p) {
  const std::int32_t position = std::clamp<std::int32_t>(p, 0, AnimationBarFrames(anim) - 1);
  return static_cast<double>(position) / AnimationFps(anim);
}
