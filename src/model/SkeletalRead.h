// What the MDX, MDM and MDS readers share: a skeleton's bones and frames (MDX and MDS store them
// alike), a mesh's chained surfaces (MDM and MDS differ only in the vertex header and the bounds
// of bone indices), MDM's chained tags, and the record's surfaces made from a mesh. Every read is
// checked first against the bytes up to the header's end offset; a fault throws TLoadFailure
// with its reason. Private to the model library.
#pragma once

#include <cstdint>
#include <string>

#include "engine/BinaryReader.h"
#include "model/ModelReadSupport.h"
#include "model/SkeletalModel.h"
#include "model/UnitMDC.h"

// Starts the record's header from a skeletal file's: its ident, version and name and the
// format, every count, offset and flag 0 for the reader to set those its file has.
void StartRecordHeader(TMDCFile& m, const char (&ident)[4], std::int32_t version, const TMDCName& name,
                       TModelFormat format);

// Fails the load unless headerSize <= ofsEnd <= in.Size; returns a reader of the bytes up to
// ofsEnd, past which nothing is read (the game keeps no more of the file).
TBinaryReader BytesUpToEnd(const TBinaryReader& in, std::int32_t ofsEnd, std::size_t headerSize);

// Reads the bone descriptions and frames of sk, whose header fields are set, from in (the bytes
// up to the end offset): at least one frame, 1 to kMaxSkeletalBones bones, the torso parent a
// bone, every parent -1 or another bone with no cycle, every float finite, both tables inside
// the bytes. Sets Order (parents first) and the view of the bone frames in in's bytes, which the
// caller keeps alive in sk.Bytes. Charges budget before it allocates.
void ReadSkeletonTables(const TBinaryReader& in, TSkeleton& sk, TMemoryBudget& budget);

// How a mesh's surfaces are stored.
struct TMeshLayout {
  std::size_t VertexHeaderSize;  // 24 in an MDM, 32 in an MDS
  std::int32_t SurfaceIdent;     // what the game's own files hold (a soft check: 9 MDM, 8 MDS)
  std::int32_t BoneLimit;        // bone indices must lie below it
  const char* BoneLimitText;     // how a failure names the limit
};

// Reads mesh.NumSurfaces chained surfaces from mesh.OfsSurfaces into mesh.Surfaces and, for each,
// the record's TMDCSurface (name, one shader reference of the stored shader field, triangles,
// texture coordinates, vertex and draw arrays sized) appended to m. Sets mesh.HighestBone from
// the weights and references; soft faults go to mesh.Warnings.
void ReadMeshSurfaces(const TBinaryReader& in, TSkeletalMesh& mesh, TMDCFile& m, TMemoryBudget& budget,
                      const TMeshLayout& layout);

// Reads mesh.NumTags chained MDM tags from mesh.OfsTags (axes and offset finite, bone indices
// below kMaxSkeletalBones), raising mesh.HighestBone.
void ReadMDMTags(const TBinaryReader& in, TSkeletalMesh& mesh, TMemoryBudget& budget);

// The record's tag list from the mesh: NumTags, TagNames, and Tags as NumTags empty frame lists
// (a skeletal tag is posed when asked for, model/SkeletalFrames.h).
void SetRecordTags(TMDCFile& m, const TSkeletalMesh& mesh, TMemoryBudget& budget);

// Fails the load when a count stored as i32 is negative or above limit.
void CheckCountLimit(std::int32_t value, std::int32_t limit, const std::string& what);
