#include "shaders/ShaderText.h"

#include <algorithm>
#include <utility>

namespace {

bool AtOrBelowBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

unsigned char UpperAscii(unsigned char c) { return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 32) : c; }

}  // namespace

namespace {

// The part of text that StripLine keeps, as [begin, end). With tabs set, the tabs before the
// comment are turned into blanks on the way (the final trim treats both alike).
std::pair<std::size_t, std::size_t> StrippedRange(std::string_view text, char* tabs) {
  std::size_t b = 0, e = text.size();
  while (b < e && AtOrBelowBlank(text[b])) ++b;
  while (e > b && AtOrBelowBlank(text[e - 1])) --e;
  // The comment starts at the first "//" or "#", whichever comes first.
  for (std::size_t i = b; i < e; ++i) {
    const char c = text[i];
    if (c == '#' || (c == '/' && i + 1 < e && text[i + 1] == '/')) {
      e = i;
      break;
    }
    if (tabs && c == '\t') tabs[i] = ' ';
  }
  // Tabs count as blanks for the final trim.
  while (b < e && (text[b] == ' ' || text[b] == '\t')) ++b;
  while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t')) --e;
  return {b, e};
}

}  // namespace

std::string StripLine(std::string_view text) {
  const auto [b, e] = StrippedRange(text, nullptr);
  std::string s(text.substr(b, e - b));
  std::replace(s.begin(), s.end(), '\t', ' ');
  return s;
}

std::string_view StripLineInPlace(char* text, std::size_t size) {
  const auto [b, e] = StrippedRange(std::string_view(text, size), text);
  return std::string_view(text + b, e - b);
}

bool ContainsIgnoringCase(std::string_view text, std::string_view lowerNeedle) {
  const std::size_t n = lowerNeedle.size();
  if (n == 0) return true;
  if (text.size() < n) return false;
  const char first = lowerNeedle[0];
  // For a lower-case letter, c | 0x20 equals it exactly when c is that letter in either case,
  // which skips most positions with one test.
  const bool letter = first >= 'a' && first <= 'z';
  for (std::size_t i = 0; i + n <= text.size(); ++i) {
    if (letter && (text[i] | 0x20) != first) continue;
    std::size_t k = 0;
    while (k < n) {
      char c = text[i + k];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
      if (c != lowerNeedle[k]) break;
      ++k;
    }
    if (k == n) return true;
  }
  return false;
}

std::string ToBackslashes(const std::string& text) {
  std::string s = text;
  std::replace(s.begin(), s.end(), '/', '\\');
  return s;
}

std::string TrimTrailingSpaces(const std::string& text) {
  std::size_t e = text.size();
  while (e > 0 && text[e - 1] == ' ') --e;
  return text.substr(0, e);
}

std::string LowerAscii(const std::string& text) {
  std::string s = text;
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return s;
}

bool NameSeen(const std::vector<std::string>& names, std::size_t count, const std::string& name) {
  const std::string wanted = LowerAscii(name);
  count = std::min(count, names.size());
  for (std::size_t i = 0; i < count; ++i)
    if (LowerAscii(names[i]) == wanted) return true;
  return false;
}

std::string CleanShaderName(const std::string& name) {
  std::string s = name;
  // Only "\" and ":" end the search for the extension: "/" is turned afterwards.
  for (std::size_t i = s.size(); i-- > 0;) {
    if (s[i] == '\\' || s[i] == ':') break;
    if (s[i] == '.') {
      s.resize(i);
      break;
    }
  }
  return ToBackslashes(s);
}

std::vector<std::string> SplitTextLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      lines.emplace_back(text, start, i - start);
      if (text[i] == '\r' && i + 1 < n && text[i + 1] == '\n') ++i;
      start = i + 1;
    }
  }
  if (start < n) lines.emplace_back(text, start, n - start);
  return lines;
}

int CompareUpperAscii(const std::string& a, const std::string& b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char x = UpperAscii(static_cast<unsigned char>(a[i]));
    const unsigned char y = UpperAscii(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return 0;
}
