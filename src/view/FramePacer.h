// Paces the view's redraw to at most one frame per interval without a busy wait: the window
// asks how long to wait before the next frame and sleeps in its event loop until then.
// Plain arithmetic on times the caller reads from a steady clock.
#pragma once

#include <cstdint>

class TFramePacer {
 public:
  // interval: the shortest time between frame starts, in seconds (greater than 0).
  explicit TFramePacer(double interval) : Interval(interval) {}

  // A frame starts at now (seconds). The next one is due one interval after this frame's own
  // due time, so the rate holds on average even when the timer wakes a little late; a frame
  // later than a whole interval starts the count afresh from now instead of hurrying after it.
  void FrameStarted(double now);

  // Whole milliseconds, rounded up, from now until the next frame is due; 0 when it is due or
  // no frame has started since the last Reset. Waiting this long never starts a frame early.
  std::int32_t WaitMs(double now) const;

  // Forgets the due time: the next frame may start at once.
  void Reset() { Started = false; }

 private:
  double Interval;
  double Due = 0.0;  // when the next frame may start
  bool Started = false;
};
