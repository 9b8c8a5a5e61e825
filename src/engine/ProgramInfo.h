// The two options every program of the project answers the same way: --help prints the
// program's usage text to standard output, --version its name and the project version.
#pragma once

#include <optional>

// When an argument of argv (before a "--") is --help or --version, prints the answer for the
// first such argument to stdout (help: the usage text as given; version: "PROGRAM VERSION")
// and returns the exit status 0; returns nothing when neither is asked for, or 1 when stdout
// cannot be written. Reads only argv[1] to argv[argc - 1].
std::optional<int> AnswerInfoOption(int argc, char** argv, const char* program, const char* usage);
