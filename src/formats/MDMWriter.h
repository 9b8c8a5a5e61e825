// A small MDM writer: turns a plain description of a weighted mesh into the bytes of an MDM file
// (layout in model/UnitMDM.h). Used by the tests, the fuzz seeds and the benchmarks. It writes
// what it is given without judging it, so tests can also build broken files. The MDS writer
// stores its surfaces with the same section writer.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math3d.h"
#include "formats/WriterBytes.h"

struct TMDMWriterWeight {
  std::int32_t Bone = 0;
  float Weight = 1.0f;
  TVec3 Offset;  // in the bone's space
};

struct TMDMWriterVertex {
  TVec3 Normal{1, 0, 0};  // in the first weight's bone's space
  float S = 0.0f, T = 0.0f;
  std::vector<TMDMWriterWeight> Weights;
  std::int32_t FixedParent = 0;  // MDS only
  float FixedDist = 0.0f;        // MDS only
};

struct TMDMWriterSurface {
  std::int32_t Ident = -1;  // -1: the format's own (9 in an MDM, 8 in an MDS)
  std::string Name;
  std::string Shader;
  std::int32_t MinLod = 0;
  std::vector<TMDMWriterVertex> Vertices;
  std::vector<std::array<std::int32_t, 3>> Triangles;
  std::vector<std::int32_t> CollapseMap;  // empty: every vertex j > 0 collapses to j - 1
  std::vector<std::int32_t> BoneReferences;
};

struct TMDMWriterTag {
  std::string Name;
  std::array<TVec3, 3> Axis{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  std::int32_t Bone = 0;
  TVec3 Offset;
  std::vector<std::int32_t> BoneReferences;
};

struct TMDMWriterModel {
  std::array<char, 4> Ident{'M', 'D', 'M', 'W'};
  std::int32_t Version = 3;
  std::string Name;
  float LodScale = 1.0f, LodBias = 0.0f;
  std::vector<TMDMWriterSurface> Surfaces;
  std::vector<TMDMWriterTag> Tags;
};

// Where a surface went: Start absolute, the rest relative to it.
struct TMDMWriterSurfaceLayout {
  std::uint32_t Start = 0;
  std::uint32_t OfsVerts = 0, OfsTriangles = 0, OfsCollapseMap = 0, OfsBoneReferences = 0, OfsEnd = 0;
};

struct TMDMWriterLayout {
  std::uint32_t OfsSurfaces = 0, OfsTags = 0, OfsEnd = 0;
  std::vector<TMDMWriterSurfaceLayout> Surfaces;
  std::vector<std::uint32_t> Tags;  // absolute offsets of the tags
};

// Serialises model; counts come from the list sizes.
std::vector<std::uint8_t> WriteMDM(const TMDMWriterModel& model, TMDMWriterLayout* layout = nullptr);

// Appends the start both an MDM and an MDS header have: ident, version, the 64-byte name, then
// the level-of-detail scale and bias.
void WriteMeshHeaderStart(TByteSink& header, const std::array<char, 4>& ident, std::int32_t version,
                          const std::string& name, float lodScale, float lodBias);

// Appends the surfaces as an MDM (mds false: 24-byte vertex headers, ident 9) or an MDS file (32,
// ident 8) stores them, each chained to the next; their places go to *layouts.
void WriteMeshSurfaces(TByteSink& out, const std::vector<TMDMWriterSurface>& surfaces, bool mds,
                       std::vector<TMDMWriterSurfaceLayout>* layouts);
