// Where a thumbnail or a browser preview looks from: of a few yaws and pitches around the model
// (CandidateViews), the one whose framing covers the most of the square picture, so that a flat
// model seen edge-on from the usual side is shown face-on instead of as a line. GL-free.
#pragma once

#include "model/UnitMDC.h"
#include "view/CameraFraming.h"

struct TPictureView {
  TCameraPlacement At;  // Pitch the view's pitch
  float Yaw = 0.0f;
};

// The view of root's assembly as placed now (after PlaceAttachments): the candidates around
// firstYaw (only firstYaw from kFramePitch when chooseYaw is false), each framed to fit in a
// square picture, the one of the largest drawn area chosen (ChooseView). False when the assembly
// has no vertex to frame.
bool ChoosePictureView(const TMDCFile& root, float firstYaw, bool chooseYaw, const TFrameFit& fit, TPictureView& out);
