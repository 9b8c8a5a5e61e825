// Reading a whole file into memory, and writing one, at the system boundary.
#pragma once

#include <cstddef>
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
  // The one message of every such refusal: "File too large \"NAME\": N bytes, more than MAX".
  EFileTooLarge(const std::string& name, std::uint64_t bytes, std::uint64_t maxBytes);
};

// Reads the regular file at path (a native path) into out.
// Throws EInOutError naming the file when it cannot be opened, is not a regular file
// (a folder, a device or a pipe is refused rather than read or waited on) or a read fails;
// throws EFileTooLarge when it is larger than maxBytes when opened (refused unread: nothing is
// allocated for it).
// Safe on any path: the read is bounded by the size the file has when opened. With prefix, only
// the file's first prefix bytes are read (its size still checked against maxBytes).
void ReadFileBytes(const std::string& path, std::vector<std::uint8_t>& out,
                   std::uint64_t maxBytes = UINT64_MAX, std::uint64_t prefix = UINT64_MAX);

// An output file written whole or not at all: the bytes go to a new temporary file beside path
// (same folder, so that the rename cannot cross file systems), and Commit renames it over path
// only when every write, the flush to disk and the close have succeeded. Until then a file at
// path is left as it was; an object destroyed without a successful Commit removes its
// temporary file, so a failed or abandoned write leaves nothing behind (a killed process may
// leave a ".NAME.tmp-PID-N" file beside the output, never a half-written output).
class TAtomicFileWriter {
 public:
  TAtomicFileWriter() = default;
  TAtomicFileWriter(const TAtomicFileWriter&) = delete;
  TAtomicFileWriter& operator=(const TAtomicFileWriter&) = delete;
  ~TAtomicFileWriter();

  // Creates the temporary file for path (a native path). Returns false, with Error() saying
  // why, when the folder cannot take a new file.
  bool Open(const std::string& path);
  // Appends bytes; false (and every later call false) when a write fails: disk full, quota,
  // file-size limit. Safe to call with bytes 0.
  bool Write(const void* data, std::size_t bytes);
  // Closes and renames the temporary file over the output. Returns false, with the
  // temporary file removed and Error() set, when an earlier write failed or one of these steps
  // fails.
  bool Commit();
  // What went wrong, naming the output; "" while nothing has.
  const std::string& Error() const { return Why; }
  // The bytes written so far.
  std::uint64_t Written() const { return Count; }

 private:
  bool Fail(const std::string& what, int err);
  void Discard();

  std::string Target;
  std::string Temporary;
  int Fd = -1;
  std::uint64_t Count = 0;
  std::string Why;
};

// Writes bytes to path (a native path) through TAtomicFileWriter, replacing any file there only
// when the whole write succeeded. Returns false when the file cannot be written completely
// (*error, when given, says why); never throws for an I/O failure.
bool SaveBytes(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string* error = nullptr);
