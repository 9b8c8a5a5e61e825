// Model loading and frame decoding of an MDC and an MD3 file of the same shape, each next to
// its physical floor in the same run: reading the file's bytes, and copying as many bytes as
// decoding writes. The loads are also set beside a general model importer's (assimp) reading
// of the same bytes from memory without post-processing, linked here as a baseline only.
#include <benchmark/benchmark.h>

#include <assimp/Importer.hpp>
#include <assimp/scene.h>
#include <assimp/version.h>

#include <cstring>
#include <filesystem>

#include "BenchModel.h"
#include "BenchPeers.h"
#include "engine/FileData.h"
#include "model/UnitMD3.h"
#include "model/UnitMDC.h"

namespace {

void ReadFile(benchmark::State& state, const std::string& path) {
  std::vector<std::uint8_t> bytes;
  for (auto _ : state) {
    ReadFileBytes(path, bytes);
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

template <bool (*Load)(TMDCFile&, const std::string&, TMDCLoadFailure*)>
void LoadFile(benchmark::State& state, const std::string& path) {
  TMDCFile m;
  for (auto _ : state) {
    Load(m, path, nullptr);
    benchmark::DoNotOptimize(m.Loaded);
  }
  if (!m.Loaded) state.SkipWithError("the benchmark model does not load");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * std::filesystem::file_size(path)));
}

// The same from bytes in memory, as the importer below gets them: the load keeps its bytes, so
// each iteration copies the caller's into the vector it hands over (the copy is timed).
template <bool (*Load)(TMDCFile&, std::vector<std::uint8_t>, const std::string&, TMDCLoadFailure*)>
void LoadFromMemory(benchmark::State& state, const std::string& path) {
  std::vector<std::uint8_t> bytes;
  ReadFileBytes(path, bytes);
  TMDCFile m;
  for (auto _ : state) {
    Load(m, bytes, path, nullptr);
    benchmark::DoNotOptimize(m.Loaded);
  }
  if (!m.Loaded) state.SkipWithError("the benchmark model does not load");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

void BM_ReadFileBaseline(benchmark::State& state) { ReadFile(state, BenchModelPath()); }
BENCHMARK(BM_ReadFileBaseline)->Unit(benchmark::kMicrosecond);

void BM_LoadMDC(benchmark::State& state) { LoadFile<LoadMDC>(state, BenchModelPath()); }
BENCHMARK(BM_LoadMDC)->Unit(benchmark::kMicrosecond);

void BM_LoadMDCFromMemory(benchmark::State& state) { LoadFromMemory<LoadMDC>(state, BenchModelPath()); }
BENCHMARK(BM_LoadMDCFromMemory)->Unit(benchmark::kMicrosecond);

void BM_ReadMD3FileBaseline(benchmark::State& state) { ReadFile(state, BenchMD3Path()); }
BENCHMARK(BM_ReadMD3FileBaseline)->Unit(benchmark::kMicrosecond);

void BM_LoadMD3(benchmark::State& state) { LoadFile<LoadMD3>(state, BenchMD3Path()); }
BENCHMARK(BM_LoadMD3)->Unit(benchmark::kMicrosecond);

void BM_LoadMD3FromMemory(benchmark::State& state) { LoadFromMemory<LoadMD3>(state, BenchMD3Path()); }
BENCHMARK(BM_LoadMD3FromMemory)->Unit(benchmark::kMicrosecond);

// The importer reads the bytes from memory, told their format by extension; one importer for
// the whole run, as a program would keep one (each read frees the scene before it).
void AssimpReadFromMemory(benchmark::State& state, const std::string& path, const char* hint) {
  std::vector<std::uint8_t> bytes;
  ReadFileBytes(path, bytes);
  Assimp::Importer importer;
  for (auto _ : state) {
    const aiScene* scene = importer.ReadFileFromMemory(bytes.data(), bytes.size(), 0, hint);
    if (!scene) {
      state.SkipWithError(("assimp cannot read the model: " + std::string(importer.GetErrorString())).c_str());
      break;
    }
    benchmark::DoNotOptimize(scene->mNumMeshes);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

void BM_AssimpReadMDCBaseline(benchmark::State& state) { AssimpReadFromMemory(state, BenchModelPath(), "mdc"); }
BENCHMARK(BM_AssimpReadMDCBaseline)->Unit(benchmark::kMicrosecond);

void BM_AssimpReadMD3Baseline(benchmark::State& state) { AssimpReadFromMemory(state, BenchMD3Path(), "md3"); }
BENCHMARK(BM_AssimpReadMD3Baseline)->Unit(benchmark::kMicrosecond);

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

// Decodes the frames one after the other, as playing does: both buffers every step.
void UpdateEveryFrame(benchmark::State& state, TMDCFile& m) {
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

// Half the frames with compressed data, half base blocks alone.
void BM_UpdateFrames(benchmark::State& state) {
  TMDCFile m;
  LoadMDC(m, BenchModelPath());
  UpdateEveryFrame(state, m);
}
BENCHMARK(BM_UpdateFrames);

// Every frame a base frame; the same number of vertices as the MDC model, so the same baseline.
void BM_UpdateFramesMD3(benchmark::State& state) {
  TMDCFile m;
  LoadMD3(m, BenchMD3Path());
  UpdateEveryFrame(state, m);
}
BENCHMARK(BM_UpdateFramesMD3);

}  // namespace

int main(int argc, char** argv) {
  const std::string assimp = std::to_string(aiGetVersionMajor()) + "." + std::to_string(aiGetVersionMinor()) + "." +
                             std::to_string(aiGetVersionPatch());
  return RunBenchmarksWithPeers(argc, argv, {{"assimp", assimp}});
}
