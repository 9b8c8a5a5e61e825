// The generated game files of the benchmarks: member names laid out like a game's archives, and
// the real-size script set (100 files of 30 blocks, about 1 MB and 3000 blocks in all).
#pragma once

#include <string>

inline constexpr int kBenchScriptFiles = 100;
inline constexpr int kBenchBlocksPerScript = 30;

// Member i of a generated archive, as a model or script would spell it: every other one a model.
inline std::string BenchMemberName(int i) {
  return "models/mapobjects/set" + std::to_string(i / 100) + "/Model_" + std::to_string(i) + (i % 2 ? ".mdc" : ".tga");
}

// About 340 bytes: block b of script file f.
inline std::string BenchBlockText(int file, int block) {
  const std::string name = "textures/set" + std::to_string(file) + "/surface_" + std::to_string(block);
  return name + "\n{\n\tqer_editorimage " + name + ".tga\n\tsurfaceparm metalsteps\n"
         "\tdeformvertexes wave 100 sin 0 2 0 0.5\n\t{\n\t\tmap " + name + ".tga\n\t\trgbgen identity\n\t}\n"
         "\t{\n\t\tmap $lightmap // light\n\t\tblendfunc filter\n\t\ttcmod scroll 0.5 0.25\n\t}\n}\n";
}

// Script file f of the set: its game path and its text.
inline std::string BenchScriptName(int file) { return "scripts/set" + std::to_string(file) + ".shader"; }
inline std::string BenchScriptText(int file) {
  std::string text;
  for (int b = 0; b < kBenchBlocksPerScript; ++b) text += BenchBlockText(file, b);
  return text;
}
