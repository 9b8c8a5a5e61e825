// The box around what the view draws of a model's current frame, for placing the camera.
// Plain code without OpenGL.
#pragma once

#include <vector>

#include "engine/math3d.h"
#include "model/UnitMDC.h"

// The axis-aligned box around every decoded vertex of the current frame (CurVerts of every
// surface), in the view's axes ((x, z, -y), moved by the model matrix, as drawn at the start of
// a frame). Vertices with a coordinate that is not finite are left out. Returns false, leaving
// min and max unchanged, when the model is not loaded or no vertex is left; never reads outside
// the record's arrays.
bool CurrentFrameBounds(const TMDCFile& model, TVec3& min, TVec3& max);

// Appends to out the three corners of every triangle of the current frame's visible surfaces
// (CurVerts, as CurrentFrameBounds places them), for measuring what a view of it covers. A
// triangle naming a vertex outside its surface's CurVerts is left out. Nothing for a model that
// is not loaded.
void AppendCurrentFrameTriangles(const TMDCFile& model, std::vector<TVec3>& out);
