// The models of the load, decode and export benchmarks, written once per run to temporary
// files that are removed at exit.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/FileData.h"
#include "formats/MD3Writer.h"
#include "formats/MDCWriter.h"

// About 1 MB: 250 frames, 19 surfaces of 36 vertices; each base block serves two frames, the
// second of which adds a compressed block.
inline const std::string& BenchModelPath() {
  // The lambda runs on the first call only, so the model is built and saved once and later calls
  // just return the stored path.
  static const std::string path = [] {
    TMDCWriterModel m;
    m.Name = "bench";
    for (int f = 0; f < 250; ++f) m.FrameOrigins.push_back({0.0f, 0.0f, static_cast<float>(f) * 0.01f});
    for (int si = 0; si < 19; ++si) {
      TMDCWriterSurface s;
      s.Name = "surface" + std::to_string(si);
      s.Shaders = {"models/bench/skin"};
      s.NumVerts = 36;
      // A fan around vertex 0: v runs from 1 to 34, giving 34 triangles, the last being {0, 34,
      // 35}.
      for (std::int32_t v = 1; v + 1 < 36; ++v) s.Triangles.push_back({0, v, v + 1});
      for (int v = 0; v < 36; ++v) s.TexCoords.push_back({v / 36.0f, 0.5f});
      // 125 blocks for 250 frames, one per pair. The shorts stay small (v * 7 + b peaks at 369),
      // while the last byte wraps modulo 256: v = 35, b = 0 gives 385, stored as 129.
      for (int b = 0; b < 125; ++b) {
        std::vector<TMDCWriterBaseVertex> block;
        for (int v = 0; v < 36; ++v)
          block.push_back({static_cast<std::int16_t>(v * 7 + b), static_cast<std::int16_t>(si * 30),
                           static_cast<std::int16_t>(b - v), static_cast<std::uint8_t>(v * 3),
                           static_cast<std::uint8_t>(v * 11 + b)});
        s.BaseBlocks.push_back(block);
        // Pushed once per base block, so the same f / 2 indexes both lists below.
        s.CompBlocks.push_back(std::vector<TMDCWriterCompVertex>(36, TMDCWriterCompVertex{130, 120, 127, 9}));
      }
      for (int f = 0; f < 250; ++f) {
        s.BaseFrameIndex.push_back(static_cast<std::uint16_t>(f / 2));
        // Frames 6 and 7 share base block 3; frame 7 also takes compressed block 3, while frame 6
        // gets 0xFFFF, meaning none.
        s.CompFrameIndex.push_back(f % 2 ? static_cast<std::uint16_t>(f / 2) : 0xFFFF);
      }
      m.Surfaces.push_back(s);
    }
    // The process id keeps benchmark runs going on at the same time from overwriting each other's
    // file.
    const std::string p = (std::filesystem::temp_directory_path() /
                           ("velkor-bench-" + std::to_string(::getpid()) + ".mdc")).string();
    SaveBytes(p, WriteMDC(m));
    return p;
  }();
  // Constructed after path and therefore destroyed before it, so the string is still alive when
  // the destructor uses it. Keep this order.
  static const struct TRemoveAtExit {
    ~TRemoveAtExit() { std::filesystem::remove(path); }
  } removeAtExit;
  return path;
}

// The same shape as an MD3 file, about 1.4 MB: 250 frames of 19 surfaces of 36 vertices, every
// frame stored in full.
inline const std::string& BenchMD3Path() {
  static const std::string path = [] {
    TMD3WriterModel m;
    m.Name = "bench";
    for (int f = 0; f < 250; ++f) {
      TMD3WriterFrame frame;
      frame.LocalOrigin = {0.0f, 0.0f, static_cast<float>(f) * 0.01f};
      m.Frames.push_back(frame);
    }
    for (int si = 0; si < 19; ++si) {
      TMD3WriterSurface s;
      s.Name = "surface" + std::to_string(si);
      s.Shaders = {"models/bench/skin"};
      s.NumVerts = 36;
      for (std::int32_t v = 1; v + 1 < 36; ++v) s.Triangles.push_back({0, v, v + 1});
      for (int v = 0; v < 36; ++v) s.TexCoords.push_back({v / 36.0f, 0.5f});
      // One full vertex list per frame instead of shared blocks: 250 * 19 * 36 = 171000 vertices
      // at 8 bytes each make up nearly the whole file.
      for (int f = 0; f < 250; ++f) {
        std::vector<TMD3WriterVertex> frame;
        for (int v = 0; v < 36; ++v)
          frame.push_back({static_cast<std::int16_t>(v * 7 + f), static_cast<std::int16_t>(si * 30),
                           static_cast<std::int16_t>(f - v), static_cast<std::uint8_t>(v * 3),
                           static_cast<std::uint8_t>(v * 11 + f)});
        s.Frames.push_back(frame);
      }
      m.Surfaces.push_back(s);
    }
    // Differs from the MDC file's name only in the extension, so one process can hold both.
    const std::string p = (std::filesystem::temp_directory_path() /
                           ("velkor-bench-" + std::to_string(::getpid()) + ".md3")).string();
    SaveBytes(p, WriteMD3(m));
    return p;
  }();
  // Must stay below path, for the same destruction order as in BenchModelPath.
  static const struct TRemoveAtExit {
    ~TRemoveAtExit() { std::filesystem::remove(path); }
  } removeAtExit;
  return path;
}
