// velkor-demo OUTDIR: writes the demo game folder OUTDIR/RTCW, two models (the lantern also as an
// MD3 file) with their shader scripts and pictures and a skeletal character wearing the head, all
// made by this program, so a fresh build has something to show.
// The output depends on nothing but this program: the same bytes on every run.
#include <cstdio>
#include <string>

#include "DemoFolder.h"
#include "engine/ProgramInfo.h"
#include "engine/TimeZone.h"
#include "engine/OutOfMemory.h"

namespace {
constexpr const char* kUsage =
    "usage: velkor-demo OUTDIR\n"
    "Writes the demo game folder OUTDIR/RTCW: two models, their shader scripts and pictures, and a\n"
    "character.\n";

int Main(int argc, char** argv) {
  PinLocalTimeZone();
  if (const auto status = AnswerInfoOption(argc, argv, "velkor-demo", kUsage)) return *status;
  if (argc != 2) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  TDemoFiles files;
  AddSentinelModel(files);
  AddLanternModel(files);
  AddSharedTextures(files);
  AddSentinelTextures(files);
  AddLanternTextures(files);
  AddShaderScripts(files);
  AddWardenCharacter(files);

  const std::string gameDir = std::string(argv[1]) + "/RTCW";
  std::string error;
  if (!WriteDemoFolder(gameDir, files, &error)) {
    std::fprintf(stderr, "velkor-demo: %s\n", error.c_str());
    return 1;
  }
  std::size_t total = 0;
  for (const TDemoFile& f : files) total += f.Bytes.size();
  std::printf("velkor-demo: %zu files, %zu bytes in %s\n", files.size(), total, gameDir.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return RunReportingOutOfMemory("velkor-demo", [&] { return Main(argc, argv); });
}
