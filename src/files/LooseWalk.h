// The one walk over a game folder's loose files, done when the file index is built.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The most entries (files and folders) one walk looks at, and the deepest folder it enters
// (the game folder itself is depth 0): bounds on the work a hostile or huge folder can cause.
inline constexpr std::uint64_t kMaxLooseEntries = 1000000;
inline constexpr int kMaxLooseDepth = 64;

struct TLooseFile {
  std::string Name;         // relative to the game folder, "/" separators, as spelled on disk
  std::uint64_t Size = 0;   // bytes when the walk saw it
  std::uint64_t Device = 0, Inode = 0;  // which file it is: names linked to one file share them
};

struct TLooseWalk {
  std::vector<TLooseFile> Files;    // in walk order: folder by folder, names in byte order
  std::vector<std::string> Errors;  // why the walk stopped short, one text per bound hit
};

// Lists the regular files under folder (a native path). A symbolic link is followed only when
// its target, every link resolved, lies inside the game folder (its canonical path or below):
// a link that leads outside it (to "/", to "../../elsewhere", to an absolute path) is left out,
// with one message in Errors counting such links, so no name of the index reaches a file
// outside the folder. Every folder is entered at most once however many links lead to it, so
// link loops end; a name holding "\" is left out (a game path cannot name it, "\" meaning
// "/"), as are devices, pipes, sockets, dangling links and folders that cannot be read. Stops
// with one message in Errors after maxEntries entries or at a folder deeper than maxDepth. A
// missing or unreadable folder gives an empty walk without a message. Only reads folder
// listings and file metadata: no file is opened. Safe on any folder.
TLooseWalk WalkGameFolder(const std::string& folder, std::uint64_t maxEntries = kMaxLooseEntries,
                          int maxDepth = kMaxLooseDepth);
