// Finding the script files of the game folders.
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "engine/AsciiCase.h"
#include "engine/Torvik_Filesystem.h"
#include "engine/Torvik_Types_Engine.h"
#include "shaders/ShaderText.h"
#include "shaders/Torvik_Shader_System.h"

namespace {

// True when name matches a pattern of the form "*" + suffix, ignoring ASCII case.
bool MatchesSuffixPattern(const std::string& name, const std::string& suffix) {
  if (name.size() < suffix.size()) return false;
  return LowerAscii(name.substr(name.size() - suffix.size())) == LowerAscii(suffix);
}

// The entries of a folder in the order the game's home file system yields them: names compared
// with ASCII letters upper-cased, then byte by byte; equal names by their raw bytes. This makes
// the scan, and so the winner among blocks of one name, the same on every machine.
std::vector<std::string> SortedEntries(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec);
  const std::filesystem::directory_iterator end;
  while (!ec && it != end) {
    names.push_back(it->path().filename().string());
    it.increment(ec);
  }
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    const int c = CompareUpperAscii(a, b);
    return c != 0 ? c < 0 : a < b;
  });
  return names;
}

}  // namespace

bool TShaderManager::ScanScriptFolders() {
  Clear();
  ScriptFiles.clear();
  SeenNames.clear();
  const TEngineMain& paths = Engine.Main;
  bool found = false;
  if (!paths.GameDir.empty()) found |= ScanGameFolder(paths.ProgramDir + "\\" + paths.GameDir);
  if (!paths.ExtraDir.empty()) found |= ScanGameFolder(paths.ProgramDir + "\\" + paths.ExtraDir);
  found |= ScanGameFolder(paths.ProgramDir + "\\" + paths.BaseGameDir);
  if (ScanProgramFolder) found |= ScanGameFolder(paths.ProgramDir + "\\");
  return found;
}

bool TShaderManager::ScanGameFolder(const std::string& folder) {
  // All three always run, in this order: an earlier folder hides a later file of the same name.
  const bool scripts = AddScriptFiles(folder + "\\scripts\\*.shader", folder + "\\scripts\\");
  const bool shaders = AddScriptFiles(folder + "\\shaders\\*.shader", folder + "\\shaders\\");
  const bool materials = AddScriptFiles(folder + "\\materials\\*.mtr", folder + "\\materials\\");
  return scripts || shaders || materials;
}

bool TShaderManager::AddScriptFiles(const std::string& pattern, const std::string& folder) {
  // The pattern is folder + "*" + suffix; the folder itself is found ignoring letter case.
  const std::size_t star = pattern.rfind('*');
  if (star == std::string::npos) return false;
  const std::string suffix = pattern.substr(star + 1);
  const std::string dir = ResolvePathIgnoringCase(folder);
  if (dir.empty() || !IsDirectory(dir)) return false;
  const std::string prefix = (dir.back() == '/') ? dir : dir + "/";
  bool matched = false;
  for (const std::string& name : SortedEntries(dir)) {
    if (!MatchesSuffixPattern(name, suffix)) continue;
    matched = true;
    // A bare name is taken once, from the first place the scan meets it.
    if (!SeenNames.insert(LowerAscii(name)).second) continue;
    ScriptFiles.push_back(prefix + name);
  }
  return matched;
}
