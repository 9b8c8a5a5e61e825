// Where "Frame Model" puts the camera so that a box around the model fills about two thirds of
// the view. Plain arithmetic on the view's camera conventions, without OpenGL: the scene is
// drawn translated by (0, CameraHeight, CameraDistance) after turning it by CameraPitch about
// the x axis and before that by CameraYaw about the vertical axis; the projection is
// SetProjection's (45 degrees vertically, near plane 4, aspect width / height).
#pragma once

#include <cstdint>

#include "engine/math3d.h"

// The camera settings a framing sets; the yaw stays as the user turned it.
struct TCameraPlacement {
  float Distance = 0.0f;  // CameraDistance (negative: the scene lies in front of the camera)
  float Height = 0.0f;    // CameraHeight, whole units within +-kFrameHeightLimit
  float Pitch = 0.0f;     // CameraPitch, degrees
};

inline constexpr float kFramePitch = 15.0f;          // seen a little from above
inline constexpr float kFrameFill = 2.0f / 3.0f;     // of the view's width or height
inline constexpr float kFrameHeightLimit = 150.0f;   // the camera height bar's range
inline constexpr float kFrameNearestDepth = 6.0f;    // half as far again as the near plane

// How a framing fits the box: the share of the view's half-width and half-height it may take,
// and whether Height must suit the viewer's camera height bar. A thumbnail, which has no bar,
// fills more of its picture and centres the box exactly.
struct TFrameFit {
  float Fill = kFrameFill;  // within (0, 1]
  bool BarHeight = true;    // Height in whole units within +-kFrameHeightLimit
};

// Places the camera for the box min..max (view axes, min <= max in every axis) seen with the
// given yaw from kFramePitch: Height centres the box vertically (with fit.BarHeight rounded to
// whole units, halves to even, and held within the bar's range, so the camera height bar can
// show it), and Distance is the nearest at which every corner of the box projects within
// fit.Fill of the view's half-width and half-height around its centre, whatever Height could not
// centre included. A box so small that this would bring a corner nearer than
// kFrameNearestDepth is shown from there, smaller than the fill. A height of 0 counts as 1, as
// in SetProjection. Returns false, leaving out unchanged, when width is not positive, the fill
// is outside (0, 1] or a value is not finite (a box of infinite or NaN coordinates); never
// divides by zero.
bool FrameBox(const TVec3& min, const TVec3& max, float yaw, std::int32_t width, std::int32_t height,
              TCameraPlacement& out, const TFrameFit& fit = {});
