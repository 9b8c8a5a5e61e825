#include "files/GameFileIndex.h"

#include <algorithm>
#include <utility>

#include "engine/FileData.h"
#include "files/LooseWalk.h"

namespace {

// The component of path that starts at start, up to the next "/" or the end.
std::string_view ComponentAt(std::string_view path, std::size_t start) {
  const std::size_t end = path.find('/', start);
  return path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

bool ByKey(const TGameFileEntry* a, const TGameFileEntry* b) { return a->Key < b->Key; }

}  // namespace

TGameFileIndex::TGameFileIndex() = default;
TGameFileIndex::~TGameFileIndex() = default;
TGameFileIndex::TGameFileIndex(TGameFileIndex&&) noexcept = default;
TGameFileIndex& TGameFileIndex::operator=(TGameFileIndex&&) noexcept = default;

TGameFileIndex::TGameFileIndex(const std::string& gameFolder) : GameFolder(gameFolder) {
  TLooseWalk walk = WalkGameFolder(gameFolder);
  BuildErrors = std::move(walk.Errors);
  std::vector<std::pair<std::string, std::unique_ptr<TPk3Archive>>> archives;
  const std::string folder = (!gameFolder.empty() && gameFolder.back() == '/') ? gameFolder : gameFolder + "/";
  Table.Reserve(walk.Files.size());
  TGamePath path;
  for (std::size_t i = 0; i < walk.Files.size(); ++i) {
    const TLooseFile& f = walk.Files[i];
    // Names on disk hold no "\", so every one of them is a game path; the check costs little.
    if (!SplitGamePath(f.Name, path)) continue;
    // An archive directly in the game folder holds game files; it is not one itself.
    if (f.Name.find('/') == std::string::npos && EndsWithIgnoringCase(f.Name, ".pk3")) {
      std::string reason;
      std::unique_ptr<TPk3Archive> archive = TPk3Archive::OpenFile(folder + f.Name, reason);
      if (archive) {
        archives.emplace_back(f.Name, std::move(archive));
      } else {
        BuildErrors.push_back(f.Name + ": " + reason);
      }
      continue;
    }
    AddLoose(path, f.Size, 0);
  }
  FinishLoose();
  AddArchives(std::move(archives));
}

TGameFileIndex::TGameFileIndex(std::vector<TMemoryGameFile> looseFiles, std::vector<TMemoryGameFile> archives)
    : FromMemory(true) {
  TGamePath path;
  for (TMemoryGameFile& f : looseFiles) {
    if (!SplitGamePath(f.Name, path)) continue;
    AddLoose(path, f.Bytes.size(), MemoryFiles.size());
    MemoryFiles.push_back(std::move(f.Bytes));
  }
  FinishLoose();
  std::vector<std::pair<std::string, std::unique_ptr<TPk3Archive>>> opened;
  for (TMemoryGameFile& a : archives) {
    std::string reason;
    std::unique_ptr<TPk3Archive> archive = TPk3Archive::OpenBytes(std::move(a.Bytes), reason);
    if (archive) {
      opened.emplace_back(a.Name, std::move(archive));
    } else {
      BuildErrors.push_back(a.Name + ": " + reason);
    }
  }
  AddArchives(std::move(opened));
}

void TGameFileIndex::AddLoose(const TGamePath& path, std::uint64_t size, std::uint64_t source) {
  TGameFileEntry e;
  e.Key = path.Key;
  e.Name = path.Spelled;
  e.Member = source;
  e.Size = size;
  const auto keyOf = [this](std::uint32_t i) -> std::string_view { return Entries[i].Key; };
  const std::uint32_t next = static_cast<std::uint32_t>(Entries.size());
  const std::uint32_t stored = Table.Insert(e.Key, next, keyOf);
  if (stored == next) {
    Entries.push_back(std::move(e));
  } else {
    Entries[stored].OtherSpellings = true;
    OtherSpellings.push_back(std::move(e));
  }
}

void TGameFileIndex::FinishLoose() {
  std::stable_sort(OtherSpellings.begin(), OtherSpellings.end(),
                   [](const TGameFileEntry& a, const TGameFileEntry& b) { return a.Key < b.Key; });
}

void TGameFileIndex::AddArchives(std::vector<std::pair<std::string, std::unique_ptr<TPk3Archive>>> archives) {
  // The last name first; names equal ignoring case by their raw bytes, also the last first.
  std::sort(archives.begin(), archives.end(), [](const auto& a, const auto& b) {
    const std::string ka = GamePathKey(a.first), kb = GamePathKey(b.first);
    return ka != kb ? ka > kb : a.first > b.first;
  });
  std::uint64_t members = 0;
  for (const auto& a : archives) members += a.second->MemberCount();
  Table.Reserve(Entries.size() + static_cast<std::size_t>(std::min<std::uint64_t>(members, UINT32_MAX / 4)));
  Entries.reserve(Entries.size() + static_cast<std::size_t>(std::min<std::uint64_t>(members, UINT32_MAX / 4)));

  const auto keyOf = [this](std::uint32_t i) -> std::string_view { return Entries[i].Key; };
  TPk3Member member;
  TGamePath path;
  for (auto& [name, archive] : archives) {
    const std::uint32_t archiveIndex = static_cast<std::uint32_t>(ArchiveNames.size());
    const std::uint64_t count = archive->MemberCount();
    for (std::uint64_t m = 0; m < count; ++m) {
      if (!archive->Member(m, member)) continue;
      // A folder entry; or a name that could point outside the game, which stays unreachable.
      if (!member.Name.empty() && (member.Name.back() == '/' || member.Name.back() == '\\')) continue;
      if (!SplitGamePath(member.Name, path)) continue;
      const std::uint32_t next = static_cast<std::uint32_t>(Entries.size());
      if (next == TKeyTable::kNone) break;
      if (Table.Insert(path.Key, next, keyOf) != next) continue;  // an earlier source has it
      TGameFileEntry& e = Entries.emplace_back();
      e.Key = std::move(path.Key);
      e.Name = std::move(path.Spelled);
      e.Archive = archiveIndex;
      e.Member = m;
      e.Size = member.Size;
    }
    ArchiveNames.push_back(std::move(name));
    ArchiveFiles.push_back(std::move(archive));
  }
}

const TGameFileEntry* TGameFileIndex::Find(std::string_view gamePath) const {
  // The key is built on the stack for names of every usual length: a lookup allocates nothing.
  char small[256];
  std::string large;
  char* key = small;
  if (gamePath.size() > sizeof small) {
    large.resize(gamePath.size());
    key = large.data();
  }
  const std::size_t length = GamePathKeyInto(gamePath, key);
  if (length == std::string_view::npos) return nullptr;
  const std::uint32_t i = Table.Find(std::string_view(key, length),
                                     [this](std::uint32_t k) -> std::string_view { return Entries[k].Key; });
  if (i == TKeyTable::kNone) return nullptr;
  const TGameFileEntry& e = Entries[i];
  if (!e.OtherSpellings) return &e;
  TGamePath path;
  SplitGamePath(gamePath, path);
  return PickSpelling(e, path.Spelled);
}

const TGameFileEntry* TGameFileIndex::PickSpelling(const TGameFileEntry& winner, std::string_view spelled) const {
  std::vector<const TGameFileEntry*> candidates{&winner};
  auto range = std::equal_range(OtherSpellings.begin(), OtherSpellings.end(), winner,
                                [](const TGameFileEntry& a, const TGameFileEntry& b) { return a.Key < b.Key; });
  for (auto it = range.first; it != range.second; ++it) candidates.push_back(&*it);
  // Component by component, as a lookup on disk goes: the exact spelling where one has it,
  // else the first in byte order. Every candidate has the same key, so the components line up.
  for (std::size_t start = 0; start < spelled.size() && candidates.size() > 1;) {
    const std::string_view want = ComponentAt(spelled, start);
    std::vector<const TGameFileEntry*> exact;
    for (const TGameFileEntry* c : candidates)
      if (ComponentAt(c->Name, start) == want) exact.push_back(c);
    if (exact.empty()) {
      std::string_view least = ComponentAt(candidates.front()->Name, start);
      for (const TGameFileEntry* c : candidates) least = std::min(least, ComponentAt(c->Name, start));
      for (const TGameFileEntry* c : candidates)
        if (ComponentAt(c->Name, start) == least) exact.push_back(c);
    }
    candidates.swap(exact);
    start += want.size() + 1;
  }
  return candidates.front();
}

TGameFileRead TGameFileIndex::Read(const TGameFileEntry& entry) const {
  TGameFileRead r;
  if (entry.IsLoose()) {
    if (FromMemory) {
      r.Bytes = MemoryFiles[entry.Member];
      r.Status = TGameFileReadStatus::Ok;
      return r;
    }
    try {
      ReadFileBytes(GameFolder + "/" + entry.Name, r.Bytes, kMaxGameFileBytes);
      r.Status = TGameFileReadStatus::Ok;
    } catch (const EInOutError& e) {
      r.Status = TGameFileReadStatus::Failed;
      r.Error = e.what();
    }
    return r;
  }
  std::string reason;
  if (ArchiveFiles[entry.Archive]->ReadMember(entry.Member, r.Bytes, reason)) {
    r.Status = TGameFileReadStatus::Ok;
  } else {
    r.Status = TGameFileReadStatus::Failed;
    r.Bytes.clear();
    r.Error = "cannot read " + entry.Name + " from " + ArchiveNames[entry.Archive] + ": " + reason;
  }
  return r;
}

TGameFileRead TGameFileIndex::Read(std::string_view gamePath) const {
  const TGameFileEntry* e = Find(gamePath);
  if (e == nullptr) return {};
  return Read(*e);
}

std::vector<const TGameFileEntry*> TGameFileIndex::List() const {
  std::vector<const TGameFileEntry*> out;
  out.reserve(Entries.size());
  for (const TGameFileEntry& e : Entries) out.push_back(&e);
  std::sort(out.begin(), out.end(), ByKey);
  return out;
}

std::vector<const TGameFileEntry*> TGameFileIndex::ListFolder(std::string_view folder, std::string_view extension) const {
  std::vector<const TGameFileEntry*> out;
  // "scripts/" names the same folder as "scripts".
  while (!folder.empty() && (folder.back() == '/' || folder.back() == '\\')) folder.remove_suffix(1);
  TGamePath path;
  if (!SplitGamePath(folder, path)) return out;
  const std::string prefix = path.Key + "/";
  for (const TGameFileEntry& e : Entries) {
    if (e.Key.size() <= prefix.size() || e.Key.compare(0, prefix.size(), prefix) != 0) continue;
    if (e.Key.find('/', prefix.size()) != std::string::npos) continue;
    if (EndsWithIgnoringCase(e.Key, extension)) out.push_back(&e);
  }
  std::sort(out.begin(), out.end(), ByKey);
  return out;
}

std::string_view TGameFileIndex::SourceName(const TGameFileEntry& entry) const {
  return entry.IsLoose() ? std::string_view() : std::string_view(ArchiveNames[entry.Archive]);
}
