// A small MDC writer: turns a plain description of a model into the bytes of an MDC file.
// Used by the tests to build their own fixtures and by the demo content generator.
// It writes what it is given without judging it, so tests can also build broken files.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math3d.h"
#include "formats/WriterBytes.h"

// A base vertex as stored: position and the longitude and latitude bytes of its normal.
struct TMDCWriterBaseVertex {
  std::int16_t X = 0, Y = 0, Z = 0;           // units of 1/64
  std::uint8_t Longitude = 0, Latitude = 0;  // the normal (formats/UnitMDC_Normals.h); 0, 0 is straight up
};

// A base vertex at (x, y, z) (units of 1/64) whose normal bytes are those nearest to normal
// (file axes, any length above 0).
TMDCWriterBaseVertex WriterVertex(std::int16_t x, std::int16_t y, std::int16_t z, const TVec3& normal);

// Appends the blocks' vertices, block after block, 8 bytes each (the MD3 writer stores its
// frames the same way).
void WriteBaseVertices(TByteSink& out, const std::vector<std::vector<TMDCWriterBaseVertex>>& blocks);

struct TMDCWriterCompVertex {
  std::uint8_t X = 127, Y = 127, Z = 127;  // offset codes, 127 = no offset
  std::uint8_t Normal = 0;                 // index into the compressed-normal table
};

struct TMDCWriterSurface {
  std::uint32_t Ident = 7;
  std::string Name;
  std::vector<std::string> Shaders;
  std::uint32_t NumVerts = 0;
  std::vector<std::array<std::int32_t, 3>> Triangles;
  std::vector<std::array<float, 2>> TexCoords;                // NumVerts pairs (s, t)
  std::vector<std::vector<TMDCWriterBaseVertex>> BaseBlocks;  // each NumVerts long
  std::vector<std::vector<TMDCWriterCompVertex>> CompBlocks;  // each NumVerts long
  std::vector<std::uint16_t> BaseFrameIndex;                  // one per model frame
  std::vector<std::uint16_t> CompFrameIndex;                  // one per model frame, 0xFFFF = none
};

// What a frame record holds beside its origin: bounds, radius and name (the writer's defaults are
// a box of ±64 units, radius 64, no name).
struct TMDCWriterFrameBounds {
  TVec3 Min{-64, -64, -64}, Max{64, 64, 64};
  float Radius = 64.0f;
  std::string Name;
};

struct TMDCWriterModel {
  std::array<char, 4> Ident{'I', 'D', 'P', 'C'};
  std::uint32_t Version = 2;
  std::string Name;
  std::vector<TVec3> FrameOrigins;                            // one per frame
  std::vector<TMDCWriterFrameBounds> FrameBounds;             // per frame; a frame past its end gets the defaults
  std::vector<std::string> TagNames;
  std::vector<std::vector<std::array<std::int16_t, 6>>> TagFrames;  // [frame][tag]: x, y, z, a0, a1, a2
  std::vector<TMDCWriterSurface> Surfaces;
};

// Where the writer put each section, so tests can cut or corrupt a file at a known place.
struct TMDCWriterSurfaceLayout {
  std::uint32_t Start = 0;  // absolute offset of the surface header
  std::uint32_t OfsShaders = 0, OfsTriangles = 0, OfsTexCoords = 0, OfsBaseVerts = 0, OfsCompVerts = 0,
                OfsBaseFrameIndex = 0, OfsCompFrameIndex = 0, OfsEnd = 0;  // relative to Start
};

struct TMDCWriterLayout {
  std::uint32_t OfsFrames = 0, OfsTagNames = 0, OfsTags = 0, OfsSurfaces = 0, OfsEnd = 0;
  std::vector<TMDCWriterSurfaceLayout> Surfaces;
};

// Serialises model; the layout of the result is stored in *layout when given.
// Header counts are taken from the description's list sizes.
std::vector<std::uint8_t> WriteMDC(const TMDCWriterModel& model, TMDCWriterLayout* layout = nullptr);
