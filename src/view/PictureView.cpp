/*
 * Frames the assembly's bounding box from the given yaw or from the best of the candidate views;
 * out is written only on success, so a failed call leaves it unchanged.
 */
#include "view/PictureView.h"

#include "model/ModelAttachments.h"

bool ChoosePictureView(const TMDCFile& root, float firstYaw, bool chooseYaw, const TFrameFit& fit, TPictureView& out) {
  TVec3 min, max;
  if (!AssemblyBounds(root, min, max)) return false;
  TViewAngles view{firstYaw, kFramePitch};
  if (chooseYaw) view = ChooseView(AssemblyTriangles(root), min, max, CandidateViews(firstYaw), fit);
  TPictureView chosen;
  if (!FrameBoxFrom(min, max, view.Yaw, view.Pitch, 1, 1, chosen.At, fit)) return false;
  chosen.Yaw = view.Yaw;
  out = chosen;
  return true;
}
