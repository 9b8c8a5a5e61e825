// Names that find no file, in the three shapes a hostile or careless model or script takes:
// a 16 KB model whose 4 400 shader references name one missing picture (no shader of that name,
// so every reference looks for a plain picture), a 22 KB script of 500 stages naming missing
// pictures, and 100 missing pictures named in a folder of 50 000 files. Each figure is one whole
// "Load Model" (model) or one LoadRequestedShaders (scripts) in a headless context, with the
// game folder indexed once before (as at start-up); the game folder's other folders hold 1 000
// files each, as a game's model and texture folders do. Beside them, what that indexing costs:
// the walk over the folder's 52 000 files, once per run of the program.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "assembly/ModelLoad.h"
#include "engine/FileData.h"
#include "engine/Torvik_Types_Engine.h"
#include "files/GameFileIndex.h"
#include "files/GameFolder.h"
#include "formats/MDCWriter.h"
#include "model/UnitMDC.h"
#include "shaders/ShaderTextures.h"
#include "shaders/shaderValues.h"
#include "shaders/Torvik_Shader_System.h"
#include "view/HeadlessGL.h"

namespace {

namespace fs = std::filesystem;

constexpr int kReferences = 4400;
constexpr int kSurfaces = 100;  // 44 references each, all reading one shared block of names
constexpr int kScriptStages = 500;
constexpr int kBigStages = 100;
constexpr int kBigFolderFiles = 50000;
constexpr int kFolderFiles = 1000;

// A model of kSurfaces empty surfaces whose shader references all lie in one shared block at
// the end of the file: 4 400 references in about 16 KB.
std::vector<std::uint8_t> ManyReferencesModel(const std::string& picture) {
  constexpr std::uint32_t kHeader = 112, kSurfaceHeader = 124, kRef = 68;
  constexpr std::uint32_t refsPerSurface = kReferences / kSurfaces;
  const std::uint32_t shared = kHeader + kSurfaces * kSurfaceHeader;
  std::vector<std::uint8_t> b(shared + refsPerSurface * kRef, 0);
  b[0] = 'I', b[1] = 'D', b[2] = 'P', b[3] = 'C';
  PutU32(b, 4, 2);
  PutU32(b, 84, kSurfaces);
  for (std::uint32_t off : {92u, 96u, 100u}) PutU32(b, off, kHeader);
  PutU32(b, 104, kHeader);
  PutU32(b, 108, static_cast<std::uint32_t>(b.size()));
  for (std::uint32_t s = 0; s < kSurfaces; ++s) {
    const std::uint32_t at = kHeader + s * kSurfaceHeader;
    PutU32(b, at, 7);
    b[at + 4] = 's';
    PutU32(b, at + 68 + 12, refsPerSurface);  // NumShaders
    PutU32(b, at + 68 + 28, shared - at);      // OfsShaders
    PutU32(b, at + 68 + 52, kSurfaceHeader);   // OfsEnd
  }
  for (std::uint32_t r = 0; r < refsPerSurface; ++r)
    for (std::size_t i = 0; i < picture.size(); ++i) b[shared + r * kRef + i] = static_cast<std::uint8_t>(picture[i]);
  return b;
}

void Touch(const fs::path& folder, int count, const std::string& stem) {
  fs::create_directories(folder);
  for (int i = 0; i < count; ++i) std::ofstream(folder / (stem + std::to_string(i) + ".tga"));
}

std::string Stages(const std::string& folder, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "\t{\n\t\tmap " + folder + "/missing_" + std::to_string(i) + ".tga\n\t}\n";
  return text;
}

struct TMissingFolder {
  fs::path Root, Game, ModelFile;
  std::size_t ModelBytes = 0, ScriptBytes = 0;
  TMissingFolder() {
    Root = fs::temp_directory_path() / ("velkor-bench-lookups-" + std::to_string(::getpid()));
    Game = Root / kGameFolderName;
    Touch(Game / "models" / "mapobjects", kFolderFiles, "object_");
    Touch(Game / "textures" / "common", kFolderFiles, "common_");
    Touch(Game / "textures" / "big", kBigFolderFiles, "big_");
    const std::string script = "bench/missing500\n{\n" + Stages("textures/common", kScriptStages) + "}\n";
    ScriptBytes = script.size();
    fs::create_directories(Game / "scripts");
    std::ofstream(Game / "scripts" / "bench.shader", std::ios::binary)
        << script << "bench/big100\n{\n" << Stages("textures/big", kBigStages) << "}\n";
    const std::vector<std::uint8_t> model = ManyReferencesModel("models\\mapobjects\\missing.tga");
    ModelBytes = model.size();
    ModelFile = Root / "references.mdc";
    if (!SaveBytes(ModelFile.string(), model)) std::abort();
  }
  ~TMissingFolder() {
    std::error_code ec;
    fs::remove_all(Root, ec);
  }
};

std::string gError;
std::unique_ptr<THeadlessGL> gGL;
std::unique_ptr<TMissingFolder> gFolder;
std::unique_ptr<TShaderManager> gManager;

bool Ready(benchmark::State& state) {
  if (!gGL) {
    state.SkipWithError(("no OpenGL context: " + gError).c_str());
    return false;
  }
  return true;
}

void BM_MissingPictureModel(benchmark::State& state) {
  if (!Ready(state)) return;
  for (auto _ : state) {
    const TModelLoadResult r = LoadModelAndShaders(Model, *gManager, gFolder->ModelFile.string());
    if (!r.Loaded) {
      state.SkipWithError("the model did not load");
      break;
    }
  }
  state.counters["references"] = kReferences;
  state.counters["file_bytes"] = static_cast<double>(gFolder->ModelBytes);
}
BENCHMARK(BM_MissingPictureModel)->Unit(benchmark::kMillisecond)->UseRealTime();

void LoadShader(benchmark::State& state, const std::string& name, int expectedErrors) {
  if (!Ready(state)) return;
  for (auto _ : state) {
    gManager->Requested.clear();
    gManager->RequestShader(name);
    LoadRequestedShaders(*gManager);
  }
  // One error per stage and one for the shader: every picture was looked for and missed.
  if (gManager->Errors.Count() != expectedErrors + 1)
    state.SkipWithError(("expected " + std::to_string(expectedErrors + 1) + " errors, got " +
                         std::to_string(gManager->Errors.Count()))
                            .c_str());
}

void BM_MissingPicturesScript(benchmark::State& state) {
  LoadShader(state, "bench/missing500", kScriptStages);
  state.counters["script_bytes"] = static_cast<double>(gFolder ? gFolder->ScriptBytes : 0);
}
BENCHMARK(BM_MissingPicturesScript)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MissingPicturesBigFolder(benchmark::State& state) { LoadShader(state, "bench/big100", kBigStages); }
BENCHMARK(BM_MissingPicturesBigFolder)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_IndexLookupFolder(benchmark::State& state) {
  std::size_t count = 0;
  for (auto _ : state) count = TGameFileIndex(EngineGameFolder()).Count();
  state.counters["files"] = static_cast<double>(count);
}
BENCHMARK(BM_IndexLookupFolder)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  gGL = THeadlessGL::Create(16, 16, &gError);
  gFolder = std::make_unique<TMissingFolder>();
  SetEnginePaths(gFolder->Root.string());
  OpenGameFolder();
  BuildShaderValueTable();
  gManager = std::make_unique<TShaderManager>(gFolder->Root.string() + "\\" + kGameFolderName + "\\", *Engine.Files);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  gManager.reset();
  Engine.Files.reset();
  gFolder.reset();
  return 0;
}
