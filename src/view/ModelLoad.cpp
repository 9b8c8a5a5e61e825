/*
 * Loads a model file into the global Model and then connects its surfaces to freshly loaded
 * shaders.
 */
#include "view/ModelLoad.h"

#include <exception>

#include "engine/Torvik_Types_Engine.h"
#include "model/UnitMDC.h"
#include "model/UnitMDC_Shaders.h"
#include "shaders/Torvik_Shader_System.h"

std::string RequestAndBindShaders() {
  TShaderManager& manager = *Engine.ShaderManager;
  manager.Requested.clear();
  RequestModelShaders(Model);
  std::string failure;
  try {
    manager.LoadRequestedShaders();
  } catch (const std::exception& e) {
    failure = e.what();
  }
  BindModelShaders(Model);
  return failure;
}

bool LoadModelAndShaders(const std::string& fileName, std::string* shaderError) {
  // LoadMDC's outcome is read from this flag, so a true left by the previous model would pass for
  // success.
  Model.Loaded = false;
  Model.Playing = false;
  LoadMDC(Model, fileName);
  if (!Model.Loaded) return false;
  const std::string failure = RequestAndBindShaders();
  if (shaderError) *shaderError = failure;
  return true;
}
