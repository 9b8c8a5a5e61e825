// `velkor-inspect character`: a character file's assembly as the viewer loads it, as JSON: every
// part with its skin, the part and tag it hangs on and where it lies per frame asked.
#pragma once

#include <string>
#include <vector>

// Runs the sub-command with its arguments (those after "character"). Writes the document to
// stdout and messages to stderr. Returns the exit status: 0 loaded, 1 failed load, 2 usage error.
int RunCharacterReport(const std::vector<std::string>& args);
