// Archives for the tests, written by our own writer (WritePk3), and the one fault the tests make
// in a member that the index opens fine: data that no longer matches its CRC.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "files/Pk3Writer.h"

// A stored (uncompressed) member: its bytes lie in the archive as given, so a test can find them.
inline TPk3WriteMember StoredMember(const std::string& name, const std::vector<std::uint8_t>& bytes) {
  return {name, bytes, TPk3Method::Store, ""};
}
inline TPk3WriteMember StoredMember(const std::string& name, const std::string& text) {
  return StoredMember(name, Pk3Bytes(text));
}

// Flips the last byte of the first place in archive that holds content (a stored member's data,
// given long enough to be unique): reading that member then fails its CRC check. Returns false
// when content is not there.
inline bool CorruptStoredMember(std::vector<std::uint8_t>& archive, const std::vector<std::uint8_t>& content) {
  const auto at = std::search(archive.begin(), archive.end(), content.begin(), content.end());
  if (content.empty() || at == archive.end()) return false;
  *(at + static_cast<std::ptrdiff_t>(content.size() - 1)) ^= 0x5A;
  return true;
}
