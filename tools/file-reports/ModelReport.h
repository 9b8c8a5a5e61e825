// `velkor-inspect model`: what a model file holds and how the viewer decodes it, as JSON.
#pragma once

#include <string>
#include <vector>

// Runs the sub-command with its arguments (those after "model"). Writes the document to stdout
// and messages to stderr. Returns the exit status: 0 loaded, 1 failed load, 2 usage error.
int RunModelReport(const std::vector<std::string>& args);
