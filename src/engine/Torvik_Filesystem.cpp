#include "engine/Torvik_Filesystem.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "engine/AsciiCase.h"
#include "engine/Torvik_Types_Engine.h"

namespace fs = std::filesystem;

namespace {

// What the last component of a resolved path has to be.
enum class TWant { AnyEntry, RegularFile };

// True when path (native) exists, following links; a dangling link or a loop does not.
bool Exists(const std::string& path) {
  std::error_code ec;
  return fs::exists(fs::status(path, ec));
}

// True when path is acceptable as the component at hand: a folder for every component but
// the last, and what the caller wants for the last.
bool Fits(const std::string& path, bool isLast, TWant want) {
  if (!isLast) return IsDirectory(path);
  return want == TWant::RegularFile ? IsRegularFile(path) : Exists(path);
}

// Joins a folder prefix built so far and one component.
std::string Join(const std::string& prefix, const std::string& component) {
  if (prefix.empty()) return component;
  if (prefix.back() == '/') return prefix + component;
  return prefix + "/" + component;
}

// Returns the names in folder dir (native, "" meaning the current folder) that equal
// component ignoring ASCII case, in byte order. Never throws on I/O: an unreadable
// folder simply yields no names.
std::vector<std::string> MatchingNames(const std::string& dir, const std::string& component) {
  std::vector<std::string> names;
  std::error_code ec;
  fs::directory_iterator it(dir.empty() ? std::string(".") : dir, ec);
  const fs::directory_iterator end;
  while (!ec && it != end) {
    const std::string name = it->path().filename().string();
    if (EqualIgnoringAsciiCase(name, component)) names.push_back(name);
    it.increment(ec);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Resolves native path component by component, exact entry first and otherwise the first
// name in byte order that matches ignoring case and fits (a folder on the way, the wanted
// kind at the end). "." and ".." are kept as they are: the folder before them has been
// checked already, so they name a folder too. Returns "" when some component has no match.
std::string ResolveComponents(const std::string& native, TWant want) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= native.size()) {
    std::size_t slash = native.find('/', start);
    if (slash == std::string::npos) slash = native.size();
    // Repeated separators leave empty components; they mean nothing and are dropped.
    if (slash > start) parts.push_back(native.substr(start, slash - start));
    start = slash + 1;
  }
  const bool absolute = native.front() == '/';
  // A trailing separator demands a folder, which no regular file is.
  const bool trailing = native.size() > 1 && native.back() == '/';
  if (trailing && want == TWant::RegularFile) return "";

  std::string result = absolute ? "/" : "";
  if (parts.empty()) return (absolute && Fits(result, true, want)) ? result : "";
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const bool isLast = i + 1 == parts.size() && !trailing;
    const std::string& part = parts[i];
    const std::string exact = Join(result, part);
    if (part == "." || part == ".." || Fits(exact, isLast, want)) {
      result = exact;
    } else {
      std::string found;
      for (const std::string& name : MatchingNames(result, part)) {
        const std::string candidate = Join(result, name);
        if (Fits(candidate, isLast, want)) {
          found = candidate;
          break;
        }
      }
      if (found.empty()) return "";
      result = found;
    }
  }
  if (trailing) result += '/';
  return Fits(result, true, want) ? result : "";
}

// Shared front of the two resolvers: separators, the refused names, the exact try.
std::string Resolve(const std::string& path, TWant want) {
  // An embedded NUL would cut the name short at the system call and find another file.
  if (path.empty() || path.find('\0') != std::string::npos) return "";
  const std::string native = ToNativeSeparators(path);
  if (Fits(native, true, want)) return native;
  return ResolveComponents(native, want);
}

}  // namespace

std::string GameDirPrefix() { return Engine.Main.GameDir + "\\"; }

std::string ToNativeSeparators(const std::string& path) {
  std::string out = path;
  std::replace(out.begin(), out.end(), '\\', '/');
  return out;
}

bool IsRegularFile(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(fs::status(path, ec));
}

bool IsDirectory(const std::string& path) {
  std::error_code ec;
  return fs::is_directory(fs::status(path, ec));
}

std::string ResolvePathIgnoringCase(const std::string& path) { return Resolve(path, TWant::AnyEntry); }

std::string ResolveFileIgnoringCase(const std::string& path) { return Resolve(path, TWant::RegularFile); }
