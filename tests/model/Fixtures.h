// Small model fixtures built with our own MDC and MD3 writers, and the temp-folder helper.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../common/TempDir.h"
#include "formats/MD3Writer.h"
#include "formats/MDCWriter.h"
#include "model/UnitMDC.h"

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

// An MD3 surface of numVerts vertices in a fan of triangles over numFrames frames: vertex v
// of frame f at (v + f, 2v, -v) in units of 1/64, its normal at longitude 64 and latitude
// 8v (horizontal, v steps of 11.25 degrees round from file +x).
// Shaders, triangles and texture coordinates are those of FanSurface.
inline TMD3WriterSurface MD3FanSurface(const std::string& name, std::uint32_t numVerts, std::uint32_t numFrames) {
  const TMDCWriterSurface fan = FanSurface(name, numVerts, 0);
  TMD3WriterSurface s;
  s.Name = name;
  s.Shaders = fan.Shaders;
  s.NumVerts = numVerts;
  s.Triangles = fan.Triangles;
  s.TexCoords = fan.TexCoords;
  for (std::uint32_t f = 0; f < numFrames; ++f) {
    std::vector<TMD3WriterVertex> frame;
    for (std::uint32_t v = 0; v < numVerts; ++v)
      frame.push_back({static_cast<std::int16_t>(v + f), static_cast<std::int16_t>(2 * v),
                       static_cast<std::int16_t>(-static_cast<int>(v)), 64, static_cast<std::uint8_t>(8 * v)});
    s.Frames.push_back(frame);
  }
  return s;
}

// An MD3 model of numFrames frames (local origin of frame f is (100 + f, 0, 0), which the
// reader keeps but does not add) with the given surfaces.
inline TMD3WriterModel SimpleMD3(std::uint32_t numFrames, std::vector<TMD3WriterSurface> surfaces) {
  TMD3WriterModel m;
  m.Name = "test";
  for (std::uint32_t f = 0; f < numFrames; ++f) {
    TMD3WriterFrame frame;
    frame.LocalOrigin = {100.0f + static_cast<float>(f), 0.0f, 0.0f};
    frame.Name = "frame" + std::to_string(f);
    m.Frames.push_back(frame);
  }
  m.Surfaces = std::move(surfaces);
  return m;
}

// A model of one fan surface per shader reference, each surface naming one.
inline std::vector<std::uint8_t> ModelNaming(const std::vector<std::string>& references) {
  std::vector<TMDCWriterSurface> surfaces;
  for (std::size_t i = 0; i < references.size(); ++i) {
    TMDCWriterSurface s = FanSurface("s" + std::to_string(i), 3, 1);
    s.Shaders = {references[i]};
    surfaces.push_back(s);
  }
  return WriteMDC(SimpleModel(1, surfaces));
}

// Loads bytes, written to the file name in dir, with load (LoadMDC or LoadMD3) and returns
// whether they loaded, after checking that the record agrees and that no failure was shown
// (only a header error is, and the hostile-file tests keep their headers sound). The failure's
// reason goes to *reason when given.
inline bool LoadsWith(bool (*load)(TMDCFile&, const std::string&, TMDCLoadFailure*), const TTempDir& dir,
                      const std::string& name, const std::vector<std::uint8_t>& bytes, std::string* reason) {
  TMDCFile m;
  TMDCLoadFailure failure;
  const bool ok = load(m, dir.Write(name, bytes), &failure);
  EXPECT_EQ(ok, m.Loaded);
  EXPECT_FALSE(failure.Shown);
  if (reason) *reason = failure.Reason;
  return ok;
}
