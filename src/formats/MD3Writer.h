// A small MD3 writer: turns a plain description of a model into the bytes of an MD3 file
// (layout in model/UnitMD3.h). Used by the tests, the fuzz seeds, the benchmarks and the demo
// content generator. It writes what it is given without judging it, so tests can also build
// broken files.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math3d.h"
#include "formats/MDCWriter.h"

// A vertex as stored: x, y, z in units of 1/64 and the normal's longitude and latitude bytes,
// the same eight bytes as an MDC base vertex (WriterVertex makes one from a normal vector).
using TMD3WriterVertex = TMDCWriterBaseVertex;

struct TMD3WriterFrame {
  TVec3 Min{-64, -64, -64}, Max{64, 64, 64};  // bounds, not read by the viewer
  TVec3 LocalOrigin;                          // kept by the reader, not added to positions
  float Radius = 64.0f;
  std::string Name;
};

struct TMD3WriterTag {
  std::string Name;
  TVec3 Origin;
  std::array<TVec3, 3> Axis{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
};

struct TMD3WriterSurface {
  std::array<char, 4> Ident{'I', 'D', 'P', '3'};
  std::string Name;
  std::vector<std::string> Shaders;
  std::uint32_t NumVerts = 0;
  std::vector<std::array<std::int32_t, 3>> Triangles;
  std::vector<std::array<float, 2>> TexCoords;         // NumVerts pairs (s, t)
  std::vector<std::vector<TMD3WriterVertex>> Frames;  // [frame][vertex]; its count is the surface's NumFrames
};

struct TMD3WriterModel {
  std::array<char, 4> Ident{'I', 'D', 'P', '3'};
  std::uint32_t Version = 15;
  std::string Name;
  std::vector<TMD3WriterFrame> Frames;
  std::vector<std::vector<TMD3WriterTag>> Tags;  // [frame][tag], every frame the same number of tags
  std::vector<TMD3WriterSurface> Surfaces;
};

// Where the writer put each section, so tests can cut or corrupt a file at a known place.
struct TMD3WriterSurfaceLayout {
  std::uint32_t Start = 0;  // absolute offset of the surface header
  std::uint32_t OfsShaders = 0, OfsTriangles = 0, OfsSt = 0, OfsXyzNormals = 0, OfsEnd = 0;  // relative to Start
};

struct TMD3WriterLayout {
  std::uint32_t OfsFrames = 0, OfsTags = 0, OfsSurfaces = 0, OfsEnd = 0;
  std::vector<TMD3WriterSurfaceLayout> Surfaces;
};

// Serialises model; the layout of the result is stored in *layout when given. Header counts
// are taken from the description's list sizes (the tag count from the first frame's tags).
std::vector<std::uint8_t> WriteMD3(const TMD3WriterModel& model, TMD3WriterLayout* layout = nullptr);
