// `velkor-inspect texture`: loads one picture as the viewer does, in a headless OpenGL context,
// and reports what OpenGL holds for it.
#pragma once

#include <string>
#include <vector>

// Runs the sub-command with its arguments (those after "texture"). Returns the exit status:
// 0 loaded, 1 not loaded (or no OpenGL context), 2 usage error.
int RunTextureReport(const std::vector<std::string>& args);
