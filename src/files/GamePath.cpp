#include "files/GamePath.h"

namespace {

char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

bool SplitGamePath(std::string_view name, TGamePath& out) {
  if (name.empty() || IsSeparator(name.front()) || IsSeparator(name.back())) return false;
  // "C:" would make a path relative to a drive on the system the name was written for.
  if (name.size() >= 2 && IsAsciiLetter(name[0]) && name[1] == ':') return false;
  if (name.find('\0') != std::string_view::npos) return false;
  out.Spelled.clear();
  out.Spelled.reserve(name.size());
  std::string_view part;
  std::size_t start = 0;
  while (start < name.size()) {
    std::size_t end = start;
    while (end < name.size() && !IsSeparator(name[end])) ++end;
    part = name.substr(start, end - start);
    if (part == "..") return false;
    if (!part.empty() && part != ".") {
      if (!out.Spelled.empty()) out.Spelled += '/';
      out.Spelled += part;
    }
    start = end + 1;
  }
  // A last component "." names a folder, like a trailing separator.
  if (out.Spelled.empty() || part == ".") return false;
  out.Key = GamePathKey(out.Spelled);
  return true;
}

std::string GamePathKey(std::string_view spelled) {
  std::string key(spelled);
  for (char& c : key) c = FoldAscii(c);
  return key;
}

bool EndsWithIgnoringCase(std::string_view name, std::string_view suffix) {
  if (name.size() < suffix.size()) return false;
  const std::string_view tail = name.substr(name.size() - suffix.size());
  for (std::size_t i = 0; i < suffix.size(); ++i)
    if (FoldAscii(tail[i]) != FoldAscii(suffix[i])) return false;
  return true;
}
