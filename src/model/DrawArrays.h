// Building a surface's draw array on the CPU: every triangle corner interpolated between the
// two decoded frames, mapped from the file's axes to the view's and moved by the model matrix.
// Plain code without OpenGL, so it is tested and measured on its own.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/math3d.h"
#include "model/UnitMDC.h"

// frameTime / 0.1, at most 1.
float LerpFraction(float frameTime);

// Rewrites all NumTriangles x 3 records of surface.DrawVerts: position interpolated, drawn at
// (x, z, -y), transformed by matrix (16 floats, column-major); normal as decoded; texture
// coordinate (s, 1 - t). The surface must be loaded (its triangle indices are checked then).
// placed is scratch the caller keeps between calls: it grows to the surface's vertex count
// and holds each vertex placed once, so drawing allocates nothing after the largest surface.
void BuildSurfaceDrawArray(TMDCSurface& surface, const float* matrix, float frameTime, std::vector<TVec3>& placed);
