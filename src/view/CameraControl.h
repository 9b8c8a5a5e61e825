// The camera's mouse control over the view: a drag with the left button turns the camera, a drag
// with the right one or the mouse wheel moves it nearer or farther. It changes only the view
// state (MouseMode, the last mouse position, the camera angles and distance), which the next
// frame draws; the window forwards its view panel's mouse events here.
#pragma once

#include <cstdint>

// The mouse buttons the view tells apart; every button but the left and right one is Other.
enum class TMouseButton { Left, Right, Other };

// A press over the view at x, y (pixels, y growing downwards). Nothing while View3DEnabled is
// false. Left starts turning from x, y; Right starts zooming from y, also when the other button
// is already held; Other leaves the mode as it was.
void ViewMouseDown(TMouseButton button, std::int32_t x, std::int32_t y);

// The mouse moved to x, y. Turning: CameraPitch grows by half the vertical and CameraYaw by half
// the horizontal movement (half a degree a pixel). Zooming: CameraDistance shrinks by a third of
// the vertical movement, so dragging upwards brings the camera closer, without a limit. The
// angles are wrapped by the next frame, not here.
void ViewMouseMove(std::int32_t x, std::int32_t y);

// The release of any button pressed over the view: the drag ends.
void ViewMouseUp();

// What the window system reports for one notch of the mouse wheel (eighths of a degree).
inline constexpr std::int32_t kWheelNotch = 120;
// One notch zooms as far as a right-drag of this many pixels.
inline constexpr std::int32_t kWheelNotchPixels = 15;

// The wheel turned by delta (kWheelNotch a notch, positive away from the user; finer wheels send
// parts of a notch): zooms as a right-drag of kWheelNotchPixels a notch does, turning away from
// the user as dragging upwards, so CameraDistance grows by 5 units a notch and the camera comes
// closer. Nothing while View3DEnabled is false; a drag in progress keeps its mode.
void ViewMouseWheel(std::int32_t delta);
