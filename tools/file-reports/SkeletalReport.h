// The skeletal part of `velkor-inspect model`: the document of an MDX, MDM or MDS model as the
// viewer poses it.
#pragma once

#include <vector>

#include "JsonOut.h"
#include "model/UnitMDC.h"

class TGameFileIndex;

// Writes the members after "loaded" of a loaded skeletal model m: "header" (the file's own
// fields), "skeleton" (the skeleton a mesh is posed on: its game path among files, else its file;
// null for a model without a mesh), "animation" (the named animation its legs play, null the
// skeleton whole), "bones" (name, parent, torsoWeight, parentDist, flags of the skeleton posed on),
// "surfaces" (name, shader, numVerts, numTriangles, minLod, boneReferences, triangles,
// texCoords), "decoded" (per frame of frames, bar frames of the record: frame, and per surface
// positions and normals in the model's axes) and "tags" (per tag its name and, per frame of
// frames, origin and axis rows in the model's axes). Poses m at each frame (SelectFrame).
void WriteSkeletalDocument(TJsonWriter& w, TMDCFile& m, const std::vector<long long>& frames, const TGameFileIndex* files);
