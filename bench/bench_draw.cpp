// Drawing: building the draw arrays of a 5000-triangle model per triangle corner, next to a
// plain write of the same 80 bytes per corner; and whole headless frames per second of the demo
// models next to an empty scene (background, grid and overlay only), and of the demo head with
// five accessories attached next to the head alone, and of a posed, skinned body of the game's
// size (875 vertices on 53 bones, re-posed and re-skinned every frame as it plays) next to the
// head, the vertex model, and that body assembled as a character (a head and five accessories)
// next to the body alone.
#include <benchmark/benchmark.h>

#include "BenchAccessory.h"
#include "BenchSkeletal.h"
#include "DemoScene.h"

#include <epoxy/gl.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <unistd.h>

#include "assembly/ModelLoad.h"
#include "engine/FileData.h"
#include "engine/Torvik_Types_Engine.h"
#include "formats/MD3Writer.h"
#include "formats/MDCWriter.h"
#include "model/DrawArrays.h"
#include "model/ModelAttachments.h"
#include "model/ModelBounds.h"
#include "shaders/shaderValues.h"
#include "view/CameraFraming.h"
#include "view/HeadlessGL.h"
#include "view/ThreeDView_Engine.h"
#include "view/Torvik_Timer.h"

namespace {

// A 5000-triangle grid surface of 2601 vertices, two frames.
TMDCFile& BigModel() {
  static TMDCFile model = [] {
    TMDCWriterSurface s;
    s.Name = "big";
    s.Shaders = {"x"};
    const int n = 51;
    s.NumVerts = n * n;
    std::vector<TMDCWriterBaseVertex> a, b;
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        a.push_back({static_cast<std::int16_t>(x * 64), static_cast<std::int16_t>(y * 64), 0, 0});
        b.push_back({static_cast<std::int16_t>(x * 64), static_cast<std::int16_t>(y * 64), 64, 8});
        s.TexCoords.push_back({x / 50.0f, y / 50.0f});
      }
    s.BaseBlocks = {a, b};
    for (int y = 0; y + 1 < n && s.Triangles.size() < 5000; ++y)
      for (int x = 0; x + 1 < n && s.Triangles.size() < 5000; ++x) {
        const int i = y * n + x;
        s.Triangles.push_back({i, i + n, i + 1});
        s.Triangles.push_back({i + 1, i + n, i + n + 1});
      }
    s.BaseFrameIndex = {0, 1};
    s.CompFrameIndex = {0xFFFF, 0xFFFF};
    TMDCWriterModel m;
    m.FrameOrigins = {{0, 0, 0}, {0, 0, 0}};
    m.Surfaces = {s};
    const std::string path = (std::filesystem::temp_directory_path() / ("velkor-bench-draw-" + std::to_string(::getpid()))).string();
    SaveBytes(path, WriteMDC(m));
    TMDCFile loaded;
    LoadMDC(loaded, path);
    std::filesystem::remove(path);
    return loaded;
  }();
  return model;
}

void BM_WriteCornersBaseline(benchmark::State& state) {
  TMDCSurface& s = BigModel().Surfaces[0];
  for (auto _ : state) {
    TDrawVertex* out = s.DrawVerts.data();
    for (std::size_t i = 0; i < s.DrawVerts.size(); ++i) {
      out[i].Position = TVec3{1.0f, 2.0f, 3.0f};
      out[i].TexCoord[0] = 0.5f;
      out[i].TexCoord[1] = 0.5f;
      out[i].Normal = TVec3{0.0f, 1.0f, 0.0f};
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * s.DrawVerts.size()));
}
BENCHMARK(BM_WriteCornersBaseline);

void BM_BuildDrawArray(benchmark::State& state) {
  TMDCFile& m = BigModel();
  TMDCSurface& s = m.Surfaces[0];
  std::vector<TVec3> placed;
  for (auto _ : state) {
    BuildSurfaceDrawArray(s, m.Matrix, 0.05f, placed);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * s.DrawVerts.size()));
}
BENCHMARK(BM_BuildDrawArray);


constexpr const char* kSentinel = "models/velkor/sentinel/sentinel.mdc";

// Makes the scene ready with Model emptied, then loads the demo model at relative (a path under
// the demo folder; "" for none). False, with the benchmark skipped saying why, when either fails.
bool StartDemoScene(benchmark::State& state, const std::string& relative) {
  if (!DemoSceneReady()) {
    state.SkipWithError("no OpenGL context");
    return false;
  }
  Model = TMDCFile{};
  if (!relative.empty() &&
      !LoadModelAndShaders(Model, *Engine.ShaderManager, (DemoGameFolder() / relative).string()).Loaded) {
    state.SkipWithError("demo model missing: build the demo folder first");
    return false;
  }
  return true;
}

// Draws a whole frame per iteration, finished, and counts them as frames per second.
void DrawFrames(benchmark::State& state) {
  for (auto _ : state) {
    RenderScene();
    glFinish();
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void Frames(benchmark::State& state, const std::string& model) {
  if (!StartDemoScene(state, model)) return;
  if (!model.empty()) Model.Playing = true;
  DrawFrames(state);
}

// The demo head as a character's body with five accessories: one on each of its three tags, two
// more on the first one's tag, each drawn on its own clock, as the viewer draws an assembly.
void BM_FramesAssembledSentinel(benchmark::State& state) {
  if (!StartDemoScene(state, kSentinel)) return;
  if (const std::string failure = AttachAccessories(Model, *Engine.ShaderManager); !failure.empty()) {
    state.SkipWithError(failure.c_str());
    return;
  }
  Model.Playing = true;
  DrawFrames(state);
  Model = TMDCFile{};
}

// The camera as the viewer places it for a model that arrives (Frame Model): the current frame's
// box fills two thirds of the view. Undone when the scope ends.
struct TFramedCamera {
  float Distance = CameraDistance, Pitch = CameraPitch, Height = CameraHeight;
  TVec3 Target = CameraTarget;
  TFramedCamera() {
    TVec3 min, max;
    TCameraPlacement at;
    if (!CurrentFrameBounds(Model, min, max) || !FrameBox(min, max, CameraYaw, ViewWidth, ViewHeight, at)) return;
    CameraDistance = at.Distance;
    CameraPitch = at.Pitch;
    CameraHeight = at.Height;
    CameraTarget = at.Target;
  }
  ~TFramedCamera() {
    CameraDistance = Distance;
    CameraPitch = Pitch;
    CameraHeight = Height;
    CameraTarget = Target;
  }
};

// Frames of the loaded, playing Model, framed.
void FramedFrames(benchmark::State& state) {
  const TFramedCamera framed;
  Model.Playing = true;
  DrawFrames(state);
  Model = TMDCFile{};
}

// The demo head, framed: the vertex model the skinned body is measured against.
void BM_FramesSentinelFramed(benchmark::State& state) {
  if (!StartDemoScene(state, kSentinel)) return;
  FramedFrames(state);
}

// Loads the benchmark body with its skin (a picture of the demo head on every surface) into Model;
// false, with the benchmark skipped saying why, when it does not.
bool LoadBenchBody(benchmark::State& state) {
  if (!StartDemoScene(state, "")) return false;
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("velkor-bench-body-" + std::to_string(::getpid()));
  const std::string mesh = WriteBenchBody(folder, "models/velkor/sentinel/helmet_steel.tga");
  const bool loaded = LoadModelAndShaders(Model, *Engine.ShaderManager, mesh).Loaded;
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  if (!loaded || Model.SkinFile.empty()) {
    state.SkipWithError("the benchmark body did not load with its skin");
    return false;
  }
  return true;
}

// The body, framed, playing its skeleton's frames: every frame poses the bones and skins the
// vertices before drawing.
void BM_FramesSkinnedBody(benchmark::State& state) {
  if (!LoadBenchBody(state)) return;
  FramedFrames(state);
}

// A character as the viewer assembles one: the skinned body above with a head on its first tag
// and five accessories, three on the body's tags and two down the head's tag_mouth, each on its
// own clock; framed as the body alone, so both draw at one scale. The head is of a player's
// size, the accessory's 450 triangles with its tag_mouth (the demo head, 19 surfaces, costs more
// to draw than the whole body).
void BM_FramesAssembledBody(benchmark::State& state) {
  if (!LoadBenchBody(state)) return;
  if (const std::string failure = AttachAccessories(Model, *Engine.ShaderManager, BodyPartPlaces());
      !failure.empty()) {
    state.SkipWithError(failure.c_str());
    return;
  }
  FramedFrames(state);
}

void BM_FramesEmptyScene(benchmark::State& state) { Frames(state, ""); }
void BM_FramesSentinel(benchmark::State& state) { Frames(state, kSentinel); }
void BM_FramesLantern(benchmark::State& state) { Frames(state, "models/velkor/lantern/lantern.mdc"); }
BENCHMARK(BM_FramesEmptyScene)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FramesSentinel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FramesLantern)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FramesAssembledSentinel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FramesSentinelFramed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FramesSkinnedBody)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FramesAssembledBody)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
