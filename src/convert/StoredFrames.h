// What the MD3 and MDC encoders store alike: positions as shorts of 1/64 unit, normals as the
// nearest latitude and longitude bytes, each frame's record (bounds, local origin, radius, name)
// worked out from the frame's positions, each tag's pose in a frame, and the parts of a surface
// both formats hold (name, shader, triangles, texture coordinates). GL-free.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "convert/ConvertModel.h"
#include "formats/MDCWriter.h"

// The short of 1/64 units nearest to v, clamped to the short's range (the limits refuse a model
// past it before anything is encoded; NaN stores 0).
std::int16_t StoredCoordinate(float v);

// The stored vertex of position p and normal n: shorts of 1/64 and the nearest latitude and
// longitude bytes (formats/UnitMDC_Normals.h).
TMDCWriterBaseVertex StoredVertex(const TVec3& p, const TVec3& n);

// The record of frame f: the box around every surface's stored positions and every tag's origin in that
// frame (a zero box at the origin for a frame of neither), the local origin (0, 0, 0, as the game's
// own converters leave it: positions are never moved by it) and the radius of the sphere about it
// that holds the box (the game culls with it); the frame's name from the model's FrameNames, else
// "frame F".
TMDCWriterFrameBounds StoredFrameRecord(const TConvertModel& model, std::uint32_t f);

// A tag's origin and axes in frame f: the origin and the identity past the tag's own frames.
struct TStoredTagPose {
  TVec3 Origin;
  std::array<TVec3, 3> Axes{TVec3{1, 0, 0}, TVec3{0, 1, 0}, TVec3{0, 0, 1}};
};
TStoredTagPose TagPoseInFrame(const TConvertTag& tag, std::uint32_t f);

// A writer's surface (TMD3WriterSurface or TMDCWriterSurface) holding what both formats store of
// s alike: its name, its one shader reference when it names one, its vertex count, triangles and
// texture coordinates; the frames are the caller's.
template <class TWriterSurface>
TWriterSurface StoredSurface(const TConvertSurface& s) {
  TWriterSurface w;
  w.Name = s.Name;
  if (!s.Shader.empty()) w.Shaders = {s.Shader};
  w.NumVerts = static_cast<std::uint32_t>(s.TexCoords.size());
  w.Triangles.reserve(s.Triangles.size());
  for (const auto& t : s.Triangles)
    w.Triangles.push_back({static_cast<std::int32_t>(t[0]), static_cast<std::int32_t>(t[1]), static_cast<std::int32_t>(t[2])});
  w.TexCoords = s.TexCoords;
  return w;
}
