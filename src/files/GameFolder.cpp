/*
 * Ties the general index and locator functions to the engine record, so callers share one index.
 */
#include "files/GameFolder.h"

#include "engine/Torvik_Filesystem.h"
#include "engine/Torvik_Types_Engine.h"
#include "files/GameFileIndex.h"
#include "files/GameFileLookup.h"

std::string EngineGameFolder() { return ToNativeSeparators(Engine.Main.ProgramDir + "/" + Engine.Main.GameDir); }

void OpenGameFolder() {
  // The manager goes before the index it was made over, and the old index is released before the
  // new one is built.
  Engine.ShaderManager.reset();
  Engine.Files.reset();
  Engine.Files = MakeEngineOwned<TGameFileIndex>(EngineGameFolder());
}

std::string ResolveUserModelPath(const std::string& arg) {
  if (arg.empty()) return "";
  if (IsRegularFile(arg)) return arg;
  return Engine.Files ? FindGameFile(*Engine.Files, arg) : std::string();
}

void ReadProgramFileBytes(const std::string& locator, std::vector<std::uint8_t>& out, std::uint64_t* storedBytes) {
  ReadGameFileBytes(Engine.Files.get(), locator, out, kMaxGameFileBytes, storedBytes);
}
