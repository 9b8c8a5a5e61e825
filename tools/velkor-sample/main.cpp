// velkor-sample OUT.mdc: writes a small animated sample model (a pulsing cube with a tag),
// so a fresh checkout has a model to look at before any game data is present.
#include <cstdio>
#include <string>

#include "engine/FileData.h"
#include "engine/Messages.h"
#include "engine/OutOfMemory.h"
#include "engine/ProgramInfo.h"
#include "engine/TimeZone.h"
#include "formats/MDCWriter.h"
#include "formats/UnitMDC_Normals.h"

namespace {
constexpr const char* kUsage =
    "usage: velkor-sample OUT.mdc\n"
    "Writes a small animated sample model: a pulsing cube with a tag.\n";

int Main(int argc, char** argv) {
  PinLocalTimeZone();
  if (const auto status = AnswerInfoOption(argc, argv, "velkor-sample", kUsage)) return *status;
  if (argc != 2) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  constexpr int kFrames = 10;
  TMDCWriterModel m;
  m.Name = "sample_cube";
  TMDCWriterSurface s;
  s.Name = "cube";
  s.Shaders = {"models/sample/cube"};
  s.NumVerts = 8;
  // Corners at +-16 units (stored in 1/64), normals pointing outwards along the diagonals.
  auto corner = [](int v) {
    return TVec3{(v & 1) ? 1.0f : -1.0f, (v & 2) ? 1.0f : -1.0f, (v & 4) ? 1.0f : -1.0f};
  };
  std::vector<TMDCWriterBaseVertex> base;
  for (int v = 0; v < 8; ++v) {
    const TVec3 c = corner(v);
    base.push_back(WriterVertex(static_cast<std::int16_t>(c.x * 1024), static_cast<std::int16_t>(c.y * 1024),
                                static_cast<std::int16_t>(c.z * 1024), c));
  }
  s.BaseBlocks.push_back(base);
  for (int v = 0; v < 8; ++v) s.TexCoords.push_back({(v & 1) ? 1.0f : 0.0f, (v & 2) ? 1.0f : 0.0f});
  s.Triangles = {{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6}, {0, 1, 4}, {1, 5, 4},
                 {2, 6, 3}, {3, 6, 7}, {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}};
  for (int f = 0; f < kFrames; ++f) {
    // The cube breathes: every corner moves outwards by up to six code steps and back.
    const int step = (f < kFrames / 2) ? f : kFrames - f;
    std::vector<TMDCWriterCompVertex> block;
    for (int v = 0; v < 8; ++v) {
      auto code = [&](bool positive) { return static_cast<std::uint8_t>(127 + (positive ? step : -step) * 6); };
      block.push_back({code(v & 1), code(v & 2), code(v & 4), NearestMDCNormal(corner(v))});
    }
    s.CompBlocks.push_back(block);
    s.BaseFrameIndex.push_back(0);
    s.CompFrameIndex.push_back(static_cast<std::uint16_t>(f));
    m.FrameOrigins.push_back({0.0f, 0.0f, 0.0f});
  }
  m.Surfaces = {s};
  m.TagNames = {"tag_top"};
  for (int f = 0; f < kFrames; ++f) {
    const int step = (f < kFrames / 2) ? f : kFrames - f;
    m.TagFrames.push_back({{0, 0, static_cast<std::int16_t>(1024 + step * 19), 0, static_cast<std::int16_t>(f * 3276), 0}});
  }
  if (!SaveBytes(argv[1], WriteMDC(m))) {
    PrintMessageLine(stderr, std::string("velkor-sample: cannot write ") + argv[1]);
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return RunReportingOutOfMemory("velkor-sample", [&] { return Main(argc, argv); });
}
