// Model loading and frame decoding, each next to its physical floor in the same run:
// reading the file's bytes, and copying as many bytes as decoding writes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <unistd.h>

#include "engine/FileData.h"
#include "model/MDCWriter.h"
#include "model/UnitMDC.h"

namespace {

// About 1 MB: 250 frames, 19 surfaces of 36 vertices; each base block serves two frames, the
// second of which adds a compressed block.
const std::string& BenchModelPath() {
  static const std::string path = [] {
    TMDCWriterModel m;
    m.Name = "bench";
    for (int f = 0; f < 250; ++f) m.FrameOrigins.push_back({0.0f, 0.0f, static_cast<float>(f) * 0.01f});
    for (int si = 0; si < 19; ++si) {
      TMDCWriterSurface s;
      s.Name = "surface" + std::to_string(si);
      s.Shaders = {"models/bench/skin"};
      s.NumVerts = 36;
      for (std::int32_t v = 1; v + 1 < 36; ++v) s.Triangles.push_back({0, v, v + 1});
      for (int v = 0; v < 36; ++v) s.TexCoords.push_back({v / 36.0f, 0.5f});
      for (int b = 0; b < 125; ++b) {
        std::vector<TMDCWriterBaseVertex> block;
        for (int v = 0; v < 36; ++v)
          block.push_back({static_cast<std::int16_t>(v * 7 + b), static_cast<std::int16_t>(si * 30),
                           static_cast<std::int16_t>(b - v), static_cast<std::uint8_t>(v * 3)});
        s.BaseBlocks.push_back(block);
        s.CompBlocks.push_back(std::vector<TMDCWriterCompVertex>(36, TMDCWriterCompVertex{130, 120, 127, 9}));
      }
      for (int f = 0; f < 250; ++f) {
        s.BaseFrameIndex.push_back(static_cast<std::uint16_t>(f / 2));
        s.CompFrameIndex.push_back(f % 2 ? static_cast<std::uint16_t>(f / 2) : 0xFFFF);
      }
      m.Surfaces.push_back(s);
    }
    const std::string p = (std::filesystem::temp_directory_path() /
                           ("velkor-bench-" + std::to_string(::getpid()) + ".mdc")).string();
    SaveBytes(p, WriteMDC(m));
    return p;
  }();
  static const struct TRemoveAtExit {
    ~TRemoveAtExit() { std::filesystem::remove(path); }
  } removeAtExit;
  return path;
}

void BM_ReadFileBaseline(benchmark::State& state) {
  std::vector<std::uint8_t> bytes;
  for (auto _ : state) {
    ReadFileBytes(BenchModelPath(), bytes);
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_ReadFileBaseline)->Unit(benchmark::kMicrosecond);

void BM_LoadMDC(benchmark::State& state) {
  TMDCFile m;
  for (auto _ : state) {
    LoadMDC(m, BenchModelPath());
    benchmark::DoNotOptimize(m.Loaded);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * std::filesystem::file_size(BenchModelPath())));
}
BENCHMARK(BM_LoadMDC)->Unit(benchmark::kMicrosecond);

std::size_t VertexCount(const TMDCFile& m) {
  std::size_t n = 0;
  for (std::uint32_t s = 0; s < m.NumSurfaces; ++s) n += m.Surfaces[s].NumVerts;
  return n;
}

void BM_CopyDecodedBytesBaseline(benchmark::State& state) {
  TMDCFile m;
  LoadMDC(m, BenchModelPath());
  const std::size_t bytes = 2 * VertexCount(m) * sizeof(TMDCVertex);  // CurVerts and NextVerts
  std::vector<char> src(bytes, 1), dst(bytes);
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), bytes);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * 2 * VertexCount(m)));
}
BENCHMARK(BM_CopyDecodedBytesBaseline);

void BM_UpdateFrames(benchmark::State& state) {
  TMDCFile m;
  LoadMDC(m, BenchModelPath());
  std::int32_t f = 0;
  for (auto _ : state) {
    m.CurrentFrame = f;
    m.NextFrame = (f + 1) % 250;
    UpdateFrames(m);
    benchmark::ClobberMemory();
    f = m.NextFrame;
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * 2 * VertexCount(m)));
}
BENCHMARK(BM_UpdateFrames);

}  // namespace

BENCHMARK_MAIN();
