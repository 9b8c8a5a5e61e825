// Model loading and frame decoding, each next to its physical floor in the same run:
// reading the file's bytes, and copying as many bytes as decoding writes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>

#include "BenchModel.h"
#include "engine/FileData.h"
#include "model/UnitMDC.h"

namespace {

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
