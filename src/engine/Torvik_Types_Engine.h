// The engine record: where the program and the game data lie, and the two long-lived
// engine objects (frame timer, shader manager). One instance, `Engine`, for the whole run.
#pragma once

#include <string>

class THiResTimer;
class TShaderManager;

struct TEngineMain {
  std::string ProgramDir;   // folder of the executable, native path, no trailing separator
  std::string GameDir;      // game folder under ProgramDir: searched first for scripts, used by FindGameFile
  std::string BaseGameDir;  // base game folder under ProgramDir, always searched for scripts
  std::string ExtraDir;     // a further script folder under ProgramDir, used only when not empty
};

struct TEngine {
  TEngineMain Main;
  THiResTimer* Timer = nullptr;                // created by the view set-up, lives until exit
  TShaderManager* ShaderManager = nullptr;     // created by the view set-up, lives until exit
};

extern TEngine Engine;

// The game folder name used by this program.
inline constexpr const char* kGameFolderName = "RTCW";

// Sets ProgramDir to programDir and GameDir and BaseGameDir to "RTCW", as the main window's
// creation does; ExtraDir stays empty.
void SetEnginePaths(const std::string& programDir);
