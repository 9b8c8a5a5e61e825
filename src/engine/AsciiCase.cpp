/*
 * Changes, compares and searches byte strings through the one-character LowerAscii and UpperAscii
 * of the header, so the same letters count as equal throughout.
 */
#include "engine/AsciiCase.h"

#include <algorithm>

std::string LowerAscii(const std::string& text) {
  std::string s = text;
  for (char& c : s) c = LowerAscii(c);
  return s;
}

std::string UpperAscii(const std::string& text) {
  std::string s = text;
  for (char& c : s) c = UpperAscii(c);
  return s;
}

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  return true;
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
    // Not applied when the needle starts with a non-letter: "_" (0x5F) | 0x20 is 0x7F, so the test
    // would reject a true match.
    if (letter && (text[i] | 0x20) != first) continue;
    std::size_t k = 0;
    while (k < n && LowerAscii(text[i + k]) == lowerNeedle[k]) ++k;
    if (k == n) return true;
  }
  return false;
}

int CompareUpperAscii(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    // Plain char may be signed, which would sort bytes above 127 before the letters.
    const auto x = static_cast<unsigned char>(UpperAscii(a[i]));
    const auto y = static_cast<unsigned char>(UpperAscii(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  // Reached when the shorter text is the start of the longer: "ab" against "ABC" gives -1.
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return 0;
}

std::string LowerExtension(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos) return "";
  const std::size_t sep = name.find_last_of("\\/");
  // A dot before the last separator belongs to a folder: "maps.old/readme" gives "".
  if (sep != std::string::npos && sep > dot) return "";
  // The dot is kept: "Lamp.MDC" gives ".mdc".
  return LowerAscii(name.substr(dot));
}
