// A whole "Load Model" of the demo head model in a headless context: the file, its shaders and
// their pictures. First with an empty texture table (every picture decoded and uploaded), then
// again with the same manager (every picture already in the table).
#include <benchmark/benchmark.h>

#include "DemoScene.h"

#include <epoxy/gl.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "assembly/ModelLoad.h"
#include "engine/Torvik_Filesystem.h"
#include "engine/Torvik_Types_Engine.h"
#include "model/UnitMDC.h"
#include "shaders/shaderValues.h"
#include "shaders/Torvik_Shader_System.h"
#include "textures/Textures.h"
#include "view/HeadlessGL.h"
#include "view/ThreeDView_Engine.h"

namespace {

constexpr const char* kHeadModel = "models/velkor/sentinel/sentinel.mdc";


// A new manager over the demo folder, as the view set-up makes it: an empty texture table.
void FreshShaderManager() {
  Engine.ShaderManager = MakeEngineOwned<TShaderManager>(Engine.Main.ProgramDir + "\\" + GameDirPrefix(), *Engine.Files);
}

// Textures the binding loaded outside the table (a surface without a shader of its name).
std::set<GLuint> TexturesOutsideTable() {
  std::set<GLuint> inTable;
  for (const auto& entry : Engine.ShaderManager->TextureTable) inTable.insert(entry.second);
  std::set<GLuint> outside;
  for (std::uint32_t s = 0; s < Model.NumSurfaces && s < Model.Surfaces.size(); ++s)
    for (const TMDCTexture& t : Model.Surfaces[s].Textures)
      if (t.TextureId != 0 && !inTable.count(t.TextureId)) outside.insert(t.TextureId);
  return outside;
}

// The program deletes textures only when its budget needs their memory: the benchmark deletes
// them after each load, so memory stays flat over the run.
// The table may hold one texture under two keys, so each name is deleted once, through the
// deletion the texture budget's reclaiming uses.
void DeleteTextureSet(const std::set<GLuint>& names) {
  DeleteTextures(std::vector<std::uint32_t>(names.begin(), names.end()));
}

void DeleteLoadedTextures() {
  std::set<GLuint> names = TexturesOutsideTable();
  for (const auto& entry : Engine.ShaderManager->TextureTable) names.insert(entry.second);
  DeleteTextureSet(names);
  Engine.ShaderManager->TextureTable.clear();
  // The manager's account of them goes too, so that it never gives back a name reused since.
  Engine.ShaderManager->TextureUses.clear();
  Engine.ShaderManager->TextureBudget.Release(Engine.ShaderManager->TextureBudget.Used());
}

bool LoadHead(benchmark::State& state) {
  if (!LoadModelAndShaders(Model, *Engine.ShaderManager, (DemoGameFolder() / kHeadModel).string()).Loaded) {
    state.SkipWithError("demo model missing: build the demo folder first");
    return false;
  }
  return true;
}

void ReportTextures(benchmark::State& state) {
  std::set<GLuint> names;
  for (const auto& entry : Engine.ShaderManager->TextureTable) names.insert(entry.second);
  state.counters["textures"] = static_cast<double>(names.size());
}

// Each iteration: a fresh manager (not timed: the command does not make one), then the load.
void BM_LoadModelFirst(benchmark::State& state) {
  if (!DemoSceneReady()) {
    state.SkipWithError("no OpenGL context");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    DeleteLoadedTextures();
    FreshShaderManager();
    glFinish();
    state.ResumeTiming();
    if (!LoadHead(state)) break;
    glFinish();
  }
  ReportTextures(state);
  DeleteLoadedTextures();
}
BENCHMARK(BM_LoadModelFirst)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same manager throughout: the model is loaded once before the loop, so every iteration
// finds its pictures in the table.
void BM_LoadModelAgain(benchmark::State& state) {
  if (!DemoSceneReady()) {
    state.SkipWithError("no OpenGL context");
    return;
  }
  FreshShaderManager();
  if (!LoadHead(state)) return;
  glFinish();
  // Textures loaded outside the table are loaded again on every load; delete those between
  // iterations, and pause only when there are any so the pause costs nothing otherwise.
  const bool reloadsOutside = !TexturesOutsideTable().empty();
  for (auto _ : state) {
    if (reloadsOutside) {
      state.PauseTiming();
      DeleteTextureSet(TexturesOutsideTable());
      state.ResumeTiming();
    }
    if (!LoadHead(state)) break;
    glFinish();
  }
  state.counters["reloads_outside_table"] = reloadsOutside ? 1.0 : 0.0;
  ReportTextures(state);
  DeleteLoadedTextures();
}
BENCHMARK(BM_LoadModelAgain)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// The context is made before the run so the output names the renderer the figures come from.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (DemoSceneReady()) {
    const GLubyte* renderer = glGetString(GL_RENDERER);
    const GLubyte* version = glGetString(GL_VERSION);
    if (renderer) benchmark::AddCustomContext("gl_renderer", reinterpret_cast<const char*>(renderer));
    if (version) benchmark::AddCustomContext("gl_version", reinterpret_cast<const char*>(version));
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
