// Reading one of the small text files beside the models (skins, character files, animation
// groups, weapon configs) with a cap on its size that is checked before anything is read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TGameFileIndex;

// Reads the file at locator into out, replacing it: through files when files is given and made
// that locator (its declared size checked against maxBytes before the member is read), else the
// regular file at that native path (ReadFileBytes with maxBytes). Returns false, with out empty
// and error saying why, when the file cannot be read or is larger than maxBytes; kind names the
// file in that message ("skin" gives "LOCATOR: the skin file is larger than the 1 MiB a skin may
// hold"). Safe on untrusted archives and any path.
bool ReadBoundedFile(const TGameFileIndex* files, const std::string& locator, std::size_t maxBytes,
                     std::string_view kind, std::vector<std::uint8_t>& out, std::string& error);

// Reads the file at locator as ReadBoundedFile does and hands its text to parse, a callable
// bool(std::string_view text, std::string* why). Returns what parse returns; when the read fails
// error says why, and when parse refuses the text error is "LOCATOR: why".
template <class TParse>
bool ReadBoundedText(const TGameFileIndex* files, const std::string& locator, std::size_t maxBytes, std::string_view kind,
                     std::string& error, TParse&& parse) {
  std::vector<std::uint8_t> bytes;
  if (!ReadBoundedFile(files, locator, maxBytes, kind, bytes, error)) return false;
  std::string why;
  if (parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), &why)) return true;
  error = locator + ": " + why;
  return false;
}

// The text of "the KIND file is larger than the N MiB a KIND may hold" for a cap of maxBytes.
std::string TooLargeText(std::string_view kind, std::size_t maxBytes);
