/*
 * Drives the frame clock and the blink clock of a loaded model with chosen numbers of seconds and
 * checks where they land. The tests write a small model to a temporary folder, load it, set its
 * clock fields directly and call AnimateModel, which moves the frame numbers, refreshes the
 * decoded vertex arrays and also runs the blink clock. FrameTime counts up through a frame of 0.1,
 * while BlinkTime counts down to zero. The frame clock needs Playing set, the blink clock
 * BlinkEnabled.
 */
#include <gtest/gtest.h>

#include <limits>
#include <set>

#include "Fixtures.h"
#include "engine/Random.h"
#include "model/UnitMDC.h"
#include "model/VertexAnimation.h"

namespace {

// The body is surface 0 and the blink surface, when asked for, surface 1; the tests index them so.
// EXPECT stands here because gtest's ASSERT macros need a function returning void.
TMDCFile Loaded(const TTempDir& dir, std::uint32_t frames, bool blink) {
  std::vector<TMDCWriterSurface> surfaces = {FanSurface("body", 3, frames)};
  if (blink) surfaces.push_back(FanSurface("h_blink", 3, frames));
  TMDCFile m;
  EXPECT_TRUE(LoadMDC(m, dir.Write("c.mdc", WriteMDC(SimpleModel(frames, surfaces)))));
  return m;
}

// A weapon's named animation: frames 4 to 7 at 20 a second, the last two looped; the decoded
// arrays follow, and choosing no animation plays all frames again from frame 0.
TEST(AnimateModel, ANamedAnimationPlaysItsFramesAtItsRate) {
  TTempDir dir;
  TMDCFile m = Loaded(dir, 10, false);
  TNamedAnimation reload;
  reload.Name = "RELOAD1";
  reload.FirstFrame = 4;
  reload.NumFrames = 4;
  reload.LoopFrames = 2;
  reload.Fps = 20.0f;
  PlayNamedAnimation(m, &reload);
  EXPECT_EQ(m.CurrentFrame, 4);
  AnimateModel(m, 0.5f);
  EXPECT_EQ(m.CurrentFrame, 4);  // paused
  m.Playing = true;
  struct TStep {
    float Seconds;
    std::int32_t Current, Next;
    float FrameTime;
  };
  // At 20 a second a frame lasts 0.05 s, yet FrameTime stays on the 0.1 scale, so half a frame
  // reads 0.05. The running totals are 0.5, 1.5, 3.5 and 4.5 frames: frames 4, 5, 7, then past the
  // end back to 6, the first of the two looped frames.
  const TStep steps[] = {{0.025f, 4, 5, 0.05f}, {0.05f, 5, 6, 0.05f}, {0.1f, 7, 6, 0.05f}, {0.05f, 6, 7, 0.05f}};
  for (const TStep& step : steps) {
    AnimateModel(m, step.Seconds);
    EXPECT_EQ(m.CurrentFrame, step.Current);
    EXPECT_EQ(m.NextFrame, step.Next);
    EXPECT_NEAR(m.FrameTime, step.FrameTime, 1e-4f);
    EXPECT_EQ(m.Surfaces[0].CurVertsFrame, step.Current);
    EXPECT_EQ(m.Surfaces[0].NextVertsFrame, step.Next);
  }
  // Frames past the model are never shown: an animation beyond its last frame holds the last.
  reload.FirstFrame = 8;
  PlayNamedAnimation(m, &reload);
  AnimateModel(m, 10.0f);
  EXPECT_LE(m.CurrentFrame, 9);
  EXPECT_LE(m.NextFrame, 9);
  PlayNamedAnimation(m, nullptr);
  EXPECT_FALSE(m.Named);
  EXPECT_EQ(m.CurrentFrame, 0);
  AnimateModel(m, 0.15f);
  AnimateModel(m, 0.0f);
  EXPECT_EQ(m.CurrentFrame, 1);  // all frames at 0.1 s each again
}

TEST(AnimateModel, FramesAdvanceAndWrap) {
  TTempDir dir;
  TMDCFile m = Loaded(dir, 3, false);
  m.Playing = true;
  std::vector<std::pair<int, int>> seen;
  seen.emplace_back(m.CurrentFrame, m.NextFrame);
  for (int step = 0; step < 3; ++step) {
    // Exactly 0.1 already counts as a full frame, so a call with no seconds steps once.
    m.FrameTime = 0.1f;
    AnimateModel(m, 0.0f);
    seen.emplace_back(m.CurrentFrame, m.NextFrame);
  }
  const std::vector<std::pair<int, int>> expected = {{0, 1}, {1, 2}, {2, 0}, {0, 1}};
  EXPECT_EQ(seen, expected);
}

TEST(AnimateModel, TimeIsAddedAfterTheBoundaryTest) {
  TTempDir dir;
  TMDCFile m = Loaded(dir, 3, false);
  m.Playing = true;
  AnimateModel(m, 0.15f);  // the boundary is acted on at the next call
  EXPECT_EQ(m.CurrentFrame, 0);
  EXPECT_FLOAT_EQ(m.FrameTime, 0.15f);
  // The first call found 0 and only added. This one finds 0.15, steps and keeps 0.05, then adds
  // 0.02 to reach 0.07.
  AnimateModel(m, 0.02f);
  EXPECT_EQ(m.CurrentFrame, 1);
  EXPECT_NEAR(m.FrameTime, 0.07f, 1e-6);
}

TEST(AnimateModel, LongPauseSkipsSeveralFramesAndDecodesOnce) {
  TTempDir dir;
  TMDCFile m = Loaded(dir, 5, false);
  m.Playing = true;
  m.FrameTime = 0.35f;
  // 0.35 holds three whole frames and leaves 0.05; the 0.01 added afterwards makes 0.06.
  AnimateModel(m, 0.01f);
  EXPECT_EQ(m.CurrentFrame, 3);
  EXPECT_EQ(m.NextFrame, 4);
  EXPECT_NEAR(m.FrameTime, 0.06f, 1e-5);
  // Frame f has origin (f, 0, 0): the decoded buffers follow the new frames.
  EXPECT_FLOAT_EQ(m.Surfaces[0].CurVerts[0].Position.x, 3.0f + 3.0f / 64.0f);
  EXPECT_FLOAT_EQ(m.Surfaces[0].NextVerts[0].Position.x, 4.0f + 4.0f / 64.0f);
}

TEST(AnimateModel, PausedAndSingleFrameModelsStandStill) {
  TTempDir dir;
  TMDCFile paused = Loaded(dir, 3, false);
  paused.FrameTime = 0.5f;
  AnimateModel(paused, 1.0f);
  EXPECT_EQ(paused.CurrentFrame, 0);
  EXPECT_FLOAT_EQ(paused.FrameTime, 0.5f);

  TMDCFile single = Loaded(dir, 1, false);
  single.Playing = true;
  for (int i = 0; i < 5; ++i) AnimateModel(single, 0.3f);
  EXPECT_EQ(single.CurrentFrame, 0);
  EXPECT_EQ(single.FrameTime, 0.0f);
}

TEST(AnimateModel, HugeOrInfiniteClockDoesNotHang) {
  TTempDir dir;
  TMDCFile m = Loaded(dir, 7, false);
  m.Playing = true;
  // At this size a float does not change when 0.1 is taken from it, so stepping frame by frame
  // would never end.
  m.FrameTime = 1.0e30f;
  AnimateModel(m, 0.0f);
  EXPECT_LT(m.FrameTime, 0.2f);
  EXPECT_EQ((m.CurrentFrame + 1) % 7, m.NextFrame);

  // Just above the arithmetic skip, the result matches what stepping would give.
  m.CurrentFrame = 0;
  m.NextFrame = 1;
  m.FrameTime = 100000.05f;
  AnimateModel(m, 0.0f);
  // This is a million and a half frames' worth of rounding room: 1000000.5 cut to 1000000, which
  // leaves 1 when divided by 7, so frames 1 and 2 are expected.
  const long steps = static_cast<long>(100000.05 / 0.1);
  EXPECT_EQ(m.CurrentFrame, steps % 7);
  EXPECT_EQ(m.NextFrame, (steps + 1) % 7);

  m.FrameTime = std::numeric_limits<float>::infinity();
  AnimateModel(m, 0.01f);
  EXPECT_NEAR(m.FrameTime, 0.01f, 1e-6);
}

TEST(AdvanceBlink, ShowsForATenthThenHidesForTwoToFourSeconds) {
  TTempDir dir;
  SetRandomSeed(7);
  TMDCFile m = Loaded(dir, 1, true);
  m.BlinkEnabled = true;
  m.BlinkTime = 0.05f;
  TMDCSurface& blink = m.Surfaces[1];
  ASSERT_FALSE(blink.Visible);
  AnimateModel(m, 0.1f);
  EXPECT_NEAR(m.BlinkTime, -0.05f, 1e-6);
  EXPECT_FALSE(blink.Visible);
  // The clock is now below zero, so this call shows the surface and sets 0.1 without taking its
  // own seconds off.
  AnimateModel(m, 0.1f);
  EXPECT_TRUE(blink.Visible);
  EXPECT_FLOAT_EQ(m.BlinkTime, 0.1f);
  AnimateModel(m, 0.1f);
  EXPECT_FLOAT_EQ(m.BlinkTime, 0.0f);
  EXPECT_TRUE(blink.Visible);
  AnimateModel(m, 0.1f);
  EXPECT_FALSE(blink.Visible);
  EXPECT_TRUE(m.BlinkTime == 2.0f || m.BlinkTime == 3.0f || m.BlinkTime == 4.0f);
}

TEST(AdvanceBlink, RunsWhilePausedAndOnlyWhenEnabled) {
  TTempDir dir;
  TMDCFile m = Loaded(dir, 3, true);
  m.BlinkTime = 0.0f;
  AnimateModel(m, 0.1f);  // not enabled: frozen
  EXPECT_FALSE(m.Surfaces[1].Visible);
  m.BlinkEnabled = true;
  AnimateModel(m, 0.1f);  // paused, yet the blink clock runs
  EXPECT_TRUE(m.Surfaces[1].Visible);
}

TEST(AdvanceBlink, AllThreeDurationsOccur) {
  TTempDir dir;
  SetRandomSeed(3);
  TMDCFile m = Loaded(dir, 1, true);
  m.BlinkEnabled = true;
  std::set<float> durations;
  for (int i = 0; i < 200; ++i) {
    // A run-out clock on a visible surface makes each call the hiding one, which draws the next
    // duration.
    m.BlinkTime = 0.0f;
    m.Surfaces[1].Visible = true;
    AdvanceBlink(m, 0.1f);
    durations.insert(m.BlinkTime);
  }
  EXPECT_EQ(durations, (std::set<float>{2.0f, 3.0f, 4.0f}));
}

TEST(AdvanceBlink, ModelWithoutBlinkSurfaceKeepsItsFlags) {
  TTempDir dir;
  TMDCFile m = Loaded(dir, 2, false);
  m.BlinkEnabled = true;
  // Fifty seconds in all, enough for many blinks, must not hide the body in place of a missing
  // blink surface.
  for (int i = 0; i < 100; ++i) AnimateModel(m, 0.5f);
  EXPECT_TRUE(m.Surfaces[0].Visible);
}

}  // namespace
