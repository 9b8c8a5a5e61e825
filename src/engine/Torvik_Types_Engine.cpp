#include "engine/Torvik_Types_Engine.h"

TEngine Engine;

void SetEnginePaths(const std::string& programDir) {
  Engine.Main.ProgramDir = programDir;
  Engine.Main.GameDir = kGameFolderName;
  Engine.Main.BaseGameDir = kGameFolderName;
  Engine.Main.ExtraDir.clear();
}
