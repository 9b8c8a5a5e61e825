// Archives for the tests, written by our own writer (WritePk3), and the one fault the tests make
// in a member that the index opens fine: data that no longer matches its CRC.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "files/Pk3Writer.h"

// Little-endian fields of the archive's records: n bytes at at.
inline std::uint32_t ReadLE(const std::vector<std::uint8_t>& b, std::size_t at, int n) {
  std::uint32_t v = 0;
  for (int i = n - 1; i >= 0; --i) v = (v << 8) | b[at + static_cast<std::size_t>(i)];
  return v;
}

inline void WriteLE(std::vector<std::uint8_t>& b, std::size_t at, int n, std::uint32_t v) {
  for (int i = 0; i < n; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Where one member's fields lie in a zip written by our writer: the local header and the
// central directory record, found by their signatures and the member's name.
struct TMemberHeaders {
  std::size_t Local = 0;    // offset of "PK\3\4"
  std::size_t Central = 0;  // offset of "PK\1\2"
  std::size_t Data = 0;     // first byte of the member's stored data
};

// Finds the headers of the member called name into h; false when they are not both there.
inline bool FindMemberHeaders(const std::vector<std::uint8_t>& b, const std::string& name, TMemberHeaders& h) {
  bool local = false, central = false;
  for (std::size_t i = 0; i + 46 <= b.size(); ++i) {
    if (b[i] != 'P' || b[i + 1] != 'K') continue;
    if (b[i + 2] == 3 && b[i + 3] == 4) {
      const std::size_t len = ReadLE(b, i + 26, 2), extra = ReadLE(b, i + 28, 2);
      if (i + 30 + len <= b.size() && std::string(b.begin() + i + 30, b.begin() + i + 30 + len) == name) {
        h.Local = i;
        h.Data = i + 30 + len + extra;
        local = true;
      }
    } else if (b[i + 2] == 1 && b[i + 3] == 2) {
      const std::size_t len = ReadLE(b, i + 28, 2);
      if (i + 46 + len <= b.size() && std::string(b.begin() + i + 46, b.begin() + i + 46 + len) == name) {
        h.Central = i;
        central = true;
      }
    }
  }
  return local && central;
}

// A stored (uncompressed) member: its bytes lie in the archive as given, so a test can find them.
inline TPk3WriteMember StoredMember(const std::string& name, const std::vector<std::uint8_t>& bytes) {
  return {name, bytes, TPk3Method::Store, ""};
}
inline TPk3WriteMember StoredMember(const std::string& name, const std::string& text) {
  return StoredMember(name, Pk3Bytes(text));
}

// A deflated member: what an archive of the game holds, a small member for text that repeats.
inline TPk3WriteMember DeflatedMember(const std::string& name, const std::vector<std::uint8_t>& bytes) {
  return {name, bytes, TPk3Method::Deflate, ""};
}
inline TPk3WriteMember DeflatedMember(const std::string& name, const std::string& text) {
  return DeflatedMember(name, Pk3Bytes(text));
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

// archive (one our writer made, without ZIP64 records) with names added to its central
// directory, each a copy of member's record under another name: the same local header, data,
// sizes and CRC. One member's data then stands under many names, as a hostile archive does it.
// Returns an empty vector when member is not there.
inline std::vector<std::uint8_t> WithMoreNames(const std::vector<std::uint8_t>& archive, const std::string& member,
                                               const std::vector<std::string>& names) {
  auto le = [&archive](std::size_t at, int n) { return ReadLE(archive, at, n); };
  std::size_t end = archive.size() < 22 ? archive.size() : archive.size() - 22;
  while (end > 0 && !(archive[end] == 'P' && archive[end + 1] == 'K' && archive[end + 2] == 5 && archive[end + 3] == 6))
    --end;
  if (end == 0) return {};
  const std::size_t directory = le(end + 16, 4), directorySize = le(end + 12, 4);
  std::vector<std::uint8_t> record;
  for (std::size_t at = directory; at + 46 <= directory + directorySize;) {
    const std::size_t name = le(at + 28, 2), length = 46 + name + le(at + 30, 2) + le(at + 32, 2);
    if (std::string(archive.begin() + static_cast<std::ptrdiff_t>(at + 46),
                     archive.begin() + static_cast<std::ptrdiff_t>(at + 46 + name)) == member) {
      record.assign(archive.begin() + static_cast<std::ptrdiff_t>(at),
                    archive.begin() + static_cast<std::ptrdiff_t>(at + 46 + name));  // no extra fields, no comment
      break;
    }
    at += length;
  }
  if (record.empty()) return {};
  std::vector<std::uint8_t> out(archive.begin(), archive.begin() + static_cast<std::ptrdiff_t>(directory + directorySize));
  for (const std::string& n : names) {
    std::vector<std::uint8_t> copy(record.begin(), record.begin() + 46);
    WriteLE(copy, 28, 2, static_cast<std::uint32_t>(n.size()));
    WriteLE(copy, 30, 2, 0);
    WriteLE(copy, 32, 2, 0);
    copy.insert(copy.end(), n.begin(), n.end());
    out.insert(out.end(), copy.begin(), copy.end());
  }
  const std::size_t added = out.size() - (directory + directorySize);
  const std::size_t tail = out.size();
  out.insert(out.end(), archive.begin() + static_cast<std::ptrdiff_t>(end), archive.end());
  const std::uint32_t count = le(end + 10, 2) + static_cast<std::uint32_t>(names.size());
  WriteLE(out, tail + 8, 2, count);
  WriteLE(out, tail + 10, 2, count);
  WriteLE(out, tail + 12, 4, static_cast<std::uint32_t>(directorySize + added));
  return out;
}

// archive (one our writer made, without ZIP64 records) with the CRC-32 of member changed in its
// directory record and its local header alike: the member opens and inflates whole, and its
// read then fails the CRC check. Returns an empty vector when member is not there.
inline std::vector<std::uint8_t> WithWrongCrc(std::vector<std::uint8_t> archive, const std::string& member) {
  TMemberHeaders h;
  if (!FindMemberHeaders(archive, member, h)) return {};
  archive[h.Central + 16] ^= 0x5A;
  archive[h.Local + 14] ^= 0x5A;
  return archive;
}
