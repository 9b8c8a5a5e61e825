// Reading a whole file into memory, and writing one, at the system boundary.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

// An input/output failure that travels to the caller as an exception.
class EInOutError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A file refused unread because it is larger than its reader allows: an EInOutError too, for
// the callers that treat every failure alike.
class EFileTooLarge : public EInOutError {
 public:
  using EInOutError::EInOutError;
};

// Reads the regular file at path (a native path) into out.
// Throws EInOutError naming the file when it cannot be opened, is not a regular file
// (a folder, a device or a pipe is refused rather than read or waited on) or a read fails;
// throws EFileTooLarge when it is larger than maxBytes when opened (refused unread: nothing is
// allocated for it).
// Safe on any path: the read is bounded by the size the file has when opened.
void ReadFileBytes(const std::string& path, std::vector<std::uint8_t>& out,
                   std::uint64_t maxBytes = UINT64_MAX);

// Writes bytes to path (a native path), replacing any file there. Returns false when the file
// cannot be created or written completely; never throws for an I/O failure.
bool SaveBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);
