// The game folder of a command-line tool, as the viewer has it: "RTCW" beside the executable,
// else the installed one in ../share/velkor (DefaultGameFolder), unless the tool's --game
// option names another. Header-only; tools include it by path.
#pragma once

#include <string>

#include "engine/ProgramData.h"
#include "engine/Torvik_Types_Engine.h"

// Sets the engine paths for the game folder game (a native path, "" for the default): its
// parent becomes the program folder and its name the game and base game folder.
inline void SetToolGameFolder(const std::string& game) {
  SetEngineGameFolder(game.empty() ? DefaultGameFolder(ExecutableDir()) : game);
}
