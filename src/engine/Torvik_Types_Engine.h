// The engine record: where the program and the game data lie, and the long-lived engine
// objects (the game's file index, frame timer, shader manager). One instance, `Engine`, for the
// whole run.
#pragma once

#include <memory>
#include <string>
#include <utility>

class TGameFileIndex;
class THiResTimer;
class TShaderManager;

struct TEngineMain {
  std::string ProgramDir;   // folder of the executable, native path, no trailing separator
  std::string GameDir;      // game folder under ProgramDir: searched first for scripts, the folder of Files
  std::string BaseGameDir;  // base game folder under ProgramDir, always searched for scripts
  std::string ExtraDir;     // a further script folder under ProgramDir, used only when not empty
};

// The owner of one of the record's long-lived objects. Their classes belong to the libraries
// above this one, so the record cannot name their destructors: the deleter is fixed where the
// object is made (MakeEngineOwned), and the record frees the object without seeing its class.
template <class T>
using TEngineOwned = std::unique_ptr<T, void (*)(T*)>;

// A new T made from args, owned with a deleter that knows its class.
template <class T, class... Args>
TEngineOwned<T> MakeEngineOwned(Args&&... args) {
  return TEngineOwned<T>(new T(std::forward<Args>(args)...), +[](T* object) { delete object; });
}

struct TEngine {
  TEngineMain Main;
  // The game folder's files with its archives (files/GameFolder.h: OpenGameFolder); declared
  // before the shader manager, which looks files up in it, so that it goes after the manager.
  TEngineOwned<TGameFileIndex> Files{nullptr, nullptr};
  TEngineOwned<THiResTimer> Timer{nullptr, nullptr};            // made by the view set-up, lives until exit
  TEngineOwned<TShaderManager> ShaderManager{nullptr, nullptr};  // made by the view set-up, lives until exit
};

extern TEngine Engine;

// The game folder name used by this program.
inline constexpr const char* kGameFolderName = "RTCW";

// Sets ProgramDir to programDir and GameDir and BaseGameDir to "RTCW", as the main window's
// creation does; ExtraDir stays empty.
void SetEnginePaths(const std::string& programDir);

// Points the engine paths at the game folder gameFolder (a native path, relative ones from the
// current folder; a trailing separator is dropped): ProgramDir becomes its parent, GameDir and
// BaseGameDir its name; ExtraDir stays empty. For a game folder other than "RTCW" beside the
// executable (the tools' --game).
void SetEngineGameFolder(const std::string& gameFolder);
