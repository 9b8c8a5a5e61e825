// The skeletal encoders on a body of the game's size (BenchSkeletal.h: 875 vertices, 53 bones,
// 4887 frames): its rigged model written as MDM + MDX bytes, next to exporting the same body as a
// glTF skin; and the detail-level ordering of a surface of 6000 vertices, next to meshoptimizer's
// simplifier taking the same mesh as far down as it goes; the glTF import of a 250-frame model
// next to tinygltf alone parsing it; and the MD3 and MDC road on the same model: its glTF export
// read back and written as MD3, next to the export itself, and the MD3 written as MDC (frames
// decoded, compressed, read back and measured), next to reading the MD3 (every frame decoded) and
// writing the MDC's bytes.
#include <benchmark/benchmark.h>
#include <meshoptimizer.h>
#include <tiny_gltf.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "BenchModel.h"
#include "BenchSkeletal.h"
#include "assembly/ModelFile.h"
#include "convert/GltfImport.h"
#include "convert/ConvertFromRecord.h"
#include "convert/ConvertWrite.h"
#include "convert/MD3Encode.h"
#include "convert/MDCEncode.h"
#include "convert/MDMEncode.h"
#include "convert/MDXEncode.h"
#include "convert/SkeletalLod.h"
#include "convert/SkinFromModel.h"
#include "engine/FileData.h"
#include "export/GltfExport.h"
#include "model/UnitMDC.h"

namespace {

// The body loaded from files written once, and its rigged model.
struct TBody {
  std::filesystem::path Folder = std::filesystem::temp_directory_path() / ("velkor-bench-convert-" + std::to_string(::getpid()));
  TMDCFile Model;
  TConvertSkin Skin;
  bool Loaded = false;
  std::string Why;
  TBody() {
    TMDCLoadFailure failure;
    Loaded = LoadModelFile(Model, WriteBenchBody(Folder, "models/players/body.tga"), &failure) && ConvertSkinFromModel(Model, Skin, Why);
    if (!failure.Reason.empty()) Why = failure.Reason;
  }
  ~TBody() {
    std::error_code ec;
    std::filesystem::remove_all(Folder, ec);
  }
};

TBody& Body() {
  static TBody body;
  return body;
}

// The baseline: the body written as a glTF skin with every frame as keys, in memory.
void BM_ExportSkinBaseline(benchmark::State& state) {
  TBody& body = Body();
  if (!body.Loaded) {
    state.SkipWithError(body.Why.c_str());
    return;
  }
  const TGltfExportRequest request = WholeModelRequest(body.Model, "body");
  std::vector<std::uint8_t> glb;
  for (auto _ : state) {
    std::string error;
    if (!ExportGlb(body.Model, request, glb, &error)) {
      state.SkipWithError(error.c_str());
      break;
    }
    benchmark::DoNotOptimize(glb.data());
  }
  state.counters["glb_bytes"] = static_cast<double>(glb.size());
}
BENCHMARK(BM_ExportSkinBaseline)->Unit(benchmark::kMillisecond)->UseRealTime();

// The rigged body (joints, 4887 keys, skinned vertices) encoded and written as MDX and MDM bytes.
void BM_EncodeBodyMdmMdx(benchmark::State& state) {
  TBody& body = Body();
  if (!body.Loaded) {
    state.SkipWithError(body.Why.c_str());
    return;
  }
  std::size_t bytes = 0;
  TMDXEncodeReport skeletonReport;
  for (auto _ : state) {
    TMDXWriterModel mdx;
    TMDMWriterModel mdm;
    TMeshEncodeReport meshReport;
    std::string why;
    if (!EncodeMDX(body.Skin, {}, mdx, skeletonReport, why) || !EncodeMDM(body.Skin, "", nullptr, mdm, meshReport, why)) {
      state.SkipWithError(why.c_str());
      break;
    }
    const std::vector<std::uint8_t> a = WriteMDX(mdx), b = WriteMDM(mdm);
    bytes = a.size() + b.size();
    benchmark::DoNotOptimize(a.data());
    benchmark::DoNotOptimize(b.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["frames"] = skeletonReport.Frames;
}
BENCHMARK(BM_EncodeBodyMdmMdx)->Unit(benchmark::kMillisecond)->UseRealTime();

// A closed-off bumpy sheet of 75 x 80 = 6000 vertices (a quarter cylinder with waves), two triangles a quad.
struct TLodMesh {
  std::vector<TLodVertex> Vertices;
  std::vector<std::array<std::uint32_t, 3>> Triangles;
  std::vector<float> Positions;
  std::vector<std::uint32_t> Indices;
  TLodMesh() {
    constexpr std::uint32_t kRows = 75, kColumns = 80;
    for (std::uint32_t r = 0; r < kRows; ++r)
      for (std::uint32_t c = 0; c < kColumns; ++c) {
        const float u = static_cast<float>(c) / (kColumns - 1), v = static_cast<float>(r) / (kRows - 1);
        const float radius = 10.0f + 0.4f * std::sin(11.0f * u) * std::cos(9.0f * v), angle = 1.5707963f * u;
        TLodVertex vert;
        vert.Position = {radius * std::cos(angle), radius * std::sin(angle), 30.0f * v};
        vert.TexCoord = {u, v};
        vert.Weights = {{0, 1.0f - v}, {1, v}};
        Vertices.push_back(vert);
        Positions.insert(Positions.end(), {vert.Position.x, vert.Position.y, vert.Position.z});
      }
    for (std::uint32_t r = 0; r + 1 < kRows; ++r)
      for (std::uint32_t c = 0; c + 1 < kColumns; ++c) {
        const std::uint32_t a = r * kColumns + c, b = a + 1, d = a + kColumns + 1, e = a + kColumns;
        Triangles.push_back({a, b, d});
        Triangles.push_back({a, d, e});
      }
    for (const auto& t : Triangles) Indices.insert(Indices.end(), t.begin(), t.end());
  }
};

const TLodMesh& LodMesh() {
  static const TLodMesh mesh;
  return mesh;
}

void BM_LodOrder6000(benchmark::State& state) {
  const TLodMesh& mesh = LodMesh();
  TLodOrder order;
  for (auto _ : state) {
    std::string why;
    if (!OrderForLod(mesh.Vertices, mesh.Triangles, order, why)) {
      state.SkipWithError(why.c_str());
      break;
    }
    benchmark::DoNotOptimize(order.Order.data());
  }
  state.counters["vertices"] = static_cast<double>(mesh.Vertices.size());
  state.counters["min_lod"] = order.MinLod;
}
BENCHMARK(BM_LodOrder6000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The baseline: meshoptimizer's simplifier on the same mesh, borders locked, as far as it goes.
void BM_MeshoptSimplifyBaseline(benchmark::State& state) {
  const TLodMesh& mesh = LodMesh();
  std::vector<std::uint32_t> out(mesh.Indices.size());
  std::size_t kept = 0;
  for (auto _ : state) {
    kept = meshopt_simplify(out.data(), mesh.Indices.data(), mesh.Indices.size(), mesh.Positions.data(), mesh.Vertices.size(),
                            3 * sizeof(float), 3, 1.0f, meshopt_SimplifyLockBorder, nullptr);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["triangles_kept"] = static_cast<double>(kept / 3);
}
BENCHMARK(BM_MeshoptSimplifyBaseline)->Unit(benchmark::kMillisecond)->UseRealTime();

// The glTF import of the 250-frame, 19-surface model of the load benchmarks (our own .glb export
// of it, in memory), next to tinygltf alone parsing the same bytes.
const std::vector<std::uint8_t>& BenchGlb() {
  static const std::vector<std::uint8_t> glb = [] {
    TMDCFile m;
    std::vector<std::uint8_t> out;
    std::string error;
    if (LoadMDC(m, BenchModelPath())) ExportGlb(m, WholeModelRequest(m, "bench"), out, &error);
    return out;
  }();
  return glb;
}

bool KeepPicture(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int, void*) { return true; }

void BM_TinyGltfParseBaseline(benchmark::State& state) {
  const std::vector<std::uint8_t>& glb = BenchGlb();
  for (auto _ : state) {
    tinygltf::TinyGLTF loader;
    loader.SetImageLoader(&KeepPicture, nullptr);
    tinygltf::Model doc;
    std::string err, warn;
    if (!loader.LoadBinaryFromMemory(&doc, &err, &warn, glb.data(), static_cast<unsigned int>(glb.size()))) {
      state.SkipWithError(err.c_str());
      break;
    }
    benchmark::DoNotOptimize(doc.accessors.data());
  }
  state.counters["glb_bytes"] = static_cast<double>(glb.size());
}
BENCHMARK(BM_TinyGltfParseBaseline)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ImportGltf(benchmark::State& state) {
  const TGltfInput input{"bench.glb", BenchGlb(), nullptr};
  std::uint32_t frames = 0;
  for (auto _ : state) {
    TConvertModel model;
    std::string error;
    if (!ImportGltfModel(input, {}, model, &error)) {
      state.SkipWithError(error.c_str());
      break;
    }
    frames = model.NumFrames;
    benchmark::DoNotOptimize(model.Surfaces.data());
  }
  state.counters["frames"] = frames;
}
BENCHMARK(BM_ImportGltf)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ExportToGlbBaseline(benchmark::State& state) {
  TMDCFile m;
  if (!LoadModelFile(m, BenchModelPath())) {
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
}
BENCHMARK(BM_ExportToGlbBaseline)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ConvertGlbToMD3(benchmark::State& state) {
  const TGltfInput input{"bench.glb", BenchGlb(), nullptr};
  TConvertSettings settings;
  settings.Profile = FindEngineProfile("etlegacy");
  for (auto _ : state) {
    TConvertModel model;
    std::string error;
    if (!ImportGltfModel(input, {}, model, &error)) {
      state.SkipWithError(error.c_str());
      break;
    }
    TConvertResult result;
    std::vector<std::vector<std::uint8_t>> bytes;
    if (!EncodeConverted(std::move(model), *FindConvertTarget("bench.md3"), settings, "bench.md3", result, bytes)) {
      state.SkipWithError(result.Problems.empty() ? "refused" : result.Problems[0].c_str());
      break;
    }
    benchmark::DoNotOptimize(bytes.data());
  }
}
BENCHMARK(BM_ConvertGlbToMD3)->Unit(benchmark::kMillisecond)->UseRealTime();

// The baseline of the MD3 -> MDC road: what any conversion of the file must do at the least.
// Reading: the MD3 loaded and every frame of every surface decoded to float positions and
// normals, as any reader must before it can compress them; writing: the MDC's bytes written
// from their description (made once, outside the loop: the compression itself is the road's).
// Measured 2027-01-05 on a quiet machine (load about 1), whole runs, medians of three: the road
// 4.35 ms against this 0.67 ms, 6.5x (10.4x before its passes were made branch-free and fused);
// the floor with the read-back kept is about 1.5x (README, "MD3 → MDC").
void BM_ReadMD3WriteMDCBaseline(benchmark::State& state) {
  std::vector<std::uint8_t> file;
  ReadFileBytes(BenchMD3Path(), file);
  TConvertModel model;
  {
    TMDCFile m;
    std::string error;
    LoadModelFile(m, file, "bench.md3");
    ConvertFromRecord(m, {}, model, error);
  }
  const TMDCWriterModel description = MDCDescription(model, {});
  for (auto _ : state) {
    TMDCFile m;
    LoadModelFile(m, file, "bench.md3");
    for (TMDCSurface& s : m.Surfaces) s.CurVerts.resize(s.NumVerts);
    for (std::uint32_t f = 0; f < m.NumFrames; ++f)
      for (TMDCSurface& s : m.Surfaces) {
        DecodeSurfaceFrame(s, false, m, static_cast<std::int32_t>(f));
        benchmark::DoNotOptimize(s.CurVerts.data());
      }
    std::vector<std::uint8_t> written = WriteMDC(description);
    benchmark::DoNotOptimize(written.data());
  }
}
BENCHMARK(BM_ReadMD3WriteMDCBaseline)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ConvertMD3ToMDC(benchmark::State& state) {
  std::vector<std::uint8_t> file;
  ReadFileBytes(BenchMD3Path(), file);
  TConvertSettings settings;
  settings.Profile = FindEngineProfile("etlegacy");
  std::uint64_t compressed = 0;
  for (auto _ : state) {
    TMDCFile m;
    LoadModelFile(m, file, "bench.md3");
    TConvertModel model;
    std::string error;
    ConvertFromRecord(m, {}, model, error);
    TConvertResult result;
    std::vector<std::vector<std::uint8_t>> bytes;
    if (!EncodeConverted(std::move(model), *FindConvertTarget("bench.mdc"), settings, "bench.mdc", result, bytes)) {
      state.SkipWithError(result.Problems.empty() ? "refused" : result.Problems[0].c_str());
      break;
    }
    compressed = result.Mdc.CompressedFrames;
    benchmark::DoNotOptimize(bytes.data());
  }
  state.counters["compressed_frames"] = static_cast<double>(compressed);
}
BENCHMARK(BM_ConvertMD3ToMDC)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
