// Reading an MDS model: skeleton, frames and weighted mesh in one file, its tags being bones.
//
// Layout (little-endian, no padding):
//   header (120 bytes): ident "MDSW", version i32 = 4, name, lodScale f32, lodBias f32, then
//     i32 numFrames, numBones, ofsFrames, ofsBones, torsoParent, numSurfaces, ofsSurfaces,
//     numTags, ofsTags, ofsEnd;
//   frames and bones as in an MDX file (model/UnitMDX.h);
//   surfaces as in an MDM file (model/UnitMDM.h) but that each vertex header is 32 bytes: normal,
//     texCoords, numWeights, then fixedParent i32 and fixedDist f32 (not used), then the weights;
//   tags (72 bytes each, an array): name, torsoWeight f32, boneIndex i32 (the tag is that bone).
#pragma once

#include <string>
#include <vector>

#include "model/UnitMDC.h"

// Reads the MDS file fileName (a native path or a locator of the program's game files) into
// model, posed at its first frame, and reports success in model.Loaded. Throws EInOutError,
// leaving model unchanged, when the file cannot be opened or read. A wrong identifier or version
// shows the "MDS Header Error" message and returns false. Every other fault is a silent failed
// load with one reason: the checks of LoadMDX for the skeleton and of LoadMDM for the mesh, bone
// indices of weights, references and tags below the file's own bone count, and a tag's torso
// weight finite. Returns model.Loaded; *failure (when given) says why it is false. Safe on
// untrusted files.
bool LoadMDS(TMDCFile& model, const std::string& fileName, TMDCLoadFailure* failure = nullptr);

// The same over the bytes of a file read already; fileName names it in messages. storedSize is
// what the bytes took where they were read (an archive member's compressed size; by default their
// own size), for the load's memory budget as in LoadMDC.
bool LoadMDS(TMDCFile& model, std::vector<std::uint8_t> bytes, const std::string& fileName,
             TMDCLoadFailure* failure = nullptr, std::uint64_t storedSize = UINT64_MAX);
