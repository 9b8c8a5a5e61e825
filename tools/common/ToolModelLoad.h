// The model a tool writes out, loaded as the viewer loads it: a character file assembled whole, any
// other model through LoadModelFile (a mesh on its skeleton, a named animation played), the skin
// it is shown in (--skin, else the first skin of a mesh whose surfaces name no shader) and the
// models --attach hangs on its tags. Header-only; tools include it by path.
#pragma once

#include <string>

#include "assembly/CharacterAssembly.h"
#include "assembly/CharacterPose.h"
#include "assembly/CharacterRank.h"
#include "assembly/HangModel.h"
#include "assembly/ModelFile.h"
#include "assembly/SkeletonPairing.h"
#include "assembly/StartingSkin.h"
#include "common/ToolModelOptions.h"
#include "engine/FileData.h"
#include "engine/Messages.h"
#include "engine/Torvik_Filesystem.h"
#include "engine/Torvik_Types_Engine.h"
#include "files/GameFileIndex.h"
#include "formats/SkinFiles.h"
#include "model/ModelSkin.h"

// Loads path (ToolModelPath of the tool's MODEL; shown is the argument as given) into model with
// the options o, saying every failure on stderr as "TOOL: …" (control bytes escaped, as every
// tool message is). The game folder is open (Engine.Files).
// *character is set when path is a character file. Returns true when the model, its skin and its
// attachments all loaded.
inline bool LoadToolModel(const char* tool, const std::string& path, const std::string& shown, const TToolModelOptions& o,
                          TMDCFile& model, bool* character) {
  TModelSkin skin;
  std::string skinError;
  if (!o.Skin.empty() && !ReadUserSkinFile(o.Skin, skin, skinError)) {
    PrintMessageLine(stderr, std::string(tool) + ": " + skinError);
    return false;
  }
  *character = IsCharacterFile(path);
  if (*character) {
    // The whole character, its parts in their skins; what is not in the game is left out.
    TCharacterAssembly assembly;
    std::string error;
    const bool loaded = LoadCharacter(model, *Engine.Files, path, assembly, error, ToolAnimationChoice(o), o.Rank);
    const std::string leftOut = CharacterLeftOutMessage(assembly);
    if (!leftOut.empty()) PrintMessageLine(stderr, std::string(tool) + ": " + leftOut);
    if (!loaded) {
      PrintMessageLine(stderr, std::string(tool) + ": " + error);
      return false;
    }
  } else if (!o.Rank.empty()) {
    std::fprintf(stderr, "%s: %s\n", tool, RankNeedsCharacter(shown).c_str());
    return false;
  } else try {
    TMDCLoadFailure failure;
    TModelLoadOptions options;
    options.Files = Engine.Files.get();
    options.Skeleton = ChosenSkeleton(o);
    bool loaded = LoadModelFile(model, path, &failure, options);
    if (loaded) loaded = PoseSkeletalModel(model, Engine.Files.get(), ToolAnimationChoice(o), &failure.Reason);
    if (!loaded) {
      // A header error has been shown already (on stderr, through the message hook).
      if (!failure.Shown) PrintMessageLine(stderr, std::string(tool) + ": " + shown + ": " + failure.Reason);
      return false;
    }
  } catch (const EInOutError& e) {
    PrintMessageLine(stderr, std::string(tool) + ": " + e.what());
    return false;
  }

  if (!o.Skin.empty()) {
    AssignSkin(model, &skin);  // the looks follow the skin's shaders
  } else if (!*character) {
    std::string skinFile;  // a mesh naming no shader wears its first skin, as "Load Model" puts on
    if (ReadStartingSkin(*Engine.Files, model, path, skin, skinFile)) AssignSkin(model, &skin);
  }

  const std::string attachFailure = AttachToolModels(
      o.Attach, [&model](const TAttachRequest& r) { return HangModel(model, *Engine.Files, r); });
  if (!attachFailure.empty()) {
    PrintMessageLine(stderr, std::string(tool) + ": " + attachFailure);
    return false;
  }
  return true;
}
