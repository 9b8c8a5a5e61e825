/*
 * Climbs from a model file through its parent folders and stops at the nearest one that qualifies,
 * by its contents or by the name of the child just left. A folder named by the caller skips the
 * climb, and an empty result from it selects the fallback.
 */
#include "files/ModelGameFolder.h"

#include <filesystem>
#include <system_error>

#include "engine/AsciiCase.h"
#include "engine/Torvik_Filesystem.h"

namespace fs = std::filesystem;

namespace {

// True when folder holds a "scripts" folder or a ".pk3" file, looking at no more than the probe
// limit of its entries.
bool HoldsGameData(const fs::path& folder) {
  std::error_code ec;
  fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
  std::size_t seen = 0;
  for (; !ec && it != fs::directory_iterator() && seen < kMaxGameFolderProbeEntries; it.increment(ec), ++seen) {
    const std::string name = it->path().filename().string();
    // Separate from ec, so an entry whose type cannot be read is passed over without ending the
    // scan.
    std::error_code kindError;
    if (EqualIgnoringAsciiCase(name, "scripts") && it->is_directory(kindError)) return true;
    if (name.size() > 4 && EqualIgnoringAsciiCase(name.substr(name.size() - 4), ".pk3") &&
        it->is_regular_file(kindError))
      return true;
  }
  return false;
}

}  // namespace

std::string FindModelGameFolder(const std::string& modelFile) {
  if (modelFile.empty() || !IsRegularFile(modelFile)) return "";
  std::error_code ec;
  fs::path file = fs::absolute(modelFile, ec);
  if (ec) return "";
  // Removes ".." textually, so that each parent_path() step really goes up one folder.
  file = file.lexically_normal();
  fs::path below = file;
  // below trails folder by one step: for "/g/models/a/b.mdl" it is "/g/models" when folder is
  // "/g", which is returned.
  for (fs::path folder = file.parent_path(); !folder.empty(); below = folder, folder = folder.parent_path()) {
    // A character file lies under "characters" as a model under "models".
    const bool aboveModels = below != file && (EqualIgnoringAsciiCase(below.filename().string(), "models") ||
                                               EqualIgnoringAsciiCase(below.filename().string(), "characters"));
    if (aboveModels || HoldsGameData(folder)) return folder.string();
    // The root is its own parent, so without this the loop would never end.
    if (folder == folder.root_path()) break;
  }
  return "";
}

std::string ChooseGameFolder(const std::string& named, const std::string& model, const std::string& fallback) {
  if (!named.empty()) return named;
  const std::string own = FindModelGameFolder(model);
  return own.empty() ? fallback : own;
}
