#include "view/Torvik_Timer.h"

#include <chrono>
#include <cmath>

namespace {

std::int64_t MonotonicNanoseconds() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

std::int32_t RoundHalfEven(double v) {
  if (!std::isfinite(v)) return 0;
  const double r = std::nearbyint(v);  // the default rounding mode rounds half to even
  if (r < -2147483648.0 || r > 2147483647.0) return 0;
  return static_cast<std::int32_t>(r);
}

THiResTimer::THiResTimer() : THiResTimer(MonotonicNanoseconds, 1000000000) {}

THiResTimer::THiResTimer(TClock clock, std::int64_t frequency) : Frequency(frequency), Clock(std::move(clock)) {
  WindowFrames = 0;
  LastCount = Clock();
}

std::int32_t THiResTimer::Update() {
  const std::int64_t now = Clock();
  if (Paused) {
    Paused = false;
    FrameTime = 0.0;
    LastCount = now;
    return WindowFrames;
  }
  FrameTime = static_cast<double>(now - LastCount) / static_cast<double>(Frequency);
  MeasuredTime = FrameTime;
  TotalTime += FrameTime;
  // The window test comes before this frame is added, so each window holds the frame that
  // crossed the 3-second mark.
  if (WindowTime > 3.0) {
    WindowTime = 0.0;
    WindowFrames = 0;
  }
  WindowTime += FrameTime;
  LastCount = now;
  return ++WindowFrames;
}

std::int32_t THiResTimer::FPS() const { return RoundHalfEven(1.0 / MeasuredTime); }

std::int32_t THiResTimer::AverageFPS() const {
  if (!(TotalTime > 0.0)) return 0;
  return RoundHalfEven(1.0 / (WindowTime / WindowFrames));
}
