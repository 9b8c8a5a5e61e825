#include "files/LooseWalk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <memory>
#include <set>
#include <utility>

namespace {

// The canonical absolute form of path (every link resolved), or "" when it does not resolve.
std::string Resolved(const std::string& path) {
  std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
  return real ? std::string(real.get()) : std::string();
}

// True when the canonical path real is root itself or lies under it (both canonical).
bool Inside(const std::string& real, const std::string& root) {
  if (real.compare(0, root.size(), root) != 0) return false;
  return real.size() == root.size() || root == "/" || real[root.size()] == '/';
}

struct TWalker {
  std::string RootReal;  // the game folder's canonical path
  std::uint64_t MaxEntries;
  int MaxDepth;
  TLooseWalk Out;
  std::uint64_t Seen = 0;
  std::uint64_t LinksOut = 0;  // links left out because they lead outside the game folder
  bool TooMany = false;
  bool TooDeep = false;
  std::set<std::pair<dev_t, ino_t>> Entered;

  // Lists the folder open at fd (taken over and closed here), whose path under the game folder
  // is prefix ("" or ending in "/"), at depth; real is its canonical path on disk.
  void Walk(int fd, const std::string& prefix, const std::string& real, int depth) {
    DIR* dir = ::fdopendir(fd);
    if (dir == nullptr) {
      ::close(fd);
      return;
    }
    std::vector<std::string> names;
    while (const dirent* e = ::readdir(dir)) {
      const std::string name = e->d_name;
      if (name == "." || name == "..") continue;
      if (++Seen > MaxEntries) {
        TooMany = true;
        break;
      }
      if (name.find('\\') != std::string::npos) continue;
      names.push_back(name);
    }
    // Byte order, so the walk and the winner among names that differ in case only are the
    // same on every machine.
    std::sort(names.begin(), names.end());
    const int dfd = ::dirfd(dir);
    for (const std::string& name : names) {
      if (TooMany) break;
      struct stat st{};
      if (::fstatat(dfd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;  // gone, no access
      std::string childReal = real == "/" ? "/" + name : real + "/" + name;
      if (S_ISLNK(st.st_mode)) {
        // A link is followed only to a place inside the game folder: an unpacked mod may hold
        // links to anywhere (a link to "/" would index the machine), and a game path must never
        // reach a file outside the folder through one.
        childReal = Resolved(childReal);
        if (childReal.empty()) continue;  // dangling
        if (!Inside(childReal, RootReal)) {
          ++LinksOut;
          continue;
        }
        if (::fstatat(dfd, name.c_str(), &st, 0) != 0) continue;
      }
      if (S_ISREG(st.st_mode)) {
        Out.Files.push_back({prefix + name, static_cast<std::uint64_t>(st.st_size), static_cast<std::uint64_t>(st.st_dev),
                             static_cast<std::uint64_t>(st.st_ino)});
      } else if (S_ISDIR(st.st_mode)) {
        if (depth + 1 > MaxDepth) {
          TooDeep = true;
          continue;
        }
        if (!Entered.insert({st.st_dev, st.st_ino}).second) continue;
        const int sub = ::openat(dfd, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
        if (sub >= 0) Walk(sub, prefix + name + "/", childReal, depth + 1);
      }
    }
    ::closedir(dir);
  }
};

}  // namespace

TLooseWalk WalkGameFolder(const std::string& folder, std::uint64_t maxEntries, int maxDepth) {
  TWalker w{Resolved(folder), maxEntries, maxDepth, {}, 0, 0, false, false, {}};
  if (w.RootReal.empty()) return {};
  const int fd = ::open(w.RootReal.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return {};
  struct stat st{};
  if (::fstat(fd, &st) == 0) w.Entered.insert({st.st_dev, st.st_ino});
  w.Walk(fd, "", w.RootReal, 0);
  if (w.TooMany)
    w.Out.Errors.push_back(folder + ": more than " + std::to_string(maxEntries) +
                           " files and folders; the rest is left out");
  if (w.TooDeep)
    w.Out.Errors.push_back(folder + ": folders nested deeper than " + std::to_string(maxDepth) +
                           " levels are left out");
  if (w.LinksOut > 0)
    w.Out.Errors.push_back(folder + ": " + std::to_string(w.LinksOut) +
                           (w.LinksOut == 1 ? " link that leads outside the game folder is left out"
                                            : " links that lead outside the game folder are left out"));
  return std::move(w.Out);
}
