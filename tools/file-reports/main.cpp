// velkor-inspect: prints what the viewer reads from game files, as one JSON document.
#include <cstdio>
#include <string>
#include <vector>

#include "CharacterReport.h"
#include "FilesReport.h"
#include "ModelReport.h"
#include "ShaderReport.h"
#include "TextureReport.h"
#include "shaders/shaderValues.h"
#include "engine/ProgramInfo.h"
#include "engine/TimeZone.h"
#include "engine/Random.h"
#include "engine/Messages.h"
#include "engine/OutOfMemory.h"

namespace {
// Printed whole when the command is missing or unknown. The shader and texture reports keep usage
// lines of their own, so a changed option there has to be changed here too.
constexpr const char* kUsage =
    "usage: velkor-inspect model [--game DIR] [--skeleton MDX] [--animation NAME] [--torso-frame N]\n"
    "                            FILE|GAMEPATH [--frames all|N,M,...] [--skin SKINFILE]\n"
    "       velkor-inspect model --check-limits [--engine PROFILE] [--game DIR] [--skin SKINFILE] FILE|GAMEPATH|SKINFILE\n"
    "       velkor-inspect character [--game DIR] [--animation NAME] FILE.char|GAMEPATH [--frames N,M,...]\n"
    "       velkor-inspect shaders GAMEDIR [--parse | --request NAME...]\n"
    "       velkor-inspect texture FILE [--nomipmaps] [--nearest] [--raw OUT.rgba]\n"
    "       velkor-inspect files --game DIR [--match GLOB]\n"
    "Prints what the viewer reads from a model file, a character's assembly, a game folder's\n"
    "shader scripts, a picture or a game folder's files and archives, as one JSON document. A\n"
    "model that is no file on disk is looked up as a game path (models/mapobjects/lamp.mdc) in the\n"
    "game folder (default: the one a model file lies in, else RTCW beside the executable). A\n"
    "character gives each part's model, skin, parent part and tag, and per frame of its animation\n"
    "(default the group's first; frame 0 unless --frames) where the part lies in the body's axes.\n"
    "Exit status: 0 done, 1 failed load or unreadable archive, 2 usage error.\n";

// Does the set-up common to all reports, then hands over to the one named by the first argument,
// whose return value becomes the exit status.
int Main(int argc, char** argv) {
  PinLocalTimeZone();
  // A value means that an information option was answered and is the exit status; an empty result
  // lets the run go on.
  if (const auto status = AnswerInfoOption(argc, argv, "velkor-inspect", kUsage)) return *status;
  Randomize();
  BuildShaderValueTable();
  // Has to come before argv[1] is read and before args is built from argv + 2, which would lie
  // past the end.
  if (argc < 2) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const std::string command = argv[1];
  // Leaves out the program and the command: "velkor-inspect shaders DIR --parse" gives "DIR" and
  // "--parse". With no further arguments the list is empty and the report itself says what is
  // missing.
  const std::vector<std::string> args(argv + 2, argv + argc);
  if (command == "model") return RunModelReport(args);
  if (command == "character") return RunCharacterReport(args);
  if (command == "shaders") return RunShaderReport(args);
  if (command == "texture") return RunTextureReport(args);
  if (command == "files") return RunFilesReport(args);
  PrintMessageLine(stderr, "velkor-inspect: unknown command " + command);
  std::fputs(kUsage, stderr);
  return 2;
}

}  // namespace

// Main runs inside the wrapper so that running out of memory anywhere in a report is handled in
// one place.
int main(int argc, char** argv) {
  return RunReportingOutOfMemory("velkor-inspect", [&] { return Main(argc, argv); });
}
