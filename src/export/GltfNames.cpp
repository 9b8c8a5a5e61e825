// Names in the export: UTF-8 for the JSON, unique among the scene's nodes, and percent-encoded
// for the side files' URIs.
#include <cstdio>

#include "export/GltfBuild.h"

namespace {

// The length of the UTF-8 sequence starting at text[i], or 0 when none starts there. Overlong
// forms, surrogates and code points above U+10FFFF are not UTF-8.
std::size_t SequenceLength(const std::string& text, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char c = byte(i);
  if (c < 0x80) return 1;
  std::size_t n = 0;
  std::uint32_t code = 0;
  if (c >= 0xC2 && c <= 0xDF) n = 2, code = c & 0x1F;
  else if (c >= 0xE0 && c <= 0xEF) n = 3, code = c & 0x0F;
  else if (c >= 0xF0 && c <= 0xF4) n = 4, code = c & 0x07;
  else return 0;
  if (i + n > text.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(i + k) & 0x3F);
  }
  if ((n == 3 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF))) || (n == 4 && (code < 0x10000 || code > 0x10FFFF)))
    return 0;
  return n;
}

}  // namespace

std::string Utf8Name(const std::string& name) {
  bool valid = true;
  for (std::size_t i = 0; i < name.size() && valid;) {
    const std::size_t n = SequenceLength(name, i);
    valid = n != 0;
    i += n;
  }
  if (valid) return name;
  std::string out;
  for (const char ch : name) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x80) {
      out += ch;
    } else {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::string TUniqueNames::Take(const std::string& name) {
  if (Used.insert(name).second) return name;
  // The counter per name makes n copies of one name cost n steps, not n squared.
  std::uint64_t& next = Next[name];
  for (;;) {
    const std::string candidate = name + "." + std::to_string(++next);
    if (Used.insert(candidate).second) return candidate;
  }
}

std::string PercentEncodeUri(const std::string& name) {
  std::string out;
  for (const char ch : name) {
    const auto c = static_cast<unsigned char>(ch);
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                       c == '_' || c == '.' || c == '~';
    if (plain) {
      out += ch;
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    }
  }
  return out;
}
