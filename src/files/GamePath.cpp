#include "files/GamePath.h"

#include "engine/AsciiCase.h"

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The full rule: components split, empty and "." ones dropped, the refused forms refused.
std::size_t SpellByComponents(std::string_view name, char* out) {
  constexpr std::size_t kRefused = std::string_view::npos;
  if (name.empty() || IsSeparator(name.front()) || IsSeparator(name.back())) return kRefused;
  std::size_t length = 0;
  std::string_view part;
  std::size_t start = 0;
  while (start < name.size()) {
    std::size_t end = start;
    while (end < name.size() && !IsSeparator(name[end])) {
      if (name[end] == '\0') return kRefused;
      ++end;
    }
    part = name.substr(start, end - start);
    if (part == "..") return kRefused;
    if (!part.empty() && part != ".") {
      if (length > 0) out[length++] = '/';
      for (char c : part) out[length++] = c;
    }
    start = end + 1;
  }
  // A last component "." names a folder, like a trailing separator.
  if (length == 0 || part == ".") return kRefused;
  // "C:" would make a path relative to a drive on the system the name was written for; it is
  // tested on what is kept, so "./C:/x" is refused like "C:/x".
  if (length >= 2 && IsAsciiLetter(out[0]) && out[1] == ':') return kRefused;
  return length;
}

// The spelled form (fold false) or the key (fold true) of name into out.
template <bool fold>
std::size_t Convert(std::string_view name, char* out) {
  if (name.empty() || IsSeparator(name.front()) || IsSeparator(name.back())) return std::string_view::npos;
  // The usual name has no "." component and no doubled separator: one pass writes it.
  // Anything else (a component starting with ".", "//", a NUL) takes the full rule.
  bool afterSeparator = true;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    const bool separator = IsSeparator(c);
    if (c == '\0' || ((separator || c == '.') && afterSeparator)) {
      const std::size_t length = SpellByComponents(name, out);
      if (fold && length != std::string_view::npos)
        for (std::size_t k = 0; k < length; ++k) out[k] = LowerAscii(out[k]);
      return length;
    }
    out[i] = separator ? '/' : (fold ? LowerAscii(c) : c);
    afterSeparator = separator;
  }
  if (name.size() >= 2 && IsAsciiLetter(name[0]) && name[1] == ':') return std::string_view::npos;
  return name.size();
}

}  // namespace

std::string_view DropLeadingSeparator(std::string_view name) {
  if (!name.empty() && IsSeparator(name.front())) name.remove_prefix(1);
  return name;
}

std::size_t SpellGamePath(std::string_view name, char* out) { return Convert<false>(name, out); }

std::size_t GamePathKeyInto(std::string_view name, char* out) { return Convert<true>(name, out); }

bool SplitGamePath(std::string_view name, TGamePath& out) {
  out.Spelled.resize(name.size());
  const std::size_t length = SpellGamePath(name, out.Spelled.data());
  if (length == std::string_view::npos) return false;
  out.Spelled.resize(length);
  out.Key = GamePathKey(out.Spelled);
  return true;
}

void FoldAsciiInPlace(char* text, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) text[i] = LowerAscii(text[i]);
}

std::string GamePathKey(std::string_view spelled) {
  std::string key(spelled);
  for (char& c : key) c = LowerAscii(c);
  return key;
}

bool EndsWithIgnoringCase(std::string_view name, std::string_view suffix) {
  return name.size() >= suffix.size() && EqualIgnoringAsciiCase(name.substr(name.size() - suffix.size()), suffix);
}
