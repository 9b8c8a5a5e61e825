// `velkor-inspect shaders`: the scripts the viewer finds in a game folder, the blocks it cuts
// them into and, on request, what each block parses to.
#pragma once

#include <string>
#include <vector>

// Runs the sub-command with its arguments (those after "shaders"). Returns the exit status:
// 0 done, 1 a script could not be read or the folder is missing, 2 usage error.
int RunShaderReport(const std::vector<std::string>& args);
