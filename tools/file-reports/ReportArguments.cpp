/*
 * Turns raw argument text into checked values; faults come back as return values, so nothing here
 * ends the program.
 */
#include "ReportArguments.h"

#include <cstdio>
#include <string>

#include "engine/Messages.h"

int ReportUsage(const char* command, const char* usage, const std::string& why) {
  PrintMessageLine(stderr, std::string("velkor-inspect ") + command + ": " + why);
  std::fputs(usage, stderr);
  return 2;
}

bool ParseFrameList(const std::string& text, std::vector<long long>& out) {
  std::size_t i = 0;
  // i may equal the text's size, so a trailing comma, as in "3,", gives an empty item and is
  // refused; out then still holds the 3.
  while (i <= text.size()) {
    const std::size_t comma = text.find(',', i);
    const std::string item = text.substr(i, comma == std::string::npos ? std::string::npos : comma - i);
    // Ten digits at most keep stoll from overflowing a long long.
    if (item.empty() || item.size() > 10 || item.find_first_not_of("0123456789") != std::string::npos) return false;
    out.push_back(std::stoll(item));
    if (comma == std::string::npos) break;
    i = comma + 1;
  }
  return !out.empty();
}

std::string TakeFileArgument(const std::string& arg, std::string& file) {
  if (arg.rfind("--", 0) == 0) return "unknown option " + arg;
  if (!file.empty()) return "more than one FILE";
  file = arg;
  return "";
}
