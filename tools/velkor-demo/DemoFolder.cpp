/*
 * Empties the demo's own folders, then writes the files in list order. The first failure ends the
 * run, so folders may by then be emptied or partly filled.
 */
#include "DemoFolder.h"

#include <filesystem>
#include <system_error>

#include "engine/FileData.h"

// The closing nullptr ends the loop in WriteDemoFolder, so it must stay last.
const char* const kDemoOwnedFolders[] = {"models/velkor", "models/mapobjects/velkor", "textures/velkor", "characters/velkor",
                                          "models/players/velkor", "animations/velkor", nullptr};

bool WriteDemoFolder(const std::string& gameDir, const TDemoFiles& files, std::string* error) {
  namespace fs = std::filesystem;
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  std::error_code ec;
  for (const char* const* owned = kDemoOwnedFolders; *owned; ++owned) {
    // A folder that does not exist is no error here, so a first run passes.
    fs::remove_all(fs::path(gameDir) / *owned, ec);
    if (ec) return fail("cannot empty " + (fs::path(gameDir) / *owned).string() + ": " + ec.message());
  }
  for (const TDemoFile& file : files) {
    const fs::path path = fs::path(gameDir) / file.Path;
    fs::create_directories(path.parent_path(), ec);
    if (ec) return fail("cannot create " + path.parent_path().string() + ": " + ec.message());
    if (!SaveBytes(path.string(), file.Bytes)) return fail("cannot write " + path.string());
  }
  return true;
}
