/*
 * Turns index entries into locator strings and back. The way back splits the string, looks the
 * name up and accepts the winner if its source and spelling match exactly; ReadGameFileBytes uses
 * this to choose between the index and the disk.
 */
#include "files/GameFileLookup.h"

#include <algorithm>

#include "engine/FileData.h"

namespace {

// What every locator of files starts with: the game folder and one "/", or nothing for an
// index built from memory.
std::string LocatorPrefix(const TGameFileIndex& files) {
  const std::string& folder = files.Folder();
  if (folder.empty() || folder.back() == '/') return folder;
  return folder + "/";
}

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

std::string GameFileLocator(const TGameFileIndex& files, const TGameFileEntry& entry) {
  std::string locator = LocatorPrefix(files);
  if (!entry.IsLoose()) {
    locator += files.SourceName(entry);
    locator += '/';
  }
  locator += entry.Name;
  return locator;
}

// Archive 0 with data at offset 1234 gives the control character followed by "0@1234".
std::string GameFileDataKey(const TGameFileIndex& files, const TGameFileEntry& entry) {
  if (entry.IsLoose()) return GameFileLocator(files, entry);
  // A control character starts it: no locator of a game folder does.
  const auto [archive, data] = TGameFileIndex::DataPlace(entry);
  return "\x01" + std::to_string(archive) + "@" + std::to_string(data);
}

const TGameFileEntry* FindGameFileLocator(const TGameFileIndex& files, std::string_view locator) {
  const std::string prefix = LocatorPrefix(files);
  if (!StartsWith(locator, prefix)) return nullptr;
  const std::string_view rest = locator.substr(prefix.size());
  // Archive names hold no "/", so at most one archive's name starts the rest.
  const std::size_t slash = rest.find('/');
  if (slash != std::string_view::npos) {
    const std::string_view archive = rest.substr(0, slash), member = rest.substr(slash + 1);
    for (const std::string& name : files.Archives()) {
      if (name != archive) continue;
      const TGameFileEntry* e = files.Find(member);
      // Find ignores case and returns the winner from whichever source, so both source and
      // spelling are checked. A member hidden by a loose file fails here.
      if (e != nullptr && !e->IsLoose() && files.SourceName(*e) == archive && e->Name == member) return e;
      break;
    }
  }
  // Reached for loose names with folders too: in "textures/a.tga" the first component matches no
  // archive name.
  const TGameFileEntry* e = files.Find(rest);
  return (e != nullptr && e->IsLoose() && e->Name == rest) ? e : nullptr;
}

std::string FindGameFile(const TGameFileIndex& files, std::string_view name) {
  const TGameFileEntry* e = files.Find(name);
  return e == nullptr ? std::string() : GameFileLocator(files, *e);
}

void ReadGameFileBytes(const TGameFileIndex* files, const std::string& locator, std::vector<std::uint8_t>& out,
                       std::uint64_t maxBytes, std::uint64_t* storedBytes) {
  // A caller can lower the limit but not raise it.
  maxBytes = std::min(maxBytes, kMaxGameFileBytes);
  const TGameFileEntry* e = files != nullptr ? FindGameFileLocator(*files, locator) : nullptr;
  if (e == nullptr) {
    ReadFileBytes(locator, out, maxBytes);
    if (storedBytes != nullptr) *storedBytes = out.size();
    return;
  }
  // Checked on the indexed size, before any bytes are read or inflated.
  if (e->Size > maxBytes) {
    throw EFileTooLarge(locator, e->Size, maxBytes);
  }
  TGameFileRead r = files->Read(*e);
  if (!r.Ok()) throw EInOutError(r.Error);
  // Swapped in after success, so a failed read through the index leaves out as it was.
  out.swap(r.Bytes);
  if (storedBytes != nullptr) *storedBytes = e->Stored;
}
