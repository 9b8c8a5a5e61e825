#include "engine/ProgramInfo.h"

#include <cstdio>
#include <cstring>

#include "engine/VelkorVersion.h"

std::optional<int> AnswerInfoOption(int argc, char** argv, const char* program, const char* usage) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--") == 0) break;
    const bool help = std::strcmp(argv[i], "--help") == 0;
    if (!help && std::strcmp(argv[i], "--version") != 0) continue;
    const int written = help ? std::fputs(usage, stdout) : std::printf("%s %s\n", program, kVelkorVersion);
    // A closed or full standard output is a failure a script should see.
    return (written < 0 || std::fflush(stdout) != 0) ? 1 : 0;
  }
  return std::nullopt;
}
