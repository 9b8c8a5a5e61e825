// A whole character opened as "Load Model" opens a .char (LoadCharacter): the benchmark body of
// BenchSkeletal.h (53 bones, 875 vertices) on an animation group of 232 animations spread over 10
// MDX files as the game's human_base.anim spreads its own, a head with its head animations on the
// body's tag_head, and five accessories named by the body's skin (the accessory of
// BenchAccessory.h: three on the body's tags, two hats on the head), in a game folder on disk.
// Next to it: reading, through the same index, the bytes of the files that opening reads, and
// the skeleton's header it reads first (the benchmark checks that the two read the same number
// of bytes).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "BenchAccessory.h"
#include "BenchSkeletal.h"
#include "assembly/CharacterAssembly.h"
#include "engine/FileData.h"
#include "files/GameFileIndex.h"
#include "files/GameFileLookup.h"
#include "formats/MDXHeaderCounts.h"

namespace {

constexpr int kAnimationFiles = 10;
constexpr int kAnimations = 232;
constexpr int kAnimationFrames = 21;
constexpr const char* kCharacter = "characters/bench/soldier.char";

// The body's skeleton cut into kAnimationFiles MDX files of consecutive frames.
std::vector<TMDXWriterModel> AnimationFileModels() {
  const TMDXWriterModel whole = BenchSkeleton();
  const std::size_t per = whole.Frames.size() / kAnimationFiles;
  std::vector<TMDXWriterModel> files;
  for (int f = 0; f < kAnimationFiles; ++f) {
    TMDXWriterModel part = whole;
    part.Frames.assign(whole.Frames.begin() + static_cast<long>(f * per), whole.Frames.begin() + static_cast<long>((f + 1) * per));
    files.push_back(part);
  }
  return files;
}

// The group: animations spread evenly over the files, kAnimationFrames frames each at 20 a second.
std::string AnimationGroupText() {
  std::string text = "animgroup {\n";
  int a = 0;
  for (int f = 0; f < kAnimationFiles; ++f) {
    text += " animfile animations/bench/body" + std::to_string(f) + ".mdx {\n";
    const int end = (f + 1) * kAnimations / kAnimationFiles;
    for (int k = 0; a < end; ++a, ++k)
      text += "  anim_" + std::to_string(a) + " " + std::to_string(k * kAnimationFrames) + " " +
              std::to_string(kAnimationFrames) + " " + std::to_string(kAnimationFrames) + " 20 0 0 0\n";
    text += " }\n";
  }
  return text + "}\n";
}

// The benchmark body with the tags a character hangs its parts on.
TMDMWriterModel CharacterBody() {
  TMDMWriterModel m = BenchMesh();
  const char* names[] = {"tag_head", "tag_back", "tag_ubelt", "tag_bright"};
  for (std::size_t i = 0; i < std::size(names); ++i) m.Tags[i].Name = names[i];
  return m;
}

std::vector<std::uint8_t> Text(const std::string& t) { return {t.begin(), t.end()}; }

// The accessories: five files of the same model, as a character's hats, backpack and belts.
const char* const kAccessories[] = {"back", "belt", "beltr", "hat", "rank"};

struct TCharacterGame {
  std::filesystem::path Folder;
  std::vector<std::string> FilesOpened;  // the game paths opening the character reads
  std::string HeaderRead = "animations/bench/body0.mdx";  // and whose header it reads before
  TCharacterGame() {
    Folder = std::filesystem::temp_directory_path() / ("velkor-bench-character-" + std::to_string(::getpid()));
    auto save = [this](const std::string& path, const std::vector<std::uint8_t>& bytes) {
      std::filesystem::create_directories((Folder / path).parent_path());
      SaveBytes((Folder / path).string(), bytes);
    };
    save(kCharacter, Text("characterDef {\n mesh \"models/players/bench/body.mdm\"\n skin bench\n"
                          " animationgroup \"animations/bench_base.anim\"\n hudhead \"models/players/hud/head.md3\"\n"
                          " hudheadanims \"animations/heads/bench.anim\"\n"
                          " hudheadskin \"models/players/hud/head_bench.skin\"\n}\n"));
    save("animations/bench_base.anim", Text(AnimationGroupText()));
    const std::vector<TMDXWriterModel> mdx = AnimationFileModels();
    for (int f = 0; f < kAnimationFiles; ++f) save("animations/bench/body" + std::to_string(f) + ".mdx", WriteMDX(mdx[f]));
    save("models/players/bench/body.mdm", WriteMDM(CharacterBody()));
    std::vector<std::uint8_t> accessory;
    ReadFileBytes(AccessoryPath(), accessory);
    std::string skin = "u_body, models/players/bench/body.tga\nl_legs, models/players/bench/body.tga\n";
    for (const char* a : kAccessories) {
      save(std::string("models/players/bench/acc_") + a + ".md3", accessory);
      skin += std::string("md3_") + a + ", models/players/bench/acc_" + a + ".md3\n";
    }
    save("models/players/bench/body_bench.skin", Text(skin));
    save("models/players/hud/head.md3", accessory);
    save("models/players/hud/head_bench.skin", Text("accessory, models/players/hud/head.tga\n"));
    std::string heads = "1 9 10 9\n";
    for (int i = 0; i < 17; ++i) heads += "0 1 10 0\n";
    save("animations/heads/bench.anim", Text(heads));
    // Opening reads the first animation file only (the group's first animation plays; the
    // others are read when first played), its header first to see that its bones cover the
    // body's; the skins of the accessories are not in the game.
    FilesOpened = {kCharacter, "animations/bench_base.anim", "animations/bench/body0.mdx",
                   "models/players/bench/body.mdm", "models/players/bench/body_bench.skin",
                   "models/players/hud/head.md3", "models/players/hud/head_bench.skin", "animations/heads/bench.anim"};
    for (const char* a : kAccessories) FilesOpened.push_back(std::string("models/players/bench/acc_") + a + ".md3");
  }
  ~TCharacterGame() { std::filesystem::remove_all(Folder); }
};

TCharacterGame& Game() {
  static TCharacterGame game;
  return game;
}

void BM_OpenCharacter(benchmark::State& state) {
  TGameFileIndex files(Game().Folder.string());
  const std::string locator = FindGameFile(files, kCharacter);
  std::uint64_t bytes = 0;
  for (auto _ : state) {
    const std::uint64_t before = files.BytesRead();
    TMDCFile root;
    TCharacterAssembly assembly;
    std::string error;
    if (!LoadCharacter(root, files, locator, assembly, error)) {
      state.SkipWithError(error.c_str());
      break;
    }
    if (assembly.Parts.size() != 2 + std::size(kAccessories) || !assembly.Missing.empty() || !assembly.Notes.empty()) {
      state.SkipWithError(("the character is not whole: " + CharacterLeftOutMessage(assembly)).c_str());
      break;
    }
    bytes = files.BytesRead() - before;
    benchmark::DoNotOptimize(root.Loaded);
  }
  std::uint64_t floor = 0;
  for (const std::string& path : Game().FilesOpened) floor += std::filesystem::file_size(Game().Folder / path);
  floor += kMDXHeaderBytes;
  if (bytes != floor)
    state.SkipWithError(("opening read " + std::to_string(bytes) + " bytes, the baseline's files hold " + std::to_string(floor)).c_str());
  state.counters["bytes_read"] = static_cast<double>(bytes);
  state.counters["animations"] = kAnimations;
}
BENCHMARK(BM_OpenCharacter)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The floor: the same files' bytes read through the same index, nothing made of them.
void BM_ReadCharacterFilesBaseline(benchmark::State& state) {
  TGameFileIndex files(Game().Folder.string());
  std::uint64_t bytes = 0;
  const TGameFileEntry* header = files.Find(Game().HeaderRead);
  if (header == nullptr) {
    state.SkipWithError(("cannot find " + Game().HeaderRead).c_str());
    return;
  }
  for (auto _ : state) {
    const TGameFileRead head = files.ReadPrefix(*header, kMDXHeaderBytes);
    bytes = head.Bytes.size();
    benchmark::DoNotOptimize(head.Bytes.data());
    for (const std::string& path : Game().FilesOpened) {
      const TGameFileRead read = files.Read(path);
      if (!read.Ok()) {
        state.SkipWithError(("cannot read " + path).c_str());
        return;
      }
      bytes += read.Bytes.size();
      benchmark::DoNotOptimize(read.Bytes.data());
    }
  }
  state.counters["bytes_read"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ReadCharacterFilesBaseline)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
