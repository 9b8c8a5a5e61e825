// The one index of a game's files: the loose files of the game folder and the members of the
// .pk3 archives directly in it, keyed by game path. Built once; a lookup is one hash lookup,
// whether the file is there or not; files are read on demand into memory.
//
// Precedence for one game path: a loose file first; then the archives by file name, the last
// name first (byte order of the lower-cased names: "z_over.pk3", then "pak1.pk3", then
// "pak0.pk3"); within one archive the first entry of its central directory. Names compare
// ignoring ASCII letter case, with "\" and "/" the same (see GamePath.h). Names of loose files
// that differ in case only keep today's rule: the spelling asked for wins where a component
// matches exactly, else the first in byte order.
//
// Names from archives are only keys: a member whose name is no game path (a ".." component, a
// drive letter, a leading separator) is left out when the index is built, and no member name
// is ever joined to a folder on disk. Folder entries (names ending in "/") are not files.
// Names are byte strings: archive names are taken as stored, not converted to UTF-8, so a
// caller that writes them as JSON or shows them in a widget must allow for invalid UTF-8.
// Not thread-safe: one thread builds and uses an index.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "files/GamePath.h"
#include "files/KeyTable.h"
#include "files/NameArena.h"
#include "files/Pk3Archive.h"

// One file of the game, the one that wins for its game path. The names are views of the
// index's own storage, valid for the life of the index.
struct TGameFileEntry {
  static constexpr std::uint32_t kLoose = UINT32_MAX;
  std::string_view Key;             // the lower-cased game path
  std::string_view Name;            // as spelled in its source, "/" separators
  std::uint32_t Archive = kLoose;   // index into TGameFileIndex::Archives(), kLoose for a loose file
  std::uint64_t Member = 0;         // the entry's index in its archive's central directory (a loose
                                    // file of an index built from memory: its place in the files given)
  std::uint64_t Size = 0;           // bytes: as the archive declares, or the loose file's size at indexing
  std::uint64_t Stored = 0;         // bytes as they lie in the source: a member's compressed size as the
                                    // archive declares it, a loose file's Size
  std::uint64_t Data = 0;           // a member's local header offset (TPk3Member::Data); 0 for a loose file
  bool OtherSpellings = false;      // loose files whose names differ from this one in case only exist
  bool IsLoose() const { return Archive == kLoose; }
};

enum class TGameFileReadStatus { Ok, NotFound, Failed };

// The bytes of one game file, or why there are none.
struct TGameFileRead {
  TGameFileReadStatus Status = TGameFileReadStatus::NotFound;
  std::vector<std::uint8_t> Bytes;
  std::string Error;  // for Failed: "cannot read NAME from ARCHIVE: reason", or the loose file's error
  bool Ok() const { return Status == TGameFileReadStatus::Ok; }
};

// A file held in memory, for an index built without a game folder (tests, fuzz targets).
struct TMemoryGameFile {
  std::string Name;  // its name: a loose file's game path, or an archive's file name
  std::vector<std::uint8_t> Bytes;
};

class TGameFileIndex {
 public:
  // An index of no files.
  TGameFileIndex();

  // Indexes the game folder at gameFolder (a native path): its loose files, walked once (see
  // WalkGameFolder), and every regular file directly in it whose name ends in ".pk3" ignoring
  // case, opened as a TPk3Archive (such an archive is not a loose file of the index itself; one in
  // a subfolder is a plain loose file). An archive that cannot be opened is left out with one text in
  // Errors(), "NAME: reason" (for example "zz_mod.pk3: not a zip archive"); so is a walk that
  // hits its bounds or leaves links out of the folder out. A missing folder gives an empty index without a message. The archives stay
  // open for the life of the index. One archive file under several names (symbolic or hard
  // links: one device and inode) is opened once, under the name that comes first in search
  // order, the other names left out with one text in Errors() counting them. The archives
  // together list at most one archive's caps of members and directory bytes (1 000 000 and
  // 128 MiB): opened from the last in search order (pak0.pk3 first), an
  // archive past what is left is left out with its reason in Errors(). Safe on untrusted folders
  // and archives.
  explicit TGameFileIndex(const std::string& gameFolder);

  // Indexes files held in memory: looseFiles by their names (a name that is no game path is
  // left out) and archives, each opened from its bytes, ordered, bounded and reported as for a
  // folder. Reads never touch the disk. Safe on untrusted bytes.
  TGameFileIndex(std::vector<TMemoryGameFile> looseFiles, std::vector<TMemoryGameFile> archives,
                 const TPk3DirectoryLimit& together = {});

  ~TGameFileIndex();
  TGameFileIndex(TGameFileIndex&&) noexcept;
  TGameFileIndex& operator=(TGameFileIndex&&) noexcept;
  TGameFileIndex(const TGameFileIndex&) = delete;
  TGameFileIndex& operator=(const TGameFileIndex&) = delete;

  // The entry that wins for the game path name ("\" or "/", any case; one leading separator
  // dropped, DropLeadingSeparator), or nullptr when there is none or name is no game path (see
  // SplitGamePath). One hash lookup: no file-system call, and a missing name costs what a
  // present one does. The pointer lives as long as the index.
  const TGameFileEntry* Find(std::string_view name) const;

  // Reads the file of entry (an entry of this index) into memory: a loose file from the disk,
  // refused when larger than kMaxGameFileBytes; an archive member as TPk3Archive::ReadMember
  // does, with Error "cannot read NAME from ARCHIVE: reason". A failed read counts as a missing
  // file; the caller shows Error. Safe on untrusted archives.
  TGameFileRead Read(const TGameFileEntry& entry) const;

  // The first bytes of the file of entry (all of them when it is smaller), read as Read reads it
  // but no further: a member inflated only until they are there. Counted in BytesRead. For a
  // reader that judges a file by its header before it reads the rest.
  TGameFileRead ReadPrefix(const TGameFileEntry& entry, std::uint64_t bytes) const;

  // Find, then Read; NotFound with an empty Error when gamePath names no file.
  TGameFileRead Read(std::string_view gamePath) const;

  // The bytes every Read of this index has delivered so far (an archive member's inflated bytes,
  // a loose file's bytes; a member whose read failed counts its declared size, the most that
  // inflating it can have made; a loose file that failed counts nothing): the measure of work
  // that tests bound.
  std::uint64_t BytesRead() const { return ReadBytes; }

  // Where the data of entry, an archive member, lies: its archive and local header. Names of
  // one central directory that point at the same member's data have the same place, so a
  // caller that keeps the places it has read reads such data once. Means nothing for a loose
  // file, whose data is never another's.
  static std::pair<std::uint32_t, std::uint64_t> DataPlace(const TGameFileEntry& entry) {
    return {entry.Archive, entry.Data};
  }

  // Every winning entry, sorted by Key.
  std::vector<const TGameFileEntry*> List() const;

  // The winning entries that lie directly in folder (a game path such as "scripts" or
  // "scripts/", any case; files in its subfolders are not listed) and whose names end in
  // extension (such as ".shader"), ignoring ASCII case; sorted by Key. A folder that is no game
  // path lists nothing. One pass over the entries.
  std::vector<const TGameFileEntry*> ListFolder(std::string_view folder, std::string_view extension) const;

  // The archives that were opened, in search order (the first wins): their file names.
  const std::vector<std::string>& Archives() const { return ArchiveNames; }

  // The archive file name of entry, "" for a loose file.
  std::string_view SourceName(const TGameFileEntry& entry) const;

  // The texts of what went wrong while the index was built, each once, in the order found.
  const std::vector<std::string>& Errors() const { return BuildErrors; }

  // The game folder the index was built from ("" for one built from memory).
  const std::string& Folder() const { return GameFolder; }

  // The number of winning entries.
  std::size_t Count() const { return Entries.size(); }

  // The central directory bytes the open archives hold together: what indexing them costs.
  std::uint64_t DirectoryBytes() const { return DirectoryHeld; }

 private:
  // Opens the archives names (in search order) through open (given a name's place in names),
  // within the caps together, the last in search order first; those that fail or pass the caps
  // go to BuildErrors. Returns the opened ones in search order.
  std::vector<std::pair<std::string, std::unique_ptr<TPk3Archive>>> OpenArchives(
      const std::vector<std::string>& names, TPk3DirectoryLimit together,
      const std::function<std::unique_ptr<TPk3Archive>(std::size_t, std::string&, const TPk3DirectoryLimit&)>& open);
  // Adds the archives in search order (sorting names and archives together) to the index.
  void AddArchives(std::vector<std::pair<std::string, std::unique_ptr<TPk3Archive>>> archives);
  // Adds the file called name (a loose file when archive is kLoose) unless an earlier source has
  // its game path or name is no game path; a second loose spelling of a key is kept aside.
  // scratch is the caller's buffer for the two forms of the name; storedSize and data are as in
  // TGameFileEntry.
  void Add(std::string_view name, std::uint32_t archive, std::uint64_t member, std::uint64_t size, std::string& scratch,
           std::uint64_t storedSize, std::uint64_t data);
  // Sorts the other spellings by key once every loose file is in.
  void FinishLoose();
  // Among winner and its other spellings, the one today's lookup of spelled would find.
  const TGameFileEntry* PickSpelling(const TGameFileEntry& winner, std::string_view spelled) const;

  std::string GameFolder;
  std::vector<TGameFileEntry> Entries;
  std::vector<std::string> ArchiveNames;
  std::vector<std::unique_ptr<TPk3Archive>> ArchiveFiles;  // parallel to ArchiveNames
  bool FromMemory = false;                                 // loose files are MemoryFiles, not files on disk
  std::vector<std::vector<std::uint8_t>> MemoryFiles;      // indexed by TGameFileEntry::Member
  std::vector<std::string> BuildErrors;
  mutable std::uint64_t ReadBytes = 0;  // see BytesRead
  std::uint64_t DirectoryHeld = 0;      // see DirectoryBytes
  TNameArena Names;
  TKeyTable Table;
  // Loose files whose keys another loose file has already: rare, looked at only for those keys.
  std::vector<TGameFileEntry> OtherSpellings;
};
