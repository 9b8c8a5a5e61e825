// The game folder of a command-line tool, as the viewer has it: the tool's --game option when
// given, else the game folder the model file lies in (files/ModelGameFolder.h), else "RTCW"
// beside the executable, else the installed one in ../share/velkor (DefaultGameFolder).
// Header-only; tools include it by path.
#pragma once

#include <string>

#include "engine/ProgramData.h"
#include "engine/Torvik_Types_Engine.h"
#include "files/GameFolder.h"
#include "files/ModelGameFolder.h"

// Sets the engine paths for the game folder game (a native path, "" for none named) and the
// model the tool is given (a path on disk or a game path; "" for none): its parent becomes the
// program folder and its name the game and base game folder.
inline void SetToolGameFolder(const std::string& game, const std::string& model = "") {
  SetEngineGameFolder(ChooseGameFolder(game, model, DefaultGameFolder(ExecutableDir())));
}

// The model a tool is given, found as the viewer finds a model the user names (a file on disk,
// else a game path in the opened game folder: ResolveUserModelPath), or arg as given when it is
// neither, for the load to say why it fails.
inline std::string ToolModelPath(const std::string& arg) {
  const std::string found = ResolveUserModelPath(arg);
  return found.empty() ? arg : found;
}
