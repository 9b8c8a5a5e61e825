// A box-shaped model written with our own MDC writer, for the tests that look at the view's
// pixels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math3d.h"
#include "formats/MDCWriter.h"

// A tag of a box model: its name and its origin (file axes, units), unturned.
struct TBoxTag {
  std::string Name;
  TVec3 Origin;
};

// A box-shaped model of one frame, from lo to hi in the file's axes (units), whose one surface
// names shader, with the given tags.
inline std::vector<std::uint8_t> BoxModel(TVec3 lo, TVec3 hi, const std::string& shader = "models/test/box",
                                          const std::vector<TBoxTag>& tags = {}) {
  TMDCWriterSurface s;
  s.Name = "box";
  s.Shaders = {shader};
  s.NumVerts = 8;
  std::vector<TMDCWriterBaseVertex> block;
  for (int i = 0; i < 8; ++i) {
    auto unit = [](float v) { return static_cast<std::int16_t>(v * 64.0f); };
    block.push_back({unit(i & 1 ? hi.x : lo.x), unit(i & 2 ? hi.y : lo.y), unit(i & 4 ? hi.z : lo.z), 0});
    s.TexCoords.push_back({0.0f, 0.0f});
  }
  // Two triangles for each face of the box.
  const int faces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
  for (const auto& f : faces) {
    s.Triangles.push_back({f[0], f[1], f[2]});
    s.Triangles.push_back({f[0], f[2], f[3]});
  }
  s.BaseBlocks = {block};
  s.BaseFrameIndex = {0};
  s.CompFrameIndex = {0xFFFF};
  TMDCWriterModel m;
  m.Name = "box";
  m.FrameOrigins = {TVec3{}};
  m.Surfaces = {s};
  m.TagFrames.resize(1);
  for (const TBoxTag& t : tags) {
    auto unit = [](float v) { return static_cast<std::int16_t>(v * 64.0f); };
    m.TagNames.push_back(t.Name);
    m.TagFrames[0].push_back({unit(t.Origin.x), unit(t.Origin.y), unit(t.Origin.z), 0, 0, 0});
  }
  return WriteMDC(m);
}
