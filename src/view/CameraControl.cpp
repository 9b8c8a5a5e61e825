#include "view/CameraControl.h"

#include "view/ThreeDView_Engine.h"

void ViewMouseDown(TMouseButton button, std::int32_t x, std::int32_t y) {
  if (!View3DEnabled) return;
  if (button == TMouseButton::Left) {
    MouseMode = TMouseMode::Turning;
    MouseLastX = x;
    MouseLastY = y;
  } else if (button == TMouseButton::Right) {
    MouseMode = TMouseMode::Zooming;
    MouseZoomY = y;
  }
}

void ViewMouseMove(std::int32_t x, std::int32_t y) {
  if (MouseMode == TMouseMode::Turning) {
    CameraPitch += static_cast<float>(y - MouseLastY) / 2.0f;
    CameraYaw += static_cast<float>(x - MouseLastX) / 2.0f;
    MouseLastX = x;
    MouseLastY = y;
  } else if (MouseMode == TMouseMode::Zooming) {
    CameraDistance -= static_cast<float>(y - MouseZoomY) / 3.0f;
    MouseZoomY = y;
  }
}

void ViewMouseUp() { MouseMode = TMouseMode::None; }

void ViewMouseWheel(std::int32_t delta) {
  if (!View3DEnabled) return;
  // The drag's arithmetic: a move of dy pixels changes the distance by -dy / 3, and a notch
  // away from the user counts as kWheelNotchPixels upwards (dy negative).
  const float pixelsUp = static_cast<float>(delta) / static_cast<float>(kWheelNotch) * kWheelNotchPixels;
  CameraDistance += pixelsUp / 3.0f;
}
