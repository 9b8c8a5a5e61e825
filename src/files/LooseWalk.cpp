#include "files/LooseWalk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <set>
#include <utility>

namespace {

struct TWalker {
  std::string Root;
  std::uint64_t MaxEntries;
  int MaxDepth;
  TLooseWalk Out;
  std::uint64_t Seen = 0;
  bool TooMany = false;
  bool TooDeep = false;
  std::set<std::pair<dev_t, ino_t>> Entered;

  // Lists the folder open at fd (taken over and closed here), whose path under the game folder
  // is prefix ("" or ending in "/"), at depth.
  void Walk(int fd, const std::string& prefix, int depth) {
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
      if (::fstatat(dfd, name.c_str(), &st, 0) != 0) continue;  // dangling link, gone, no access
      if (S_ISREG(st.st_mode)) {
        Out.Files.push_back({prefix + name, static_cast<std::uint64_t>(st.st_size)});
      } else if (S_ISDIR(st.st_mode)) {
        if (depth + 1 > MaxDepth) {
          TooDeep = true;
          continue;
        }
        if (!Entered.insert({st.st_dev, st.st_ino}).second) continue;
        const int sub = ::openat(dfd, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
        if (sub >= 0) Walk(sub, prefix + name + "/", depth + 1);
      }
    }
    ::closedir(dir);
  }
};

}  // namespace

TLooseWalk WalkGameFolder(const std::string& folder, std::uint64_t maxEntries, int maxDepth) {
  TWalker w{folder, maxEntries, maxDepth, {}, 0, false, false, {}};
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return {};
  struct stat st{};
  if (::fstat(fd, &st) == 0) w.Entered.insert({st.st_dev, st.st_ino});
  w.Walk(fd, "", 0);
  if (w.TooMany)
    w.Out.Errors.push_back(folder + ": more than " + std::to_string(maxEntries) +
                           " files and folders; the rest is left out");
  if (w.TooDeep)
    w.Out.Errors.push_back(folder + ": folders nested deeper than " + std::to_string(maxDepth) +
                           " levels are left out");
  return std::move(w.Out);
}
