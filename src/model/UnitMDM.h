// Reading an MDM mesh: surfaces whose vertices are weighted to the bones of a skeleton kept
// elsewhere (an MDX file), LOD collapse maps and tags fixed to bones. The mesh has no frames of
// its own: model/SkeletalFrames.h pairs it with a skeleton, and assembly/ModelFile.h finds one.
//
// Layout (little-endian, no padding; offsets of a surface or tag relative to its start):
//   header (100 bytes): ident "MDMW", version i32 = 3, name, lodScale f32, lodBias f32,
//     numSurfaces, ofsSurfaces, numTags, ofsTags, ofsEnd (i32);
//   surfaces, each at the one before plus its ofsEnd: header (176 bytes) ident, name, shader,
//     shaderIndex, minLod, ofsHeader (= minus the surface's file offset), numVerts, ofsVerts,
//     numTriangles, ofsTriangles, ofsCollapseMap, numBoneReferences, ofsBoneReferences, ofsEnd;
//     vertices one after another: normal 3 x f32, texCoords 2 x f32, numWeights i32, then per
//     weight boneIndex i32, boneWeight f32, offset 3 x f32; triangles 3 x i32; collapse map
//     i32 per vertex; bone references i32;
//   tags, each at the one before plus its ofsEnd: name, axis 3 x 3 f32 (rows), boneIndex i32,
//     offset 3 x f32, numBoneReferences, ofsBoneReferences, ofsEnd (i32), bone references.
#pragma once

#include <string>
#include <vector>

#include "model/UnitMDC.h"

// Reads the MDM file fileName (a native path or a locator of the program's game files) into
// model as a mesh with no frames yet (NumFrames 0, every vertex at the origin until a skeleton
// is attached) and reports success in model.Loaded. Every surface gets one shader reference, the
// surface's stored shader field (empty in the game's files: a skin names the shader). Throws
// EInOutError, leaving model unchanged, when the file cannot be opened or read. A wrong identifier
// or version shows the "MDM Header Error" message and returns false. Every other fault is a
// silent failed load with one reason: an end offset outside header size to file size, more than
// 32 surfaces or 128 tags, a surface of more than 6000 vertices or 8192 triangles, a surface
// whose header offset does not lead back to the file's start, a surface or tag end inside its
// header or past the file, any section outside its surface or tag, a vertex of no or more than
// 32 weights, a bone index outside 0 to 127, a triangle index or collapse map entry outside the
// surface's vertices, a normal, weight, offset or tag axis that is not finite, or more memory
// than the file's size justifies. Softer faults (weights not summing to 1, a collapse entry that
// points forward, ...) load and are listed in the mesh's Warnings. Returns model.Loaded; *failure
// (when given) says why it is false. Safe on untrusted files.
bool LoadMDM(TMDCFile& model, const std::string& fileName, TMDCLoadFailure* failure = nullptr);

// The same over the bytes of a file read already; fileName names it in messages. storedSize is
// what the bytes took where they were read (an archive member's compressed size; by default their
// own size), for the load's memory budget as in LoadMDC.
bool LoadMDM(TMDCFile& model, std::vector<std::uint8_t> bytes, const std::string& fileName,
             TMDCLoadFailure* failure = nullptr, std::uint64_t storedSize = UINT64_MAX);
