// The headless scene the frame and load benchmarks share: an 870 x 600 context with the view
// set up over the demo game folder that the build leaves beside the executables.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/Torvik_Types_Engine.h"
#include "shaders/shaderValues.h"
#include "view/HeadlessGL.h"
#include "view/ThreeDView_Engine.h"

// The demo game folder beside the benchmark executable.
inline std::filesystem::path DemoGameFolder() {
  std::error_code ec;
  return std::filesystem::read_symlink("/proc/self/exe", ec).parent_path() / kGameFolderName;
}

// Makes the context current and sets the view up once for the whole run; false without a context.
inline bool DemoSceneReady() {
  static std::unique_ptr<THeadlessGL> gl;
  if (gl) return true;
  std::string error;
  gl = THeadlessGL::Create(870, 600, &error);
  if (!gl) return false;
  SetEnginePaths(DemoGameFolder().parent_path().string());
  BuildShaderValueTable();
  ViewWidth = 870;
  ViewHeight = 600;
  InitView();
  return true;
}
