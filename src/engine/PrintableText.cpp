#include "engine/PrintableText.h"

#include <cstddef>
#include <cstdint>

namespace {

// The length of the valid UTF-8 sequence that starts at bytes[at] (a byte at or above 0x80), or 0
// when none does. Overlong forms, surrogates and code points above U+10FFFF are not valid.
std::size_t Utf8SequenceAt(std::string_view bytes, std::size_t at) {
  const auto b = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
  const std::uint8_t lead = b(at);
  std::size_t length = 0;
  std::uint8_t low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (bytes.size() - at < length) return 0;
  if (b(at + 1) < low || b(at + 1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i)
    if (b(at + i) < 0x80 || b(at + i) > 0xBF) return 0;
  return length;
}

void AppendEscaped(std::string& out, std::uint8_t b) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out += "\\x";
  out += kHex[b >> 4];
  out += kHex[b & 0x0F];
}

}  // namespace

std::string PrintableText(std::string_view bytes, std::string_view keep) {
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    const auto b = static_cast<std::uint8_t>(bytes[i]);
    if (b < 0x80) {
      const bool control = b < 0x20 || b == 0x7F;
      if (control && keep.find(static_cast<char>(b)) == std::string_view::npos) {
        AppendEscaped(out, b);
      } else {
        out += static_cast<char>(b);
      }
      ++i;
      continue;
    }
    const std::size_t length = Utf8SequenceAt(bytes, i);
    // U+0080 to U+009F: C2 80 to C2 9F, which a terminal may take for CSI and its kin.
    const bool c1 = length == 2 && b == 0xC2 && static_cast<std::uint8_t>(bytes[i + 1]) <= 0x9F;
    if (length == 0 || c1) {
      const std::size_t n = length == 0 ? 1 : length;
      for (std::size_t k = 0; k < n; ++k) AppendEscaped(out, static_cast<std::uint8_t>(bytes[i + k]));
      i += n;
      continue;
    }
    out.append(bytes.substr(i, length));
    i += length;
  }
  return out;
}
