// What the inspect reports read from their arguments the same way: the usage message, a list of
// frame numbers and the one FILE a report is given.
#pragma once

#include <string>
#include <vector>

// Prints "velkor-inspect COMMAND: why" and the command's usage text to stderr. Returns 2, the
// exit status of a usage fault. The caller provides the report's command name and usage text.
int ReportUsage(const char* command, const char* usage, const std::string& why);

// Parses "N,M,..." into frame numbers appended to out. Returns false on anything but
// comma-separated decimals of at most 10 digits each, or on an empty list; safe on any text.
bool ParseFrameList(const std::string& text, std::vector<long long>& out);

// Takes arg, an argument that is none of the report's options, as its one FILE. Returns "" when
// taken into file, else why not: "unknown option ARG" for an argument starting "--", "more than
// one FILE" when file is already set.
std::string TakeFileArgument(const std::string& arg, std::string& file);
