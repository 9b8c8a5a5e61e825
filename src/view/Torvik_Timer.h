// The frame timer: time between drawn frames on a monotonic nanosecond clock, the two rates of
// the overlay, and the running total that clocks the animated shader stages.
#pragma once

#include <cstdint>
#include <functional>

class THiResTimer {
 public:
  // A clock reading in ticks; the default is the monotonic clock in nanoseconds. Tools that
  // render a fixed moment install a clock that stands still.
  using TClock = std::function<std::int64_t()>;

  // Starts the clock now. frequency is the number of ticks per second of clock.
  THiResTimer();
  THiResTimer(TClock clock, std::int64_t frequency);

  // Takes a new reading; returns the number of frames in the current averaging window. The
  // first reading after Pause measures nothing: FrameTime is 0, TotalTime, the window and the
  // rates stay as they were, and the readings after it measure from it.
  std::int32_t Update();
  // The view stops drawing until further notice (it sleeps while nothing on screen changes, or
  // its window is hidden): the time until the next Update is no frame's time, so it neither
  // advances the clocks nor lowers the rates.
  void Pause() { Paused = true; }
  // Frames per second of the last frame measured, rounded half to even; 0 when not finite.
  std::int32_t FPS() const;
  // Frames per second over the current window (a little over 3 s), rounded half to even;
  // 0 before any time has passed or when not finite.
  std::int32_t AverageFPS() const;

  std::int64_t Frequency = 0;
  std::int64_t LastCount = 0;
  double TotalTime = 0.0;   // seconds since creation; the shader clock
  double FrameTime = 0.0;   // seconds between the last two readings; 0 for the first after Pause
  double MeasuredTime = 0.0;  // FrameTime of the last reading that measured a frame (FPS)
  double WindowTime = 0.0;
  std::int32_t WindowFrames = 0;

 private:
  TClock Clock;
  bool Paused = false;
};

// Rounds to the nearest integer with halves to the even neighbour; 0 for a value that is not
// finite or does not fit in 32 bits.
std::int32_t RoundHalfEven(double v);
