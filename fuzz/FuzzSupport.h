// What every fuzz target shares: a quiet message hook and a file that holds the current input,
// for the readers that take a path rather than bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Replaces the message hook with one that drops every message, so that a reader's message
// boxes (a bad header, an unknown shader word) do not flood the fuzzer's output.
void SilenceMessages();

// A file that holds one input at a time. It is an anonymous in-memory file (memfd) named by
// its /proc/self/fd path, so nothing is left on disk when the process dies; where memfd is
// missing, a file in the temporary folder removed at exit.
class TInputFile {
 public:
  explicit TInputFile(const std::string& tag);
  ~TInputFile();
  TInputFile(const TInputFile&) = delete;
  TInputFile& operator=(const TInputFile&) = delete;

  // Replaces the file's contents with the size bytes at data; aborts when it cannot, since a
  // fuzzer that silently reads stale bytes would be worthless.
  void Write(const std::uint8_t* data, std::size_t size);
  // The path a reader opens.
  const std::string& Path() const { return FilePath; }

 private:
  int Fd = -1;
  bool Unlink = false;
  std::string FilePath;
};

// Aborts with a message when cond is false: a broken invariant of a reader's result is a
// finding just like a crash.
void FuzzCheck(bool cond, const char* what);
