// The box around the current frame, in the view's axes, that "Frame Model" places the camera by.
#include <gtest/gtest.h>

#include <limits>

#include "../common/ExpectVec.h"
#include "Fixtures.h"
#include "model/ModelBounds.h"

namespace {

// Two surfaces of the fan fixture, frame origins (f, 0, 0).
TMDCWriterModel TwoSurfaces() { return SimpleModel(2, {FanSurface("a", 4, 2), FanSurface("b", 3, 2)}); }

TEST(ModelBounds, EveryVertexOfTheCurrentFrameInViewAxes) {
  TTempDir dir;
  TMDCFile m;
  ASSERT_TRUE(LoadMDC(m, dir.Write("b.mdc", WriteMDC(TwoSurfaces()))));
  // Fan vertex v of block b lies at ((v + b) / 64, 2v / 64, -v / 64) plus the origin (f, 0, 0),
  // drawn at (x, z, -y): v from 0 to 3 in frame 0.
  TVec3 lo, hi;
  ASSERT_TRUE(CurrentFrameBounds(m, lo, hi));
  ExpectVec(lo, 0.0f, -3 / 64.0f, -6 / 64.0f);
  ExpectVec(hi, 3 / 64.0f, 0.0f, 0.0f);
  SelectFrame(m, 1);  // block 1 at origin (1, 0, 0)
  ASSERT_TRUE(CurrentFrameBounds(m, lo, hi));
  ExpectVec(lo, 1 + 1 / 64.0f, -3 / 64.0f, -6 / 64.0f);
  ExpectVec(hi, 1 + 4 / 64.0f, 0.0f, 0.0f);
}

TEST(ModelBounds, NoBoxWithoutALoadedModelOrAFiniteVertex) {
  TTempDir dir;
  TVec3 lo{7, 7, 7}, hi{8, 8, 8};
  TMDCFile m;
  EXPECT_FALSE(CurrentFrameBounds(m, lo, hi));  // never loaded
  TMDCWriterModel nan = TwoSurfaces();
  nan.FrameOrigins[0] = TVec3{std::numeric_limits<float>::quiet_NaN(), 0, 0};
  ASSERT_TRUE(LoadMDC(m, dir.Write("nan.mdc", WriteMDC(nan))));
  EXPECT_FALSE(CurrentFrameBounds(m, lo, hi));
  TMDCWriterModel none = SimpleModel(1, {});
  ASSERT_TRUE(LoadMDC(m, dir.Write("none.mdc", WriteMDC(none))));
  EXPECT_FALSE(CurrentFrameBounds(m, lo, hi));
  m.Loaded = false;  // a failed load: the arrays need not agree, so nothing is read
  EXPECT_FALSE(CurrentFrameBounds(m, lo, hi));
  ExpectVec(lo, 7, 7, 7);
  ExpectVec(hi, 8, 8, 8);
}

}  // namespace
