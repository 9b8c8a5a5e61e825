// The detail a skeletal model is drawn at: the LOD collapse maps of its mesh applied to every
// surface, as the game lowers the detail of a distant body, but chosen by the user ("Detail").
// GL-free; works on the record's surfaces, so drawing, bounds and the export see the triangles
// drawn.
#pragma once

#include <cstdint>

#include "model/UnitMDC.h"

// Draws the surfaces of m at detail (0 to 1, clamped; not finite counts as 1): surface i keeps
// LodVertexCount(numVerts, minLod, detail) vertices of mesh surface i and its triangles become
// CollapseTriangles of its triangles at full detail, which the record keeps meanwhile
// (Skeletal.FullTriangles); NumTriangles and the draw array follow. Detail 1 gives back the
// full triangles. Does nothing for a model without a skeletal mesh or whose surfaces do not match
// the mesh's. Cost: linear in the mesh's vertices and triangles.
void SetSkeletalDetail(TMDCFile& m, float detail);

// What is drawn of a model now, counted over its visible surfaces.
struct TDrawnCounts {
  std::uint64_t Vertices = 0;   // vertices the triangles may use (a skeletal surface: those kept)
  std::uint64_t Triangles = 0;  // triangles drawn (once each, whatever the shader's stages)
};

// The vertices and triangles of m's visible surfaces as drawn now: a skeletal surface's kept
// vertices at the record's detail, a vertex model's surface's all. Reads nothing but counts.
TDrawnCounts DrawnCounts(const TMDCFile& m);
