// Finding and reading the game's files through the file index by name, and the locator: the
// one string that names a found file wherever it lies, so that code built around file names
// (texture table keys, messages, script lists) works for archive members too.
//
// A loose file's locator is its native path, the game folder joined with its name
// ("/games/RTCW/textures/a.tga"); an archive member's is the archive's path, "/" and the
// member's name ("/games/RTCW/pak0.pk3/textures/a.tga"), which no file on disk can have
// because the archive is a file. In an index built from memory the folder part is empty.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "files/GameFileIndex.h"

// The locator of entry, an entry of files.
std::string GameFileLocator(const TGameFileIndex& files, const TGameFileEntry& entry);

// The key under which what was made of entry's bytes (a decoded picture, a texture, a failure)
// is kept: for an archive member the place of its data (TGameFileIndex::DataPlace) in a form no
// locator has, so that every name that leads to one member's data, spellings and names of the
// central directory pointing at it alike, shares one result; for a loose file its locator.
std::string GameFileDataKey(const TGameFileIndex& files, const TGameFileEntry& entry);

// The entry whose locator (as GameFileLocator makes it) is locator, compared exactly, or
// nullptr when files made no such locator (any other path, a member some other source
// replaces). Hash lookups and a comparison per archive: no file-system call.
const TGameFileEntry* FindGameFileLocator(const TGameFileIndex& files, std::string_view locator);

// The locator of the game file name names, or "" when there is none. name is a game path as
// models and scripts spell them ("\" or "/", any ASCII letter case), looked up only in files:
// a loose file first, then the archives; one leading separator is dropped, as the game does. A
// name that is no game path (a ".." component, a drive letter, two leading separators; see
// SplitGamePath) is not found, so a name taken from a file never reaches outside the game folder. One hash lookup, no file-system call.
std::string FindGameFile(const TGameFileIndex& files, std::string_view name);

// Reads the file at locator into out, replacing it: through files when files is given and
// made that locator (a member from its archive, into memory), otherwise the regular file at
// that native path (ReadFileBytes). Throws EInOutError when the file cannot be read; for a
// member its text is "cannot read NAME from ARCHIVE: reason". A file larger than maxBytes (at
// most kMaxGameFileBytes; a member by the size it declares) is refused unread with
// EFileTooLarge. storedBytes, when given, receives what the file takes where it lies: a
// member's compressed size, a file's own size. Safe on untrusted archives and any path.
void ReadGameFileBytes(const TGameFileIndex* files, const std::string& locator, std::vector<std::uint8_t>& out,
                       std::uint64_t maxBytes = kMaxGameFileBytes, std::uint64_t* storedBytes = nullptr);
