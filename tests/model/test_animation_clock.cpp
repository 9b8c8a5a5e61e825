// Named animations and their clock: the game's loop rule (with the real file whose loop is longer
// than the animation), holding a play-once animation, reversed play, the time at an animation's
// rate, and the frames the frame bar runs over; never a frame outside the model.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "formats/NamedAnimation.h"
#include "model/AnimationClock.h"

namespace {

TNamedAnimation Anim(std::int32_t first, std::int32_t num, std::int32_t loop, float fps = 10.0f, bool reversed = false) {
  TNamedAnimation a;
  a.Name = "test";
  a.FirstFrame = first;
  a.NumFrames = num;
  a.LoopFrames = loop;
  a.Fps = fps;
  a.Reversed = reversed;
  return a;
}

std::vector<std::int32_t> Frames(const TNamedAnimation& a, std::int64_t count, std::int32_t modelFrames) {
  std::vector<std::int32_t> out;
  for (std::int64_t f = 0; f < count; ++f) out.push_back(AnimationModelFrame(a, f, modelFrames));
  return out;
}

TEST(AnimationClock, TheLoopRule) {
  struct TCase {
    const char* What;
    TNamedAnimation A;
    std::int32_t ModelFrames;
    std::vector<std::int32_t> Expected;  // model frames for relative frames 0, 1, 2, …
  };
  const TCase cases[] = {
      {"play once holds the last frame", Anim(10, 3, 0), 100, {10, 11, 12, 12, 12, 12}},
      {"loop the whole animation", Anim(10, 3, 3), 100, {10, 11, 12, 10, 11, 12, 10}},
      {"loop the last two frames", Anim(10, 4, 2), 100, {10, 11, 12, 13, 12, 13, 12, 13}},
      {"loop one frame", Anim(10, 3, 1), 100, {10, 11, 12, 12, 12}},
      {"reversed play once", Anim(10, 3, 0, 10.0f, true), 100, {12, 11, 10, 10, 10}},
      {"reversed loop of two", Anim(10, 4, 2, 10.0f, true), 100, {13, 12, 11, 10, 11, 10, 11}},
      // firing_crch_2h 2088 3 13: the game loops over the 10 frames before the animation too.
      {"a loop longer than the animation", Anim(2088, 3, 13), 4887,
       {2088, 2089, 2090, 2078, 2079, 2080, 2081, 2082, 2083, 2084, 2085, 2086, 2087, 2088, 2089, 2090, 2078}},
      {"that loop near frame 0 stays in the model", Anim(2, 3, 13), 4887, {2, 3, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 0}},
      {"reversed, that loop stays in the model", Anim(4880, 3, 13, 10.0f, true), 4887,
       {4882, 4881, 4880, 4886, 4886, 4886, 4886, 4886, 4886, 4886, 4885, 4884, 4883, 4882, 4881, 4880, 4886}},
      {"a range past the model's end", Anim(8, 5, 0), 10, {8, 9, 9, 9, 9, 9, 9}},
      {"a model of no frames", Anim(8, 5, 5), 0, {0, 0, 0}},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(Frames(c.A, static_cast<std::int64_t>(c.Expected.size()), c.ModelFrames), c.Expected) << c.What;
  }
}

TEST(AnimationClock, FramesAndLerpAtTimes) {
  const TNamedAnimation loop = Anim(10, 4, 2, 8.0f);
  struct TCase {
    double Seconds;
    std::int32_t Frame, Next;
    float Lerp;
    bool Held;
  };
  const TCase cases[] = {
      {0.0, 10, 11, 0.0f, false},
      {0.0625, 10, 11, 0.5f, false},   // half a frame at 8 fps
      {0.375, 13, 12, 0.0f, false},    // frame 3, the last, lerps into the loop
      {0.5625, 12, 13, 0.5f, false},   // relative 4.5 → loop frame 12
      {-1.0, 10, 11, 0.0f, false},
      {std::numeric_limits<double>::quiet_NaN(), 10, 11, 0.0f, false},
  };
  for (const TCase& c : cases) {
    const TAnimationFrame f = AnimationFrameAtTime(loop, c.Seconds, 100);
    EXPECT_EQ(f.Frame, c.Frame) << c.Seconds;
    EXPECT_EQ(f.NextFrame, c.Next) << c.Seconds;
    EXPECT_FLOAT_EQ(f.Lerp, c.Lerp) << c.Seconds;
    EXPECT_EQ(f.Held, c.Held) << c.Seconds;
  }
  const TAnimationFrame held = AnimationFrameAtTime(Anim(10, 4, 0, 8.0f), 0.4, 100);
  EXPECT_EQ(held.Frame, 13);
  EXPECT_EQ(held.NextFrame, 13);
  EXPECT_EQ(held.Lerp, 0.0f);
  EXPECT_TRUE(held.Held);
}

TEST(AnimationClock, HostileRatesAndTimesStayInsideTheModel) {
  const float rates[] = {0.0f, -5.0f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(),
                         3.0e38f, 1e-30f};
  const double times[] = {0.0, 1.5, 1e300, std::numeric_limits<double>::infinity()};
  for (float fps : rates) {
    for (double t : times) {
      for (const TNamedAnimation& a : {Anim(5, 7, 3, fps), Anim(5, 2, 13, fps, true), Anim(INT32_MAX, INT32_MAX, INT32_MAX, fps)}) {
        const TAnimationFrame f = AnimationFrameAtTime(a, t, 9);
        EXPECT_TRUE(f.Frame >= 0 && f.Frame < 9 && f.NextFrame >= 0 && f.NextFrame < 9) << fps << " " << t;
        EXPECT_TRUE(f.Lerp >= 0.0f && f.Lerp <= 1.0f) << fps << " " << t;
      }
    }
  }
  EXPECT_EQ(AnimationFps(Anim(0, 1, 0, 0.0f)), 1.0);
  EXPECT_EQ(AnimationFps(Anim(0, 1, 0, 12.5f)), 12.5);
}

TEST(AnimationClock, TheFrameBarRunsOverTheAnimation) {
  const TNamedAnimation a = Anim(20, 5, 2, 10.0f, true);
  ASSERT_EQ(AnimationBarFrames(a), 5);
  std::vector<std::int32_t> shown;
  for (std::int32_t p = 0; p < AnimationBarFrames(a); ++p) shown.push_back(AnimationModelFrame(a, p, 100));
  EXPECT_EQ(shown, (std::vector<std::int32_t>{24, 23, 22, 21, 20}));
  EXPECT_DOUBLE_EQ(AnimationSecondsAtBarFrame(a, 3), 0.3);
  EXPECT_DOUBLE_EQ(AnimationSecondsAtBarFrame(a, 99), 0.4);
  EXPECT_EQ(AnimationFrameAtTime(a, AnimationSecondsAtBarFrame(a, 3), 100).Frame, 21);

  // While playing, the bar shows the looped relative frame; a loop reaching before the animation
  // shows at its start.
  struct TCase {
    TNamedAnimation A;
    double Seconds;
    std::int32_t Bar, BarNext;
  };
  const TCase cases[] = {
      {a, 0.35, 3, 4},                        // reversed: positions count up as frames count down
      {a, 0.45, 4, 3},                        // the last position lerps into the loop of two
      {Anim(2088, 3, 13), 0.25, 2, 0},        // into the loop before the animation
      {Anim(2088, 3, 13), 1.25, 0, 0},        // relative −1, then 0
      {Anim(2088, 3, 13), 1.35, 0, 1},        // the animation again
      {Anim(10, 4, 0), 99.0, 3, 3},           // held
  };
  for (const TCase& c : cases) {
    const TAnimationFrame f = AnimationFrameAtTime(c.A, c.Seconds, 5000);
    EXPECT_EQ(f.BarFrame, c.Bar) << c.Seconds;
    EXPECT_EQ(f.BarNextFrame, c.BarNext) << c.Seconds;
  }
  EXPECT_EQ(AnimationElapsedFrames(a, 0.35), 3);
  EXPECT_EQ(AnimationElapsedFrames(Anim(0, 1, 0, 3.0e38f), 1e300), static_cast<std::int64_t>(kMaxAnimationFrames));
  EXPECT_EQ(AnimationElapsedFrames(a, -std::numeric_limits<double>::infinity()), 0);
}

TEST(NamedAnimation, WholeModelFitsAndClamping) {
  const TNamedAnimation whole = WholeModelAnimation(7);
  EXPECT_EQ(whole.NumFrames, 7);
  EXPECT_EQ(whole.LoopFrames, 7);
  EXPECT_EQ(whole.Fps, 20.0f);
  EXPECT_EQ(Frames(whole, 9, 7), (std::vector<std::int32_t>{0, 1, 2, 3, 4, 5, 6, 0, 1}));
  EXPECT_EQ(WholeModelAnimation(0).NumFrames, 1);

  std::string why;
  EXPECT_TRUE(AnimationFitsFrames(Anim(2088, 3, 13), 4887));
  EXPECT_TRUE(AnimationFitsFrames(Anim(0, 401, 0), 401));
  EXPECT_FALSE(AnimationFitsFrames(Anim(148, 300, 40), 401, &why));
  EXPECT_EQ(why, "the animation \"test\" runs over frames 148 to 447, but the model has 401 frames");
  EXPECT_FALSE(AnimationFitsFrames(Anim(-1, 3, 0), 401));
  EXPECT_FALSE(AnimationFitsFrames(Anim(INT32_MAX, INT32_MAX, 0), INT32_MAX));

  struct TCase {
    TNamedAnimation In;
    std::int32_t ModelFrames;
    std::int32_t First, Num, Loop;
  };
  const TCase cases[] = {
      {Anim(148, 40, 40), 401, 148, 40, 40},    // fits: unchanged
      {Anim(148, 40, 40), 1, 0, 1, 1},          // a one-frame head
      {Anim(380, 40, 30), 401, 380, 21, 21},    // runs past the end: cut, its loop with it
      {Anim(2088, 3, 13), 4887, 2088, 3, 13},   // the longer loop the game keeps
      {Anim(-4, 0, -2), 10, 0, 1, 0},
  };
  for (const TCase& c : cases) {
    const TNamedAnimation out = ClampAnimationToFrames(c.In, c.ModelFrames);
    EXPECT_EQ(out.FirstFrame, c.First);
    EXPECT_EQ(out.NumFrames, c.Num);
    EXPECT_EQ(out.LoopFrames, c.Loop);
    EXPECT_TRUE(AnimationFitsFrames(out, std::max(c.ModelFrames, 1)));
  }
  EXPECT_EQ(ClampAnimationToFrames(Anim(0, 1, 0, 0.0f), 5).Fps, 1.0f);
}

}  // namespace
