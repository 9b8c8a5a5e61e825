// A named animation: a run of frames of one model played at its own rate, as the game's animation
// groups (.anim and .aninc), head animation files and weapon configs give them. One record for
// all of them, so that the clock (AnimationClock.h), the boxes that list animations and the tools
// work the same on a body, a head and a weapon. GL-free; every function is safe on any values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The longest animation name the readers keep: the game keeps 64-byte names.
inline constexpr std::size_t kMaxAnimationNameBytes = 64;

// The rate at which a model without named animations plays all its frames.
inline constexpr std::int32_t kWholeModelFps = 20;

struct TNamedAnimation {
  std::string Name;              // as the file gives it; animation groups lower-case theirs
  std::int32_t FirstFrame = 0;   // the model frame of relative frame 0, ≥ 0
  std::int32_t NumFrames = 1;    // ≥ 1: relative frames 0 … NumFrames−1
  std::int32_t LoopFrames = 0;   // 0: play once and hold the last frame; else the frames looped at
                                 // the end (may exceed NumFrames: see AnimationClock.h)
  float Fps = 1.0f;              // frames per second, > 0 and finite (the files' 0 is read as 1)
  std::int32_t MoveSpeed = 0;    // travel per second in game units; −1: the game measures it from
                                 // the feet tags; 0 where the file gives none
  std::int32_t Transition = 0;   // blend time into this animation, milliseconds
  bool Reversed = false;         // frames play backwards
};

// The animation a model without named animations plays: all numFrames frames (at least 1),
// looped, at kWholeModelFps, named "".
TNamedAnimation WholeModelAnimation(std::int32_t numFrames);

// True when every frame the animation names, FirstFrame … FirstFrame+NumFrames−1, lies in a model
// of modelFrames frames. Otherwise false with *why (when given) naming the animation, its range
// and the model's frame count. Loop frames that reach before FirstFrame (LoopFrames > NumFrames)
// do not count: the clock keeps those inside the model.
bool AnimationFitsFrames(const TNamedAnimation& anim, std::int32_t modelFrames, std::string* why = nullptr);

// anim cut to a model of modelFrames frames (at least 1): FirstFrame clamped to 0 … modelFrames−1,
// NumFrames to 1 … modelFrames−FirstFrame, a LoopFrames that fitted the old NumFrames to the new
// one (a longer loop, which the game keeps, stays), and an Fps not above 0 or not finite to 1. Real head files run past their head's
// frames; this is how a head animation is played on the head it gets.
TNamedAnimation ClampAnimationToFrames(TNamedAnimation anim, std::int32_t modelFrames);
