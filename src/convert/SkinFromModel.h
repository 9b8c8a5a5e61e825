// A loaded skeletal model (an MDM on its skeleton, an MDS, an MDX alone) as the rigged model the
// skeletal encoders write from, so that the game's own files go back into them without glTF:
// joints are the bones parents first, bound in the frame where the mesh's per-weight positions
// agree best (as the glTF export binds); vertices at their blended position there, each weight
// keeping its stored offset; tags on their bones; one animation of every frame of the skeleton,
// named after its file, at the rate a skeleton without a group plays. GL-free.
#pragma once

#include <string>

#include "convert/ConvertModel.h"
#include "model/UnitMDC.h"

// Fills out (replaced) from model. False with why when model is not a skeletal model posed by a
// skeleton with bones and frames.
bool ConvertSkinFromModel(const TMDCFile& model, TConvertSkin& out, std::string& why);
