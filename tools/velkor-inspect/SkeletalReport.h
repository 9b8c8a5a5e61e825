// The skeletal part of `velkor-inspect model`: the document of an MDX, MDM or MDS model as the
// viewer poses it.
#pragma once

#include <vector>

#include "JsonOut.h"
#include "model/UnitMDC.h"

// Writes the members after "loaded" of a loaded skeletal model m: "header" (the file's own
// fields), "bones" (name, parent, torsoWeight, parentDist, flags of the skeleton posed on),
// "surfaces" (name, shader, numVerts, numTriangles, minLod, boneReferences, triangles,
// texCoords), "decoded" (per frame of frames, bar frames of the record: frame, and per surface
// positions and normals in the model's axes) and "tags" (per tag its name and, per frame of
// frames, origin and axis rows in the model's axes). Poses m at each frame (SelectFrame).
void WriteSkeletalDocument(TJsonWriter& w, TMDCFile& m, const std::vector<long long>& frames);
