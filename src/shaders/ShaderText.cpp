#include "shaders/ShaderText.h"

#include <algorithm>
#include <utility>

#include "engine/AsciiCase.h"

namespace {

bool AtOrBelowBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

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

bool NameSeen(const std::vector<std::string>& names, std::size_t count, const std::string& name) {
  count = std::min(count, names.size());
  for (std::size_t i = 0; i < count; ++i)
    if (EqualIgnoringAsciiCase(names[i], name)) return true;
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

std::string CutPictureExtensions(std::string text) {
  for (const char* ext : {".tga", ".jpg", ".dds", ".bmp"}) {
    const std::size_t at = text.find(ext);
    if (at != std::string::npos) text.resize(at);
  }
  return text;
}
