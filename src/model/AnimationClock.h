// The clock of a named animation (NamedAnimation.h): which model frames show after some time or
// some frames of playing, by the game's rules, and the frames the frame bar runs over. Pure
// functions of their arguments: the caller keeps the time. GL-free; safe on any values, and every
// frame returned lies inside the model.
//
// The game's loop rule, on the relative frame f (frames played since the start):
//   f < NumFrames            → f;
//   LoopFrames 0             → NumFrames−1, held (a play-once animation stops on its last frame);
//   otherwise                → (f − NumFrames) % LoopFrames + NumFrames − LoopFrames.
// The game does not clamp LoopFrames to NumFrames for body animations, and one real animation
// (firing_crch_2h: 3 frames, 13 looped) has it larger: its loop then reaches LoopFrames−NumFrames
// frames before FirstFrame, which the game plays, and so do we. Reversed plays relative frame r
// as FirstFrame + NumFrames−1 − r. The model frame is then clamped to 0 … modelFrames−1, so no
// rule and no file can index outside the model.
//
// Time runs at exactly Fps frames a second (the game rounds a frame's time down to whole
// milliseconds, 66 ms at 15 fps: 1 % faster, which a viewer need not copy). The game's start-up
// lerp (40 ms into animations named "firing…") and its transitions between animations are the
// caller's: this clock plays one animation from its start.
#pragma once

#include <cstdint>

#include "formats/NamedAnimation.h"

// Longest time the clock counts; later times play as this one (a looping animation is then at
// some frame of its loop; nobody watches for 30 years).
inline constexpr double kMaxAnimationSeconds = 1e9;

// Most frames the clock counts (any looping animation is somewhere in its loop by then).
inline constexpr double kMaxAnimationFrames = 1e15;

// The rate the clock plays anim at: its Fps, or 1 where that is not above 0 or not finite.
double AnimationFps(const TNamedAnimation& anim);

// Two model frames and how far the pose has gone from the first to the second.
struct TAnimationFrame {
  std::int32_t Frame = 0;      // the model frame shown, 0 … modelFrames−1
  std::int32_t NextFrame = 0;  // the model frame it lerps towards (Frame itself when held)
  float Lerp = 0.0f;           // 0 … 1 from Frame to NextFrame; 0 when held
  bool Held = false;           // a play-once animation has reached its last frame and stays
  // The frame bar's positions of Frame and NextFrame (see AnimationBarFrames): the relative frames
  // after the loop rule, before Reversed, within 0 … NumFrames−1 (a loop reaching before the
  // animation shows as position 0).
  std::int32_t BarFrame = 0;
  std::int32_t BarNextFrame = 0;
};

// The relative frame after the loop rule for elapsedFrames frames played (negative counts as 0).
// Lies in 0 … NumFrames−1, or below 0 for a loop longer than the animation (see above).
std::int64_t AnimationLoopedFrame(const TNamedAnimation& anim, std::int64_t elapsedFrames);

// The model frame shown after elapsedFrames frames played: the loop rule, Reversed, FirstFrame,
// then clamped to 0 … modelFrames−1 (0 for a model of no frames).
std::int32_t AnimationModelFrame(const TNamedAnimation& anim, std::int64_t elapsedFrames, std::int32_t modelFrames);

// The frames after elapsedFrames whole frames and fraction (0 … 1, clamped) of the next: Frame
// for elapsedFrames, NextFrame for elapsedFrames+1, Lerp = fraction; once a play-once animation
// holds its last frame both are that frame and Lerp is 0.
TAnimationFrame AnimationFrameAt(const TNamedAnimation& anim, std::int64_t elapsedFrames, float fraction,
                                 std::int32_t modelFrames);

// The whole frames played after seconds at the animation's Fps (AnimationFps): floor(seconds·Fps),
// with seconds as AnimationFrameAtTime takes them and at most kMaxAnimationFrames.
std::int64_t AnimationElapsedFrames(const TNamedAnimation& anim, double seconds);

// The frames after seconds of playing at the animation's Fps (AnimationFps): seconds·Fps frames,
// split into whole frames and the fraction. Negative or NaN seconds count as 0, more than
// kMaxAnimationSeconds as that; the frame count is capped at kMaxAnimationFrames.
TAnimationFrame AnimationFrameAtTime(const TNamedAnimation& anim, double seconds, std::int32_t modelFrames);

// The number of positions of the frame bar for anim: its NumFrames (at least 1). Position p
// (0 … count−1) shows AnimationModelFrame(anim, p, modelFrames): Reversed applies, the loop never
// does.
std::int32_t AnimationBarFrames(const TNamedAnimation& anim);

// The time at which playing reaches frame bar position p (p/Fps seconds): where the clock
// continues when the user picks a position and plays on.
double AnimationSecondsAtBarFrame(const TNamedAnimation& anim, std::int32_t p);
