// Drawing a model with the models attached to its tags, and the mark of one tag: its three
// axes and its name. Needs the view's context current with the camera set, as DrawModel does.
#pragma once

#include <cstdint>
#include <string>

#include "model/ModelAttachments.h"

struct TDrawScratch;

// A tag of a model of the assembly that the view marks.
struct TTagMark {
  TAttachmentPath Model;   // {} the main model, else the attachment whose tag it is
  std::int32_t Tag = -1;   // index among that model's tags; -1 marks nothing
};

// Length of a marked tag's axes, in model units: one cell of the grid.
inline constexpr float kTagMarkLength = 8.0f;

// Draws root (DrawModel) and every attachment PlaceAttachments has shown, each with its own
// matrix and clocks; a mirrored attachment's triangles are taken as facing the other way so that
// its faces are culled as the unmirrored model's. root must be loaded.
void DrawAssembly(TMDCFile& root, double shaderClock, TDrawScratch& scratch);

// The frame's step before drawing: root's clocks (AnimateModel) and every attachment's
// (AnimateAttachments) advanced by seconds, then every attachment placed (PlaceAttachments).
void AnimateAssembly(TMDCFile& root, float seconds);

// Where mark's tag is shown now in root's file axes; false when the mark names no tag of a placed
// model of the tree (or none at all).
bool MarkedTagPlacement(const TMDCFile& root, const TTagMark& mark, TTagPlacement& out);

// Draws mark's tag as three lines of kTagMarkLength from its origin along its axes (red forward,
// green left, blue up) over everything, and its name beside the origin in the font colour. Draws
// nothing when MarkedTagPlacement finds no tag. Leaves depth testing and texturing as it found
// them on (both are on while a model is drawn).
void DrawTagMark(const TMDCFile& root, const TTagMark& mark);
