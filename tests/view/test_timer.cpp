#include <gtest/gtest.h>

#include <limits>

#include "view/Torvik_Timer.h"

namespace {

// A timer on a clock the test moves, in milliseconds.
struct TManualClock {
  std::int64_t Now = 0;
  THiResTimer Timer{[this] { return Now; }, 1000};
};

TEST(Timer, FirstUpdateMeasuresFromCreationAndTotalsAccumulate) {
  TManualClock c;
  c.Now = 2500;
  c.Timer.Update();
  EXPECT_DOUBLE_EQ(c.Timer.FrameTime, 2.5);
  c.Now = 2750;
  c.Timer.Update();
  EXPECT_DOUBLE_EQ(c.Timer.FrameTime, 0.25);
  EXPECT_DOUBLE_EQ(c.Timer.TotalTime, 2.75);
  EXPECT_EQ(c.Timer.FPS(), 4);
}

TEST(Timer, RatesRoundHalfToEvenAndNeverFail) {
  TManualClock c;
  c.Now = 2000;  // 1 / 2 s = 0.5, which goes to the even neighbour 0
  c.Timer.Update();
  EXPECT_EQ(c.Timer.FPS(), 0);
  EXPECT_EQ(c.Timer.AverageFPS(), 0);
  c.Timer.Update();  // no time passed: an infinite rate reads 0
  EXPECT_EQ(c.Timer.FPS(), 0);
  EXPECT_EQ(RoundHalfEven(2.5), 2);
  EXPECT_EQ(RoundHalfEven(3.5), 4);
  EXPECT_EQ(RoundHalfEven(std::numeric_limits<double>::quiet_NaN()), 0);
  THiResTimer fresh([] { return std::int64_t{0}; }, 1000);
  EXPECT_EQ(fresh.AverageFPS(), 0);
}

TEST(Timer, WindowRestartsAfterThreeSecondsAndKeepsTheCrossingFrame) {
  TManualClock c;
  for (int i = 1; i <= 25; ++i) {  // 25 frames of 0.125 s: the 25th crosses 3 s
    c.Now = i * 125;
    c.Timer.Update();
  }
  EXPECT_EQ(c.Timer.WindowFrames, 25);
  EXPECT_EQ(c.Timer.AverageFPS(), 8);
  c.Now += 50;
  EXPECT_EQ(c.Timer.Update(), 1);  // a new window, holding only this frame
  EXPECT_EQ(c.Timer.AverageFPS(), 20);
  EXPECT_NEAR(c.Timer.TotalTime, 3.175, 1e-9);
}

// The first reading after a pause counts nothing of the pause: the animation does not jump, the
// shader clock does not move, and the read-out keeps the rates measured before it.
TEST(Timer, APauseIsNoFrame) {
  TManualClock c;
  for (int i = 1; i <= 4; ++i) {
    c.Now = i * 20;
    c.Timer.Update();
  }
  c.Timer.Pause();
  c.Now = 60000;
  EXPECT_EQ(c.Timer.Update(), 4);
  EXPECT_EQ(c.Timer.FrameTime, 0.0);
  EXPECT_DOUBLE_EQ(c.Timer.TotalTime, 0.08);
  EXPECT_EQ(c.Timer.FPS(), 50);
  EXPECT_EQ(c.Timer.AverageFPS(), 50);
  c.Now += 25;  // the next frame measures from the reading after the pause
  c.Timer.Update();
  EXPECT_DOUBLE_EQ(c.Timer.FrameTime, 0.025);
  EXPECT_EQ(c.Timer.FPS(), 40);
  EXPECT_DOUBLE_EQ(c.Timer.TotalTime, 0.105);
}

}  // namespace
