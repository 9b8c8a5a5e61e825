// The glTF export of the 250-frame, 19-surface model of the load benchmarks, in memory, next to
// decoding its 250 frames once each, the part of the work the model record does; and a skeletal
// body of the game's size with 232 animations written as a skin, next to posing its keys once.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "assembly/ModelFile.h"
#include "BenchModel.h"
#include "BenchSkeletal.h"
#include "export/GltfExport.h"
#include "files/GameFileIndex.h"
#include "files/GameFileLookup.h"
#include "model/SkeletalPose.h"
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

// The body of the game's size (BenchSkeletal.h) with an animation group of 232 animations as the
// game's human_base.anim has, 21 frames each at 20 frames a second over the 4887 frames of its
// skeleton (4872 keys in all), in a game held in memory: the mesh pairs with its skeleton through
// the character, as a real body does.
constexpr int kSkinAnimations = 232;
constexpr int kSkinAnimationFrames = 21;

std::vector<TMemoryGameFile> SkinGame() {
  auto text = [](const std::string& t) { return std::vector<std::uint8_t>(t.begin(), t.end()); };
  std::string anim = "animgroup {\n animfile animations/body.mdx {\n";
  for (int a = 0; a < kSkinAnimations; ++a)
    anim += "  anim_" + std::to_string(a) + " " + std::to_string(a * kSkinAnimationFrames) + " " +
            std::to_string(kSkinAnimationFrames) + " " + std::to_string(kSkinAnimationFrames) + " 20 0 0 0\n";
  anim += " }\n}\n";
  return {{"characters/body.char", text("characterDef { mesh models/players/body.mdm animationgroup animations/body.anim }")},
          {"animations/body.anim", text(anim)},
          {"animations/body.mdx", WriteMDX(BenchSkeleton())},
          {"models/players/body.mdm", WriteMDM(BenchMesh())}};
}

struct TSkinBody {
  TGameFileIndex Files{SkinGame(), {}};
  TMDCFile Model;
  bool Loaded = false;
  TSkinBody() {
    TMDCLoadFailure failure;
    Loaded = LoadGameModelFile(Model, Files, FindGameFile(Files, "models/players/body.mdm"), failure) &&
             Model.Skeletal.Animations.size() == kSkinAnimations;
  }
};

TSkinBody& SkinBody() {
  static TSkinBody body;
  return body;
}

// The baseline: every key of every animation posed once, the work the skin's keys cannot do without.
void BM_PoseEveryKeyBaseline(benchmark::State& state) {
  TSkinBody& body = SkinBody();
  if (!body.Loaded) {
    state.SkipWithError("the skin benchmark's body does not load");
    return;
  }
  const TSkeleton* sk = body.Model.Skeletal.Skeletons[0].get();
  std::vector<TBonePose> bones;
  for (auto _ : state) {
    for (int f = 0; f < kSkinAnimations * kSkinAnimationFrames; ++f) {
      const TSkeletalFramePick pick{sk, f, f, 0.0f};
      PoseBones(pick, pick, bones);
      benchmark::DoNotOptimize(bones.data());
    }
  }
}
BENCHMARK(BM_PoseEveryKeyBaseline)->Unit(benchmark::kMillisecond)->UseRealTime();

// The body written as a skin with all its animations, in memory.
void BM_ExportSkinBody(benchmark::State& state) {
  TSkinBody& body = SkinBody();
  if (!body.Loaded) {
    state.SkipWithError("the skin benchmark's body does not load");
    return;
  }
  const TGltfExportRequest request = WholeModelRequest(body.Model, "body");
  std::vector<std::uint8_t> glb;
  TGltfExportReport report;
  for (auto _ : state) {
    std::string error;
    if (!ExportGlb(body.Model, request, glb, &error, &report)) {
      state.SkipWithError(error.c_str());
      break;
    }
    benchmark::DoNotOptimize(glb.data());
  }
  state.counters["glb_bytes"] = static_cast<double>(glb.size());
  state.counters["animations"] = report.Skin.Animations;
  state.counters["keys"] = static_cast<double>(report.Skin.Keys);
  state.counters["bind_frame"] = report.Skin.BindFrame;
  state.counters["lbs_max"] = report.Skin.Deviation.Max;
  state.counters["lbs_p99"] = report.Skin.Deviation.P99;
}
BENCHMARK(BM_ExportSkinBody)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
