// What the MDX, MDM and MDS readers share above the checked tables of formats/SkeletalTables.h:
// the record's header, a mesh's chained surfaces (MDM and MDS differ only in the vertex header and
// the bounds of bone indices) read into the record's surfaces, and the record's tags. A fault
// throws TLoadFailure with its reason. Private to the model library.
#pragma once

#include <cstdint>
#include <string>

#include "engine/BinaryReader.h"
#include "formats/SkeletalTables.h"
#include "model/ModelReadSupport.h"
#include "model/SkeletalModel.h"
#include "model/UnitMDC.h"

// Starts the record's header from a skeletal file's: its ident, version and name and the
// format, every count, offset and flag 0 for the reader to set those its file has.
void StartRecordHeader(TMDCFile& m, const char (&ident)[4], std::int32_t version, const TMDCName& name,
                       TModelFormat format);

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

// The record's tag list from the mesh: NumTags, TagNames, and Tags as NumTags empty frame lists
// (a skeletal tag is posed when asked for, model/SkeletalFrames.h).
void SetRecordTags(TMDCFile& m, const TSkeletalMesh& mesh, TMemoryBudget& budget);

