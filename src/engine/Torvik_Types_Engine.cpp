/*
 * Defines the one engine record and fills its path fields, splitting a game folder into parent and
 * name.
 */
#include "engine/Torvik_Types_Engine.h"

#include <filesystem>
#include <system_error>

TEngine Engine;

void SetEnginePaths(const std::string& programDir) {
  Engine.Main.ProgramDir = programDir;
  Engine.Main.GameDir = kGameFolderName;
  Engine.Main.BaseGameDir = kGameFolderName;
  Engine.Main.ExtraDir.clear();
}

void SetEngineGameFolder(const std::string& gameFolder) {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::absolute(gameFolder, ec);
  if (ec) p = gameFolder;
  p = p.lexically_normal();
  // "/games/RTCW/" has an empty filename; its parent_path is "/games/RTCW".
  if (!p.has_filename()) p = p.parent_path();  // "dir/" names dir
  // Must come first, as it resets both game folder names.
  SetEnginePaths(p.parent_path().string());
  Engine.Main.GameDir = p.filename().string();
  Engine.Main.BaseGameDir = Engine.Main.GameDir;
}
