// "Limit Frame Rate": the pacing arithmetic on a simulated clock (no real waiting).
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "view/FramePacer.h"

namespace {

constexpr double kInterval = 1.0 / 60.0;

// Runs the window's loop for `seconds` of simulated time: a frame starts, takes `draw` seconds,
// the loop sleeps the wait it is told plus up to `lateBy` of timer slack. Returns the frames.
int FramesIn(double seconds, double draw, double lateBy) {
  TFramePacer pacer(kInterval);
  std::mt19937 random(60);
  std::uniform_real_distribution<double> slack(0.0, lateBy);
  double now = 0.0;
  int frames = 0;
  while (now < seconds) {
    pacer.FrameStarted(now);
    ++frames;
    now += draw;
    now += pacer.WaitMs(now) / 1000.0 + slack(random);
  }
  return frames;
}

TEST(FramePacer, AtMostSixtyFramesASecondAndCloseToThemWhenTheFrameIsQuick) {
  struct TCase {
    double Draw, LateBy;
    int AtLeast;
  };
  const TCase cases[] = {{0.001, 0.0, 599}, {0.004, 0.0005, 599}, {0.012, 0.002, 595}, {0.0, 0.0, 599}};
  for (const TCase& c : cases) {
    const int frames = FramesIn(10.0, c.Draw, c.LateBy);
    EXPECT_LE(frames, 601) << c.Draw;
    EXPECT_GE(frames, c.AtLeast) << c.Draw;
  }
  // A frame slower than the interval is never held back.
  EXPECT_EQ(FramesIn(0.99, 0.025, 0.0), 40);
}

TEST(FramePacer, WaitsRoundUpAndALateFrameStartsAFreshCount) {
  TFramePacer pacer(kInterval);
  EXPECT_EQ(pacer.WaitMs(5.0), 0);  // no frame yet
  pacer.FrameStarted(5.0);
  EXPECT_EQ(pacer.WaitMs(5.0), 17);  // 16.67 ms, rounded up: never early
  EXPECT_EQ(pacer.WaitMs(5.010), 7);
  EXPECT_EQ(pacer.WaitMs(5.020), 0);
  // After a stall the next frame is due one interval after the late one, not at once.
  pacer.FrameStarted(6.0);
  EXPECT_EQ(pacer.WaitMs(6.0), 17);
  pacer.Reset();
  EXPECT_EQ(pacer.WaitMs(6.0), 0);
}

}  // namespace
