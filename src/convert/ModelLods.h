// The levels of detail the game looks up for a map model (NAME_1, NAME_2, … beside it), each with
// about half the triangles of the one before: one simplification of each surface in frame 0
// (meshoptimizer's simplifier), its triangles then kept in every frame, so that a level animates
// as the model does. GL-free.
#pragma once

#include <cstdint>
#include <vector>

#include "convert/ConvertModel.h"

// levels models, level k (1 … levels) simplified from level k - 1 (level 0 being model) to about
// half its triangles per surface (a surface of a single triangle keeps it), vertices no triangle
// names left out. Names, shaders, tags and frames stay as they are. Where the simplifier that
// keeps the surface's shape stops short of three quarters of the way, a coarser one (which may
// change its outline) takes it to the target. Triangles naming vertices outside their surface
// are the caller's to refuse first (CheckEngineLimits).
std::vector<TConvertModel> MakeModelLods(const TConvertModel& model, std::uint32_t levels);
