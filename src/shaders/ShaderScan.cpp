// Finding the script files of the game folders: the game folder's through its file index
// (loose files and archive members alike), the other folders of the engine paths on disk.
#include <algorithm>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "engine/AsciiCase.h"
#include "engine/Torvik_Filesystem.h"
#include "engine/Torvik_Types_Engine.h"
#include "files/GameFileLookup.h"
#include "shaders/ShaderText.h"
#include "shaders/Torvik_Shader_System.h"

namespace {

// True when name matches a pattern of the form "*" + suffix, ignoring ASCII case.
bool MatchesSuffixPattern(const std::string& name, const std::string& suffix) {
  if (name.size() < suffix.size()) return false;
  return LowerAscii(name.substr(name.size() - suffix.size())) == LowerAscii(suffix);
}

// The order in which the game's home file system yields the names of a folder: compared with
// ASCII letters upper-cased, then byte by byte; equal names by their raw bytes. This makes the
// scan, and so the winner among blocks of one name, the same on every machine.
bool ComesFirst(std::string_view a, std::string_view b) {
  const int c = CompareUpperAscii(a, b);
  return c != 0 ? c < 0 : a < b;
}

// The entries of a folder on disk in that order.
std::vector<std::string> SortedEntries(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec);
  const std::filesystem::directory_iterator end;
  while (!ec && it != end) {
    names.push_back(it->path().filename().string());
    it.increment(ec);
  }
  std::sort(names.begin(), names.end(), ComesFirst);
  return names;
}

// The last component of a game file's name: its bare name, which the scan takes once.
std::string_view BareName(const TGameFileEntry& e) {
  const std::size_t slash = e.Name.rfind('/');
  return slash == std::string_view::npos ? e.Name : e.Name.substr(slash + 1);
}

// A folder's native path in one spelling, to tell whether a folder of the engine paths is the
// one the file index holds already.
std::string NormalFolder(const std::string& folder) {
  if (folder.empty()) return "";
  std::filesystem::path p = std::filesystem::path(ToNativeSeparators(folder)).lexically_normal();
  if (!p.has_filename()) p = p.parent_path();
  return p.string();
}

}  // namespace

bool TShaderManager::ScanScriptFolders() {
  Clear();
  ScriptFiles.clear();
  SeenNames.clear();
  const TEngineMain& paths = Engine.Main;
  // The game folder comes first, as its index: its loose files and its archives together. A
  // folder of the engine paths that is the same folder again is not listed a second time.
  bool found = ScanGameFiles();
  const std::string indexed = NormalFolder(Files->Folder());
  auto scan = [&](const std::string& folder) {
    if (indexed.empty() || NormalFolder(folder) != indexed) found |= ScanGameFolder(folder);
  };
  if (!paths.GameDir.empty()) scan(paths.ProgramDir + "\\" + paths.GameDir);
  if (!paths.ExtraDir.empty()) scan(paths.ProgramDir + "\\" + paths.ExtraDir);
  scan(paths.ProgramDir + "\\" + paths.BaseGameDir);
  if (ScanProgramFolder) scan(paths.ProgramDir + "\\");
  return found;
}

bool TShaderManager::ScanGameFiles() {
  // The union by game path is the index's: a loose file replaces an archived one of its path, a
  // later archive an earlier one. Within a folder the names come in the order of the disk scan.
  const struct {
    const char* Folder;
    const char* Extension;
  } kFolders[] = {{"scripts", ".shader"}, {"shaders", ".shader"}, {"materials", ".mtr"}};
  bool matched = false;
  for (const auto& f : kFolders) {
    std::vector<const TGameFileEntry*> entries = Files->ListFolder(f.Folder, f.Extension);
    std::sort(entries.begin(), entries.end(),
              [](const TGameFileEntry* a, const TGameFileEntry* b) { return ComesFirst(BareName(*a), BareName(*b)); });
    for (const TGameFileEntry* e : entries) {
      matched = true;
      if (!SeenNames.insert(LowerAscii(std::string(BareName(*e)))).second) continue;
      ScriptFiles.push_back(GameFileLocator(*Files, *e));
    }
  }
  return matched;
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
