// Surfaces larger than an engine takes, split into pieces that fit: the game's formats give
// every surface the same vertex and triangle limits, and a surface past them does not load.
// GL-free.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "convert/ConvertModel.h"

// Splits surface s into as few surfaces as hold at most maxVertices vertices and maxTriangles
// triangles each (both at least 3 and 1): the triangles taken in order, each piece taking the
// next triangle while it still fits, a vertex of several pieces copied into each. The pieces keep
// the shader and are named NAME, NAME_1, NAME_2, …; their frames, texture coordinates and
// normals are the surface's own. A surface that fits is returned as it is, alone. Triangles
// naming a vertex outside the surface are the caller's to refuse (CheckEngineLimits).
std::vector<TConvertSurface> SplitSurface(const TConvertSurface& s, std::uint32_t maxVertices, std::uint32_t maxTriangles);

// Splits every surface of model past the limits in place, keeping the surfaces' order; each split
// adds one line to notes: "split surface NAME (V vertices, T triangles) into N: NAME, NAME_1, …".
void SplitOversizedSurfaces(TConvertModel& model, std::uint32_t maxVertices, std::uint32_t maxTriangles,
                            std::vector<std::string>& notes);
