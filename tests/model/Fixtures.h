// Small model fixtures built with our own MDC writer, and the temp-folder helper.
#pragma once

#include <string>
#include <vector>

#include "../common/TempDir.h"
#include "model/MDCWriter.h"

// A surface of numVerts vertices in a fan of triangles, with one base block per frame
// (vertex v of block b at (v + b, 2v, -v) in units of 1/64) and no compressed data.
inline TMDCWriterSurface FanSurface(const std::string& name, std::uint32_t numVerts, std::uint32_t numFrames) {
  TMDCWriterSurface s;
  s.Name = name;
  s.Shaders = {"models/test/" + name};
  s.NumVerts = numVerts;
  for (std::uint32_t v = 1; v + 1 < numVerts; ++v)
    s.Triangles.push_back({0, static_cast<std::int32_t>(v), static_cast<std::int32_t>(v + 1)});
  for (std::uint32_t v = 0; v < numVerts; ++v) s.TexCoords.push_back({v * 0.25f, 1.0f - v * 0.125f});
  for (std::uint32_t b = 0; b < numFrames; ++b) {
    std::vector<TMDCWriterBaseVertex> block;
    for (std::uint32_t v = 0; v < numVerts; ++v)
      block.push_back({static_cast<std::int16_t>(v + b), static_cast<std::int16_t>(2 * v),
                       static_cast<std::int16_t>(-static_cast<int>(v)), static_cast<std::uint8_t>(v)});
    s.BaseBlocks.push_back(block);
    s.BaseFrameIndex.push_back(static_cast<std::uint16_t>(b));
    s.CompFrameIndex.push_back(0xFFFF);
  }
  return s;
}

// A model of numFrames frames (origin of frame f is (f, 0, 0)) with the given surfaces.
inline TMDCWriterModel SimpleModel(std::uint32_t numFrames, std::vector<TMDCWriterSurface> surfaces) {
  TMDCWriterModel m;
  m.Name = "test";
  for (std::uint32_t f = 0; f < numFrames; ++f) m.FrameOrigins.push_back({static_cast<float>(f), 0.0f, 0.0f});
  m.Surfaces = std::move(surfaces);
  return m;
}
