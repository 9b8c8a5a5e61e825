/*
 * Loads a model file into the record and attaches its shaders: the file step must succeed first,
 * then AssignSkin settles the shader names and RebindModelShaders requests, loads and binds them.
 * ApplySkin joins at that second half, and both go through the manager's one requested list.
 */
#include "model/ModelLoad.h"

#include <exception>
#include <utility>
#include <vector>

#include "files/GameFileLookup.h"

#include "model/ModelFile.h"
#include "model/ModelSkin.h"
#include "model/UnitMDC_Shaders.h"
#include "shaders/ShaderTextures.h"
#include "shaders/Torvik_Shader_System.h"

std::string RebindModelShaders(TMDCFile& model, TShaderManager& manager) {
  // Requests left from another model would otherwise stay in the list beside this one's.
  manager.Requested.clear();
  RequestModelShaders(model, manager);
  std::string failure;
  try {
    LoadRequestedShaders(manager);
  } catch (const std::exception& e) {
    failure = e.what();
  }
  BindModelShaders(model, manager);
  return failure;
}

TModelLoadResult LoadModelAndShaders(TMDCFile& model, TShaderManager& manager, const std::string& fileName,
                                     const TModelLoadSteps& steps) {
  // Cleared before the read can throw, so a file that cannot be opened still leaves the record
  // marked not loaded.
  model.Loaded = false;
  model.Playing = false;
  if (steps.Unloaded) steps.Unloaded();
  TModelLoadResult result;
  TMDCLoadFailure failure;
  // Through the manager's game files: a locator of an archive member is read into memory.
  std::vector<std::uint8_t> bytes;
  ReadGameFileBytes(&manager.GameFiles(), fileName, bytes);
  LoadModelFile(model, std::move(bytes), fileName, &failure);
  result.Loaded = model.Loaded;
  if (!result.Loaded) {
    result.Failure = failure.Reason;
    result.FailureShown = failure.Shown;
    return result;
  }
  if (steps.FileLoaded) steps.FileLoaded();
  AssignSkin(model, nullptr);  // a new model wears its own shaders
  result.ShaderFailure = RebindModelShaders(model, manager);
  return result;
}

std::string ApplySkin(TMDCFile& model, TShaderManager& manager, const TModelSkin* skin) {
  // An empty result here means nothing was done, not that the binding ran.
  if (!model.Loaded) return "";
  AssignSkin(model, skin);
  return RebindModelShaders(model, manager);
}
