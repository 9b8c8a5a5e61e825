/*
 * Brings a model file, or a whole character, to the point where it can be drawn, and binds shaders
 * again after each change to the assembly. Every change follows one path: the record or its
 * attachment tree is altered first, then RebindModelShaders walks the finished tree. The shader
 * manager is the shared state, since its requested list is emptied and refilled for the whole tree
 * on each rebinding. Changes that fail return before that step and so leave the current bindings
 * alone.
 */
#include "assembly/ModelLoad.h"

#include <exception>
#include <utility>
#include <vector>

#include "engine/FileData.h"
#include "engine/Messages.h"
#include "files/GameFileLookup.h"

#include "assembly/CharacterAssembly.h"
#include "assembly/CharacterRank.h"
#include "assembly/ModelFile.h"
#include "assembly/PartAssembly.h"
#include "assembly/SkeletonPairing.h"
#include "assembly/StartingSkin.h"
#include "formats/SkinFiles.h"
#include "model/ModelSkin.h"
#include "model/UnitMDC_Shaders.h"
#include "shaders/ShaderTextures.h"
#include "shaders/Torvik_Shader_System.h"

namespace {

// Through the manager's game files, as every model file is read.
bool ReadModelRecord(TMDCFile& model, TShaderManager& manager, const std::string& fileName, TMDCLoadFailure& failure,
                     const std::string& skeleton = "") {
  // No animation group is passed, so a mesh opened this way has only the named skeleton or the
  // general search to go by.
  return LoadGameModelFile(model, manager.GameFiles(), fileName, failure, skeleton);
}

}  // namespace

std::string RebindModelShaders(TMDCFile& model, TShaderManager& manager) {
  // Every picture that fails says so once, but a model may name thousands of broken ones.
  const TMessageLimit limit(kMaxBindingMessages);
  manager.Requested.clear();
  // All models must have made their requests before the single load below, and binding needs a
  // second walk because it uses what that load produced.
  ForEachModel(model, [&manager](TMDCFile& m) { RequestModelShaders(m, manager); });
  std::string failure;
  try {
    LoadRequestedShaders(manager);
  } catch (const std::exception& e) {
    failure = e.what();
  }
  ForEachModel(model, [&manager](TMDCFile& m) { BindModelShaders(m, manager); });
  return failure;
}

TModelLoadResult LoadModelAndShaders(TMDCFile& model, TShaderManager& manager, const std::string& fileName,
                                     const TModelLoadSteps& steps, const TModelLoadChoices& choices) {
  // Cleared before anything can fail or throw, so each early exit below, and an exception from
  // reading the file, leaves the record marked as not loaded.
  model.Loaded = false;
  model.Playing = false;
  if (steps.Unloaded) steps.Unloaded();
  model.Attachments.clear();  // they hung on the tags of the model before
  TModelLoadResult result;
  if (IsCharacterFile(fileName)) {
    TCharacterAssembly assembly;
    std::string error;
    result.Loaded = LoadCharacter(model, manager.GameFiles(), fileName, assembly, error, choices.Play, choices.Rank);
    // Filled in before the check for failure, so a character that fails to load still reports what
    // was left out. The body is the first part, hence the test for an empty list.
    result.LeftOut = CharacterLeftOutMessage(assembly);
    if (!assembly.Parts.empty()) result.BodyFile = FindGameFile(manager.GameFiles(), assembly.Parts[0].Model);
    if (!result.Loaded) {
      result.Failure = error;
      return result;
    }
    if (steps.FileLoaded) steps.FileLoaded();
    result.SkinFile = model.SkinFile;
    result.ShaderFailure = RebindModelShaders(model, manager);
    return result;
  }
  if (!choices.Rank.empty()) {
    result.Failure = RankNeedsCharacter(fileName);
    return result;
  }
  TMDCLoadFailure failure;
  ReadModelRecord(model, manager, fileName, failure, choices.Skeleton);
  if (model.Loaded) {
    std::string why;
    // A model that was read but cannot be posed counts as a failed load: clearing Loaded here
    // sends it through the same exit as a file that could not be read.
    if (!PoseSkeletalModel(model, &manager.GameFiles(), choices.Play, &why)) {
      model.Loaded = false;
      failure = TMDCLoadFailure{fileName + ": " + why, false};
    }
  }
  result.Loaded = model.Loaded;
  if (!result.Loaded) {
    result.Failure = failure.Reason;
    result.FailureShown = failure.Shown;
    return result;
  }
  if (steps.FileLoaded) steps.FileLoaded();
  // A new model wears its own shaders, or, naming none, its first skin.
  TModelSkin skin;
  const bool skinned = ReadStartingSkin(manager.GameFiles(), model, fileName, skin, model.SkinFile);
  result.SkinFile = model.SkinFile;
  AssignSkin(model, skinned ? &skin : nullptr);
  result.ShaderFailure = RebindModelShaders(model, manager);
  return result;
}

std::string ApplySkin(TMDCFile& model, TShaderManager& manager, const TModelSkin* skin) {
  // An unloaded model gives the same empty text as a binding without errors.
  if (!model.Loaded) return "";
  AssignSkin(model, skin);
  return RebindModelShaders(model, manager);
}

std::string WearRankAndRebind(TMDCFile& root, TShaderManager& manager, const std::string& picture) {
  WearRank(root, picture);
  return RebindModelShaders(root, manager);
}

TAttachResult AttachModel(TMDCFile& root, TShaderManager& manager, const TAttachRequest& request) {
  TAttachResult result = HangModel(root, manager.GameFiles(), request);
  if (result.Attached) result.ShaderFailure = RebindModelShaders(root, manager);
  return result;
}

bool DetachAndRebind(TMDCFile& root, TShaderManager& manager, const TAttachmentPath& path) {
  if (!DetachModel(root, path)) return false;
  RebindModelShaders(root, manager);
  return true;
}

TAssembleResult AssembleParts(TMDCFile& root, TShaderManager& manager, const TAttachmentPath& path,
                              const std::string& modelLocator) {
  TAssembleResult result = HangParts(root, manager.GameFiles(), path, modelLocator);
  // One binding serves however many parts were hung: three parts cost one pass, none cost nothing.
  if (result.Attached > 0) result.ShaderFailure = RebindModelShaders(root, manager);
  return result;
}
