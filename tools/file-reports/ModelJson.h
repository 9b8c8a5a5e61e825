// What the model and the skeletal documents write alike: a surface's triangles and texture
// coordinates, and the "decoded" entry of one frame as the frame bar poses it.
#pragma once

#include <cstdint>

#include "JsonOut.h"
#include "model/UnitMDC.h"

// Writes s's "triangles" ([a, b, c] index triples) and "texCoords" ([s, t] pairs) into the
// object w has open.
void WriteTrianglesAndTexCoords(TJsonWriter& w, const TMDCSurface& s);

// The axes CurVerts keeps its normals in once a frame is selected.
enum class ENormalAxes {
  Model,  // the model's own (MDC, MD3)
  View    // the view's, (x, z, -y) of the model's (skeletal models): written back in the model's
};

// Selects frame n of m (SelectFrame) and writes {frame, surfaces: [{positions, normals}]} from
// what CurVerts then holds, positions and normals in the model's axes. The caller provides a
// loaded model and a frame within its range.
void WriteDecodedFrame(TJsonWriter& w, TMDCFile& m, std::int32_t n, ENormalAxes normals);
