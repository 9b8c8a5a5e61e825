/*
 * Lists the files of one extension in a model's folder and reads a skin from a locator or a name a
 * user gave. The model's locator is first turned into a folder of the game: a named folder is
 * listed through the index, while a model at the top of the game or outside it gets a directory
 * scan on disk. Skins are then sorted, those of the model's own stem leading. Reading passes the
 * text through the bounded reader to ParseSkin.
 */
#include "formats/SkinFiles.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "engine/AsciiCase.h"
#include "engine/Torvik_Filesystem.h"
#include "engine/Torvik_Types_Engine.h"
#include "files/GameFileIndex.h"
#include "files/GameFileLookup.h"
#include "files/GameFolder.h"
#include "files/GamePath.h"
#include "formats/BoundedFileRead.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kSkinExtension = ".skin";

// The game folder (a game path, "" at the top) the model at modelLocator lies in; false when it
// lies outside the game folder.
bool ModelGameFolder(const TGameFileIndex& files, const std::string& modelLocator, std::string& folder) {
  std::string gamePath;
  // The index is asked first because an archive member is no file on disk, so the path comparison
  // below could not place it.
  if (const TGameFileEntry* e = FindGameFileLocator(files, modelLocator)) {
    gamePath = std::string(e->Name);
  } else {
    // A file on disk named another way than its locator: through "..", a link, a relative path.
    if (files.Folder().empty()) return false;
    std::error_code ec;
    // Both paths are made canonical before they are compared, so links and ".." cannot make the
    // same folder look like two. Any failure counts as outside the game folder.
    const fs::path game = fs::weakly_canonical(files.Folder(), ec);
    if (ec) return false;
    const fs::path model = fs::weakly_canonical(modelLocator, ec);
    if (ec) return false;
    const fs::path inside = model.lexically_relative(game);
    // With the game at /g/main, a model at /g/other/a.md3 gives "../other/a.md3" and is outside;
    // one on another root gives an empty path.
    if (inside.empty() || inside.is_absolute() || *inside.begin() == "..") return false;
    gamePath = inside.generic_string();
  }
  const std::size_t slash = gamePath.find_last_of('/');
  // "models/a/b.md3" gives "models/a". "b.md3" gives "" and still returns true, so callers must
  // test for the empty folder themselves.
  folder = slash == std::string::npos ? std::string() : gamePath.substr(0, slash);
  return true;
}

std::string FileNamePart(std::string_view path) {
  const std::size_t slash = path.find_last_of('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// The skins of the model's own stem first; each group by name ignoring case, then byte order.
void OrderSkins(std::vector<TSkinFile>& skins, const std::string& modelLocator) {
  const std::string stem = LowerAscii(fs::path(modelLocator).stem().string());
  // rfind from position 0 tests only the start of the name: stem "body" matches "Body_red.skin"
  // but not "nobody.skin".
  auto ownStem = [&stem](const TSkinFile& s) { return LowerAscii(s.Name).rfind(stem, 0) == 0; };
  std::sort(skins.begin(), skins.end(), [&ownStem](const TSkinFile& a, const TSkinFile& b) {
    const bool ownA = ownStem(a), ownB = ownStem(b);
    if (ownA != ownB) return ownA;
    const std::string lowA = LowerAscii(a.Name), lowB = LowerAscii(b.Name);
    // Names that differ only in case fall back to byte order, so the result does not depend on the
    // order the files were found in.
    return lowA != lowB ? lowA < lowB : a.Name < b.Name;
  });
}

}  // namespace

std::vector<TFolderFile> FindFilesBesideModel(const TGameFileIndex& files, const std::string& modelLocator,
                                              std::string_view extension) {
  std::vector<TFolderFile> found;
  std::string folder;
  // The index lists no top folder: a model there finds the loose files beside it on disk.
  if (ModelGameFolder(files, modelLocator, folder) && !folder.empty()) {
    for (const TGameFileEntry* e : files.ListFolder(folder, extension))
      found.push_back({FileNamePart(e->Name), GameFileLocator(files, *e)});
  } else {
    const fs::path beside = fs::path(modelLocator).parent_path();
    std::error_code ec;
    // The error_code forms keep a missing or unreadable folder from throwing: the loop just ends,
    // and files found before a failing step stay in the list.
    for (fs::directory_iterator it(beside.empty() ? fs::path(".") : beside, ec), end; !ec && it != end; it.increment(ec)) {
      const std::string name = it->path().filename().string();
      // A name that is nothing but the extension, such as ".skin", is left out.
      if (!EndsWithIgnoringCase(name, extension) || name.size() == extension.size()) continue;
      const std::string path = beside.empty() ? name : (beside / name).string();
      if (IsRegularFile(path)) found.push_back({name, path});
    }
  }
  return found;
}

std::vector<TSkinFile> FindModelSkins(const TGameFileIndex& files, const std::string& modelLocator) {
  std::vector<TSkinFile> skins = FindFilesBesideModel(files, modelLocator, kSkinExtension);
  OrderSkins(skins, modelLocator);
  return skins;
}

bool ReadSkinFile(const TGameFileIndex* files, const std::string& locator, TModelSkin& out, std::string& error) {
  out = TModelSkin{};
  if (!ReadBoundedText(files, locator, kMaxSkinFileBytes, "skin", error,
                       [&out](std::string_view text, std::string* why) { return ParseSkin(text, out, why); }))
    return false;
  // ParseSkin is given only the text, so the file name is filled in here once parsing has
  // succeeded.
  out.File = std::filesystem::path(locator).filename().string();
  return true;
}

bool ReadUserSkinFile(const std::string& arg, TModelSkin& out, std::string& error) {
  const std::string locator = ResolveUserModelPath(arg);
  if (locator.empty()) {
    out = TModelSkin{};
    error = arg + ": no such skin file on disk or in the game folder";
    return false;
  }
  return ReadSkinFile(Engine.Files.get(), locator, out, error);
}
