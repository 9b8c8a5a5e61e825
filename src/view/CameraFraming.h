// Where "Frame Model" puts the camera so that a box around the model fills about two thirds of
// the view. Plain arithmetic on the view's camera conventions, without OpenGL: the scene is
// moved by -CameraTarget, turned by CameraYaw about the vertical axis, then by CameraPitch about
// the x axis, and then translated by (0, CameraHeight, CameraDistance); the projection is
// SetProjection's (45 degrees vertically, near plane 4, aspect width / height).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/math3d.h"

// The camera settings a framing sets; the yaw stays as the user turned it.
struct TCameraPlacement {
  float Distance = 0.0f;  // CameraDistance (negative: the scene lies in front of the camera)
  float Height = 0.0f;    // CameraHeight; a framing leaves the box's centre in the middle: 0
  float Pitch = 0.0f;     // CameraPitch, degrees
  TVec3 Target{};         // CameraTarget: the point the camera turns about and looks at
};

inline constexpr float kFramePitch = 15.0f;          // seen a little from above
inline constexpr float kFrameFill = 2.0f / 3.0f;     // of the view's width or height
inline constexpr float kFrameNearestDepth = 6.0f;    // half as far again as the near plane

// How a framing fits the box: the share of the view's half-width and half-height it may take.
// A thumbnail or a preview fills more of its picture than the viewer does.
struct TFrameFit {
  float Fill = kFrameFill;  // within (0, 1]
};

// Places the camera for the box min..max (view axes, min <= max in every axis) seen with the
// given yaw from kFramePitch: Target is the box's centre, so the centre lies in the middle of
// the view and the camera turns about it, Height is 0, and Distance is the nearest at which
// every corner of the box projects within fit.Fill of the view's half-width and half-height. A
// box so small that this would bring a corner nearer than kFrameNearestDepth is shown from
// there, smaller than the fill. A height of 0 counts as 1, as in SetProjection. Returns false,
// leaving out unchanged, when width is not positive, the fill is outside (0, 1] or a value is
// not finite (a box of infinite or NaN coordinates, or one whose size overflows); never divides
// by zero.
bool FrameBox(const TVec3& min, const TVec3& max, float yaw, std::int32_t width, std::int32_t height,
              TCameraPlacement& out, const TFrameFit& fit = {});

// FrameBox seen from pitch (degrees) instead of kFramePitch; out.Pitch is pitch.
bool FrameBoxFrom(const TVec3& min, const TVec3& max, float yaw, float pitch, std::int32_t width, std::int32_t height,
                  TCameraPlacement& out, const TFrameFit& fit = {});

// One way of looking at a model: the camera's yaw and pitch, degrees.
struct TViewAngles {
  float Yaw = 0.0f;
  float Pitch = kFramePitch;
};

// The views a thumbnail or a preview chooses among: twelve yaws 30 degrees apart starting at
// firstYaw, each from kFramePitch and from 55 degrees above; firstYaw from kFramePitch first.
std::vector<TViewAngles> CandidateViews(float firstYaw);

// The share (0 … 1) of a square picture that the triangles cover when the box min..max is framed
// from view (FrameBoxFrom with fit): corners holds three points a triangle, in the view's axes,
// non-finite ones left out with their triangle. Measured on a grid of kViewChoiceGrid cells a
// side, each covered when its centre lies in a triangle (either winding); of more than
// kViewChoiceTriangles triangles an even sample of about that many. 0 when the box cannot be
// framed. Linear in the triangles measured times the grid's rows.
inline constexpr std::int32_t kViewChoiceGrid = 32;
inline constexpr std::size_t kViewChoiceTriangles = 2048;
double DrawnShare(const std::vector<TVec3>& corners, const TVec3& min, const TVec3& max, const TViewAngles& view,
                  const TFrameFit& fit);

// The view of candidates that draws the largest share of the picture (DrawnShare), the earlier
// on a tie; a later one replaces it only when it draws more by more than one cell in a thousand,
// so that a model that looks alike from every side keeps the first view. The first candidate
// when candidates is empty of anything drawn; a default TViewAngles when candidates is empty.
TViewAngles ChooseView(const std::vector<TVec3>& corners, const TVec3& min, const TVec3& max,
                       const std::vector<TViewAngles>& candidates, const TFrameFit& fit);
