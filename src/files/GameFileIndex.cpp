#include "files/GameFileIndex.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <utility>

#include "engine/FileData.h"
#include "files/LooseWalk.h"

namespace {

// The component of path that starts at start, up to the next "/" or the end.
std::string_view ComponentAt(std::string_view path, std::size_t start) {
  // start must not exceed path.size(), or substr throws. For "a/bc/d" and start 2 the result is
  // "bc".
  const std::size_t end = path.find('/', start);
  return path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

// Keys are unique within Entries, so an unstable sort by this still gives one fixed order.
bool ByKey(const TGameFileEntry* a, const TGameFileEntry* b) { return a->Key < b->Key; }

// Search order of archives: the last name first; names equal ignoring case by their raw bytes,
// also the last first.
bool ArchiveSearchesFirst(const std::string& a, const std::string& b) {
  const std::string ka = GamePathKey(a), kb = GamePathKey(b);
  return ka != kb ? ka > kb : a > b;
}

}  // namespace

TGameFileIndex::TGameFileIndex() = default;
TGameFileIndex::~TGameFileIndex() = default;
TGameFileIndex::TGameFileIndex(TGameFileIndex&&) noexcept = default;
TGameFileIndex& TGameFileIndex::operator=(TGameFileIndex&&) noexcept = default;

TGameFileIndex::TGameFileIndex(const std::string& gameFolder) : GameFolder(gameFolder) {
  TLooseWalk walk = WalkGameFolder(gameFolder);
  BuildErrors = std::move(walk.Errors);
  std::vector<const TLooseFile*> archiveFiles;
  const std::string folder = (!gameFolder.empty() && gameFolder.back() == '/') ? gameFolder : gameFolder + "/";
  Table.Reserve(walk.Files.size());
  std::string scratch;
  for (const TLooseFile& f : walk.Files) {
    // An archive directly in the game folder holds game files; it is not one itself.
    if (f.Name.find('/') == std::string::npos && EndsWithIgnoringCase(f.Name, ".pk3")) {
      archiveFiles.push_back(&f);
      continue;
    }
    Add(f.Name, TGameFileEntry::kLoose, 0, f.Size, scratch, f.Size, 0);
  }
  FinishLoose();
  // One archive file under several names (symbolic or hard links) is indexed once, under the
  // name that wins: its members under the other names would all be hidden by the first.
  std::sort(archiveFiles.begin(), archiveFiles.end(),
            [](const TLooseFile* a, const TLooseFile* b) { return ArchiveSearchesFirst(a->Name, b->Name); });
  std::set<std::pair<std::uint64_t, std::uint64_t>> seen;
  std::vector<std::string> names;
  std::uint64_t linked = 0;
  for (const TLooseFile* f : archiveFiles) {
    if (seen.insert({f->Device, f->Inode}).second) {
      names.push_back(f->Name);
    } else {
      ++linked;
    }
  }
  if (linked > 0)
    BuildErrors.push_back(gameFolder + ": " + std::to_string(linked) +
                          (linked == 1 ? " name that leads to an archive indexed under another name is left out"
                                       : " names that lead to an archive indexed under another name are left out"));
  AddArchives(OpenArchives(names, {}, [&](std::size_t i, std::string& reason, const TPk3DirectoryLimit& limit) {
    return TPk3Archive::OpenFile(folder + names[i], reason, limit);
  }));
}

TGameFileIndex::TGameFileIndex(std::vector<TMemoryGameFile> looseFiles, std::vector<TMemoryGameFile> archives,
                               const TPk3DirectoryLimit& together)
    : FromMemory(true) {
  std::string scratch;
  for (TMemoryGameFile& f : looseFiles) {
    MemoryFiles.push_back(std::move(f.Bytes));
    Add(f.Name, TGameFileEntry::kLoose, MemoryFiles.size() - 1, MemoryFiles.back().size(), scratch,
        MemoryFiles.back().size(), 0);
  }
  FinishLoose();
  std::sort(archives.begin(), archives.end(),
            [](const TMemoryGameFile& a, const TMemoryGameFile& b) { return ArchiveSearchesFirst(a.Name, b.Name); });
  std::vector<std::string> names;
  for (const TMemoryGameFile& a : archives) names.push_back(a.Name);
  AddArchives(OpenArchives(names, together, [&](std::size_t i, std::string& reason, const TPk3DirectoryLimit& limit) {
    return TPk3Archive::OpenBytes(std::move(archives[i].Bytes), reason, limit);
  }));
}

std::vector<std::pair<std::string, std::unique_ptr<TPk3Archive>>> TGameFileIndex::OpenArchives(
    const std::vector<std::string>& names, TPk3DirectoryLimit left,
    const std::function<std::unique_ptr<TPk3Archive>(std::size_t, std::string&, const TPk3DirectoryLimit&)>& open) {
  // The last in search order first (pak0.pk3 before a mod's z_*.pk3), so that the game's own
  // archives are indexed before the caps over all of them run out; opened in that order, the
  // names come back in search order.
  left.Shared = true;
  std::vector<std::pair<std::string, std::unique_ptr<TPk3Archive>>> opened(names.size());
  for (std::size_t i = names.size(); i-- > 0;) {
    std::string reason;
    std::unique_ptr<TPk3Archive> archive = open(i, reason, left);
    if (archive) {
      left.Members -= std::min(left.Members, archive->MemberCount());
      left.DirectoryBytes -= std::min(left.DirectoryBytes, archive->DirectoryBytes());
      DirectoryHeld += archive->DirectoryBytes();
      opened[i] = {names[i], std::move(archive)};
    } else {
      BuildErrors.push_back(names[i] + ": " + reason);
    }
  }
  std::erase_if(opened, [](const auto& a) { return a.second == nullptr; });
  return opened;
}

// Views into scratch die with the next call, so what an entry keeps must be copied into Names. For
// "Textures\A.tga" the first half of scratch holds "Textures/A.tga" and the second
// "textures/a.tga".
void TGameFileIndex::Add(std::string_view name, std::uint32_t archive, std::uint64_t member, std::uint64_t size,
                         std::string& scratch, std::uint64_t storedSize, std::uint64_t data) {
  // The spelled form, then the key, side by side in scratch: no allocation per name.
  scratch.resize(2 * name.size());
  char* spelled = scratch.data();
  const std::size_t length = SpellGamePath(name, spelled);
  if (length == std::string_view::npos) return;
  char* key = spelled + name.size();
  std::memcpy(key, spelled, length);
  FoldAsciiInPlace(key, length);
  const std::string_view keyView(key, length), spelledView(spelled, length);

  // The position the entry gets if its key is new. kNone means "not found" in Table, so it cannot
  // serve as a position.
  const std::uint32_t next = static_cast<std::uint32_t>(Entries.size());
  if (next == TKeyTable::kNone) return;
  // Insert returns next for a new key, else the position of the entry that has it. Once next is
  // taken, the entry must be pushed below, or Table would point at the wrong one.
  const std::uint32_t stored =
      Table.Insert(keyView, next, [this](std::uint32_t i) -> std::string_view { return Entries[i].Key; });
  TGameFileEntry e;
  e.Archive = archive;
  e.Member = member;
  e.Size = size;
  e.Stored = storedSize;
  e.Data = data;
  if (stored != next) {
    // An earlier source has the path. Loose files come first, so only they meet each other here.
    if (archive != TGameFileEntry::kLoose) return;
    // The flag sends Find to PickSpelling; without it the kept spelling would be unreachable.
    Entries[stored].OtherSpellings = true;
    e.Key = Entries[stored].Key;
    e.Name = Names.Store(spelledView);
    OtherSpellings.push_back(e);
    return;
  }
  e.Key = Names.Store(keyView);
  // Most names are spelled in lower case already: then one copy serves both.
  e.Name = spelledView == keyView ? e.Key : Names.Store(spelledView);
  Entries.push_back(e);
}

// PickSpelling searches this list with equal_range, which needs it sorted by the same comparison.
// Archive members cannot disturb the order later, since Add returns before keeping a second
// spelling of theirs.
void TGameFileIndex::FinishLoose() {
  std::stable_sort(OtherSpellings.begin(), OtherSpellings.end(),
                   [](const TGameFileEntry& a, const TGameFileEntry& b) { return a.Key < b.Key; });
}

void TGameFileIndex::AddArchives(std::vector<std::pair<std::string, std::unique_ptr<TPk3Archive>>> archives) {
  std::sort(archives.begin(), archives.end(), [](const auto& a, const auto& b) { return ArchiveSearchesFirst(a.first, b.first); });
  std::uint64_t members = 0;
  for (const auto& a : archives) members += a.second->MemberCount();
  const std::size_t total = Entries.size() + static_cast<std::size_t>(std::min<std::uint64_t>(members, UINT32_MAX / 4));
  Table.Reserve(total);
  Entries.reserve(total);

  TPk3Member member;
  std::string scratch;
  for (auto& [name, archive] : archives) {
    const std::uint32_t archiveIndex = static_cast<std::uint32_t>(ArchiveNames.size());
    const std::uint64_t count = archive->MemberCount();
    for (std::uint64_t m = 0; m < count; ++m) {
      if (!archive->Member(m, member)) continue;
      // A folder entry is no file. (A name that is no game path is refused by Add.)
      if (!member.Name.empty() && (member.Name.back() == '/' || member.Name.back() == '\\')) continue;
      Add(member.Name, archiveIndex, m, member.Size, scratch, member.Stored, member.Data);
    }
    ArchiveNames.push_back(std::move(name));
    ArchiveFiles.push_back(std::move(archive));
  }
}

const TGameFileEntry* TGameFileIndex::Find(std::string_view name) const {
  const std::string_view gamePath = DropLeadingSeparator(name);
  // The key is built on the stack for names of every usual length: a lookup allocates nothing.
  char small[256];
  std::string large;
  char* key = small;
  // A name of 256 bytes still fits the stack buffer; one of 257 goes to the heap.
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
  // The key has lost the letter case asked for, so the name is split again when several spellings
  // compete.
  if (!e.OtherSpellings) return &e;
  TGamePath path;
  SplitGamePath(gamePath, path);
  return PickSpelling(e, path.Spelled);
}

// With "Textures/a.tga" and "textures/A.tga" on disk, asking for "textures/a.tga" gives
// "textures/A.tga": the first component matches exactly there and drops the other file before
// "a.tga" is compared.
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
    // Keeping the candidates with the least component means the list cannot become empty, which
    // front() relies on.
    if (exact.empty()) {
      std::string_view least = ComponentAt(candidates.front()->Name, start);
      for (const TGameFileEntry* c : candidates) least = std::min(least, ComponentAt(c->Name, start));
      for (const TGameFileEntry* c : candidates)
        if (ComponentAt(c->Name, start) == least) exact.push_back(c);
    }
    candidates.swap(exact);
    // Steps over the component and its "/". For "a/b.c" start goes 0, 2, 6, and 6 is past the end,
    // so the loop stops before ComponentAt is called with it.
    start += want.size() + 1;
  }
  return candidates.front();
}

TGameFileRead TGameFileIndex::Read(const TGameFileEntry& entry) const { return ReadPrefix(entry, UINT64_MAX); }

TGameFileRead TGameFileIndex::ReadPrefix(const TGameFileEntry& entry, std::uint64_t prefix) const {
  TGameFileRead r;
  if (entry.IsLoose()) {
    if (FromMemory) {
      const std::vector<std::uint8_t>& file = MemoryFiles[entry.Member];
      r.Bytes.assign(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(std::min<std::uint64_t>(prefix, file.size())));
      r.Status = TGameFileReadStatus::Ok;
      ReadBytes += r.Bytes.size();
      return r;
    }
    try {
      ReadFileBytes(GameFolder + "/" + std::string(entry.Name), r.Bytes, kMaxGameFileBytes, prefix);
      r.Status = TGameFileReadStatus::Ok;
      ReadBytes += r.Bytes.size();
    } catch (const EInOutError& e) {
      r.Status = TGameFileReadStatus::Failed;
      r.Error = e.what();
    }
    return r;
  }
  std::string reason;
  if (ArchiveFiles[entry.Archive]->ReadMember(entry.Member, r.Bytes, reason, prefix)) {
    r.Status = TGameFileReadStatus::Ok;
    ReadBytes += r.Bytes.size();
  } else {
    r.Status = TGameFileReadStatus::Failed;
    r.Bytes.clear();
    ReadBytes += entry.Size;  // inflating stops at the declared size: the most it can have cost
    r.Error = "cannot read " + std::string(entry.Name) + " from " + ArchiveNames[entry.Archive] + ": " + reason;
  }
  return r;
}

TGameFileRead TGameFileIndex::Read(std::string_view gamePath) const {
  const TGameFileEntry* e = Find(gamePath);
  if (e == nullptr) return {};
  return Read(*e);
}

// The pointers lead into Entries. Spellings kept aside in OtherSpellings are not listed.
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
  // The closing "/" keeps "scripts2/a.shader" out of a listing of "scripts".
  const std::string prefix = path.Key + "/";
  for (const TGameFileEntry& e : Entries) {
    if (e.Key.size() <= prefix.size() || e.Key.compare(0, prefix.size(), prefix) != 0) continue;
    // A further "/" after the prefix means a subfolder, as in "scripts/sub/a.shader".
    if (e.Key.find('/', prefix.size()) != std::string::npos) continue;
    if (EndsWithIgnoringCase(e.Key, extension)) out.push_back(&e);
  }
  std::sort(out.begin(), out.end(), ByKey);
  return out;
}

// The view refers to ArchiveNames, so it must not outlive the index.
std::string_view TGameFileIndex::SourceName(const TGameFileEntry& entry) const {
  return entry.IsLoose() ? std::string_view() : std::string_view(ArchiveNames[entry.Archive]);
}
