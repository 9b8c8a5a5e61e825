// Script discovery and cutting of a generated game's scripts (about 100 files, 1 MB, 3000
// blocks) next to the floor of the same work: reading the files and splitting them into lines;
// the same scripts as members of one .pk3 archive, next to libzip reading every member; and
// parsing every block.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "BenchGameFiles.h"
#include "engine/FileData.h"
#include "engine/Torvik_Types_Engine.h"
#include "files/GameFileIndex.h"
#include "files/Pk3Archive.h"
#include "files/Pk3Writer.h"
#include "shaders/ShaderText.h"
#include "shaders/Torvik_Shader_System.h"
#include "shaders/shaderValues.h"

namespace {

// Two program folders: loose/RTCW with the scripts as files, archived/RTCW with them in pak0.pk3.
struct TCorpus {
  std::filesystem::path Root, Loose, Archived, Archive;
  std::vector<std::string> Files;
  TCorpus() {
    Root = std::filesystem::temp_directory_path() / ("velkor-bench-scripts-" + std::to_string(::getpid()));
    Loose = Root / "loose";
    Archived = Root / "archived";
    std::filesystem::create_directories(Loose / "RTCW" / "scripts");
    std::filesystem::create_directories(Archived / "RTCW");
    std::vector<TPk3WriteMember> members;
    for (int f = 0; f < kBenchScriptFiles; ++f) {
      const std::string text = BenchScriptText(f);
      const std::string name = BenchScriptName(f);
      const auto path = Loose / "RTCW" / name;
      std::ofstream(path, std::ios::binary) << text;
      Files.push_back(path.string());
      members.push_back({name, Pk3Bytes(text), TPk3Method::Deflate, ""});
    }
    Archive = Archived / "RTCW" / "pak0.pk3";
    if (!SaveBytes(Archive.string(), WritePk3(members))) std::abort();
  }
  ~TCorpus() { std::filesystem::remove_all(Root); }
};

// The corpus, with the engine paths at its loose folder (or at its archived one).
const TCorpus& Corpus(bool archived = false) {
  static const TCorpus corpus;
  SetEnginePaths((archived ? corpus.Archived : corpus.Loose).string());
  return corpus;
}

void BM_ReadAndSplitBaseline(benchmark::State& state) {
  const TCorpus& c = Corpus();
  std::vector<std::uint8_t> bytes;
  std::size_t lines = 0;
  for (auto _ : state) {
    lines = 0;
    for (const std::string& f : c.Files) {
      ReadFileBytes(f, bytes);
      lines += SplitTextLines(std::string(bytes.begin(), bytes.end())).size();
    }
    benchmark::DoNotOptimize(lines);
  }
}
BENCHMARK(BM_ReadAndSplitBaseline)->Unit(benchmark::kMillisecond);

// The game folder's index is built in every iteration too: it is what lists the script folders.
void ScanAndCut(benchmark::State& state, bool archived) {
  const TCorpus& c = Corpus(archived);
  const std::filesystem::path program = archived ? c.Archived : c.Loose;
  std::int32_t blocks = 0;
  for (auto _ : state) {
    const TGameFileIndex files((program / "RTCW").string());
    TShaderManager m(program.string() + "\\RTCW\\", files);
    blocks = m.SourceCount();
    benchmark::DoNotOptimize(blocks);
  }
  if (blocks != 3000) state.SkipWithError("not every block was cut");
}

void BM_ScanAndCut(benchmark::State& state) { ScanAndCut(state, false); }
BENCHMARK(BM_ScanAndCut)->Unit(benchmark::kMillisecond);

void BM_ScanAndCutArchived(benchmark::State& state) { ScanAndCut(state, true); }
BENCHMARK(BM_ScanAndCutArchived)->Unit(benchmark::kMillisecond);

// The floor of the archived case: open the archive and read every member, split into lines.
void BM_UnzipAndSplitBaseline(benchmark::State& state) {
  const TCorpus& c = Corpus(true);
  std::vector<std::uint8_t> bytes;
  std::size_t lines = 0;
  for (auto _ : state) {
    std::string reason;
    const std::unique_ptr<TPk3Archive> archive = TPk3Archive::OpenFile(c.Archive.string(), reason);
    if (!archive) {
      state.SkipWithError(reason.c_str());
      break;
    }
    lines = 0;
    for (std::uint64_t m = 0; m < archive->MemberCount(); ++m) {
      if (!archive->ReadMember(m, bytes, reason)) std::abort();
      lines += SplitTextLines(std::string(bytes.begin(), bytes.end())).size();
    }
    benchmark::DoNotOptimize(lines);
  }
}
BENCHMARK(BM_UnzipAndSplitBaseline)->Unit(benchmark::kMillisecond);

void BM_ParseEveryBlock(benchmark::State& state) {
  const TCorpus& c = Corpus();
  BuildShaderValueTable();
  const TGameFileIndex files((c.Loose / "RTCW").string());
  TShaderManager m(c.Loose.string() + "\\RTCW\\", files);
  for (auto _ : state) {
    m.Clear();
    for (const TShaderSrc& s : m.Sources) m.ParseShader(s.Name, s.Body);
    benchmark::DoNotOptimize(m.Count());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * m.Sources.size()));
}
BENCHMARK(BM_ParseEveryBlock)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
