// The camera's mouse control: what each press, move and release does to the view state.
#include <gtest/gtest.h>

#include "view/CameraControl.h"
#include "view/ThreeDView_Engine.h"

namespace {

void ResetCamera() {
  View3DEnabled = true;
  MouseMode = TMouseMode::None;
  CameraPitch = CameraYaw = 0.0f;
  CameraDistance = -90.0f;
}

TEST(CameraControl, LeftTurnsRightZoomsOtherButtonsKeepTheMode) {
  ResetCamera();
  ViewMouseDown(TMouseButton::Left, 100, 100);
  ViewMouseMove(110, 104);  // 10 right, 4 down: half a degree a pixel
  EXPECT_EQ(CameraYaw, 5.0f);
  EXPECT_EQ(CameraPitch, 2.0f);
  ViewMouseDown(TMouseButton::Other, 0, 0);
  EXPECT_EQ(MouseMode, TMouseMode::Turning);
  ViewMouseDown(TMouseButton::Right, 110, 104);  // the other button during a drag switches
  EXPECT_EQ(MouseMode, TMouseMode::Zooming);
  ViewMouseMove(300, 74);  // 30 up: a third of a unit a pixel nearer, the angles unchanged
  EXPECT_EQ(CameraDistance, -80.0f);
  EXPECT_EQ(CameraYaw, 5.0f);
  ViewMouseUp();
  EXPECT_EQ(MouseMode, TMouseMode::None);
  ViewMouseMove(0, 0);
  EXPECT_EQ(CameraDistance, -80.0f);
  EXPECT_EQ(CameraPitch, 2.0f);
  ResetCamera();
}

TEST(CameraControl, NothingWhileTheViewIsOff) {
  ResetCamera();
  View3DEnabled = false;
  ViewMouseDown(TMouseButton::Left, 100, 100);
  ViewMouseDown(TMouseButton::Right, 100, 100);
  ViewMouseMove(200, 0);
  ViewMouseWheel(kWheelNotch);
  EXPECT_EQ(MouseMode, TMouseMode::None);
  EXPECT_EQ(CameraYaw, 0.0f);
  EXPECT_EQ(CameraDistance, -90.0f);
  ResetCamera();
}

// A notch of the wheel zooms exactly as far as a 15-pixel right-drag, away from the user as
// upwards; parts of a notch zoom in proportion; a drag in progress keeps its mode.
TEST(CameraControl, WheelNotchIsAFifteenPixelDrag) {
  const std::int32_t cases[] = {kWheelNotch, -kWheelNotch, 3 * kWheelNotch, kWheelNotch / 15};
  for (const std::int32_t delta : cases) {
    ResetCamera();
    ViewMouseDown(TMouseButton::Right, 0, 500);
    ViewMouseMove(0, 500 - delta * kWheelNotchPixels / kWheelNotch);
    ViewMouseUp();
    const float dragged = CameraDistance;
    ResetCamera();
    ViewMouseDown(TMouseButton::Left, 7, 7);
    ViewMouseWheel(delta);
    EXPECT_FLOAT_EQ(CameraDistance, dragged) << delta;
    EXPECT_EQ(MouseMode, TMouseMode::Turning);
  }
  ResetCamera();
  ViewMouseWheel(kWheelNotch);
  EXPECT_EQ(CameraDistance, -85.0f);
  ResetCamera();
}

}  // namespace
