// Script discovery and cutting of a generated game's scripts (about 100 files, 1 MB, 3000
// blocks) next to the floor of the same work: reading the files and splitting them into lines;
// and parsing every block.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/FileData.h"
#include "engine/Torvik_Types_Engine.h"
#include "files/GameFileIndex.h"
#include "shaders/ShaderText.h"
#include "shaders/Torvik_Shader_System.h"
#include "shaders/shaderValues.h"

namespace {

// About 340 bytes: 30 of these in each of 100 files make the 1 MB, 3000-block corpus.
std::string BlockText(int file, int block) {
  const std::string name = "textures/set" + std::to_string(file) + "/surface_" + std::to_string(block);
  return name + "\n{\n\tqer_editorimage " + name + ".tga\n\tsurfaceparm metalsteps\n"
         "\tdeformvertexes wave 100 sin 0 2 0 0.5\n\t{\n\t\tmap " + name + ".tga\n\t\trgbgen identity\n\t}\n"
         "\t{\n\t\tmap $lightmap // light\n\t\tblendfunc filter\n\t\ttcmod scroll 0.5 0.25\n\t}\n}\n";
}

struct TCorpus {
  std::filesystem::path Root;
  std::vector<std::string> Files;
  TCorpus() {
    Root = std::filesystem::temp_directory_path() / ("velkor-bench-scripts-" + std::to_string(::getpid()));
    std::filesystem::create_directories(Root / "RTCW" / "scripts");
    for (int f = 0; f < 100; ++f) {
      const auto path = Root / "RTCW" / "scripts" / ("set" + std::to_string(f) + ".shader");
      std::ofstream out(path, std::ios::binary);
      for (int b = 0; b < 30; ++b) out << BlockText(f, b);
      Files.push_back(path.string());
    }
  }
  ~TCorpus() { std::filesystem::remove_all(Root); }
};

const TCorpus& Corpus() {
  static const TCorpus corpus;
  SetEnginePaths(corpus.Root.string());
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
void BM_ScanAndCut(benchmark::State& state) {
  const TCorpus& c = Corpus();
  for (auto _ : state) {
    const TGameFileIndex files((c.Root / "RTCW").string());
    TShaderManager m(c.Root.string() + "\\RTCW\\", files);
    benchmark::DoNotOptimize(m.SourceCount());
  }
}
BENCHMARK(BM_ScanAndCut)->Unit(benchmark::kMillisecond);

void BM_ParseEveryBlock(benchmark::State& state) {
  const TCorpus& c = Corpus();
  BuildShaderValueTable();
  const TGameFileIndex files((c.Root / "RTCW").string());
  TShaderManager m(c.Root.string() + "\\RTCW\\", files);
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
