// The game folder of a command-line tool, as the viewer has it: "RTCW" beside the executable
// unless the tool's --game option names another. Header-only; tools include it by path.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>

#include "engine/Torvik_Types_Engine.h"

// The folder of the running executable; the current folder when it cannot be told.
inline std::string ExecutableDir() {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::current_path().string() : exe.parent_path().string();
}

// Sets the engine paths for the game folder game (a native path, "" for the default): its
// parent becomes the program folder and its name the game and base game folder.
inline void SetToolGameFolder(const std::string& game) {
  if (game.empty()) {
    SetEnginePaths(ExecutableDir());
  } else {
    SetEngineGameFolder(game);
  }
}
