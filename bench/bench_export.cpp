// The glTF export of the 250-frame, 19-surface model of the load benchmarks, in memory, next to
// decoding its 250 frames once each, the part of the work the model record does.
#include <benchmark/benchmark.h>

#include "BenchModel.h"
#include "export/GltfExport.h"
#include "model/UnitMDC.h"

namespace {

void BM_DecodeEveryFrameBaseline(benchmark::State& state) {
  TMDCFile m;
  LoadMDC(m, BenchModelPath());
  for (auto _ : state) {
    for (std::uint32_t f = 0; f < m.NumFrames; ++f)
      for (TMDCSurface& s : m.Surfaces) DecodeSurfaceFrame(s, false, m, static_cast<std::int32_t>(f));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DecodeEveryFrameBaseline)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ExportGlb(benchmark::State& state) {
  TMDCFile m;
  if (!LoadMDC(m, BenchModelPath())) {
    state.SkipWithError("the benchmark model does not load");
    return;
  }
  const TGltfExportRequest request = WholeModelRequest(m, "bench");
  std::vector<std::uint8_t> glb;
  for (auto _ : state) {
    std::string error;
    if (!ExportGlb(m, request, glb, &error)) {
      state.SkipWithError(error.c_str());
      break;
    }
    benchmark::DoNotOptimize(glb.data());
  }
  state.counters["glb_bytes"] = static_cast<double>(glb.size());
}
BENCHMARK(BM_ExportGlb)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
