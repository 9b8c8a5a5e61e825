#include "engine/FileData.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
[[noreturn]] void Fail(const std::string& what, const std::string& path, int err) {
  throw EInOutError(what + " \"" + path + "\": " + std::strerror(err));
}
}  // namespace

EFileTooLarge::EFileTooLarge(const std::string& name, std::uint64_t bytes, std::uint64_t maxBytes)
    : EInOutError("File too large \"" + name + "\": " + std::to_string(bytes) + " bytes, more than " +
                  std::to_string(maxBytes)) {}

void ReadFileBytes(const std::string& path, std::vector<std::uint8_t>& out, std::uint64_t maxBytes, std::uint64_t prefix) {
  // O_NONBLOCK so that opening a pipe never waits for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) Fail("Cannot open file", path, errno);
  struct stat st{};
  if (::fstat(fd, &st) != 0) {
    const int err = errno;
    ::close(fd);
    Fail("Cannot read file", path, err);
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    Fail("Not a regular file", path, S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
  }
  if (static_cast<std::uint64_t>(st.st_size) > maxBytes) {
    ::close(fd);
    throw EFileTooLarge(path, static_cast<std::uint64_t>(st.st_size), maxBytes);
  }
  // Read at most the size seen at open: a file that grows while it is read cannot make us loop.
  const std::size_t size = static_cast<std::size_t>(std::min<std::uint64_t>(static_cast<std::uint64_t>(st.st_size), prefix));
  std::vector<std::uint8_t> data(size);
  std::size_t got = 0;
  while (got < size) {
    const ssize_t n = ::read(fd, data.data() + got, size - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      ::close(fd);
      Fail("Cannot read file", path, err);
    }
    if (n == 0) break;  // the file shrank: keep what is there
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  data.resize(got);
  out.swap(data);
}

TAtomicFileWriter::~TAtomicFileWriter() { Discard(); }

void TAtomicFileWriter::Discard() {
  if (Fd >= 0) ::close(Fd);
  Fd = -1;
  if (!Temporary.empty()) ::unlink(Temporary.c_str());
  Temporary.clear();
}

bool TAtomicFileWriter::Fail(const std::string& what, int err) {
  if (Why.empty()) Why = what + " \"" + Target + "\": " + std::strerror(err);
  Discard();
  return false;
}

bool TAtomicFileWriter::Open(const std::string& path) {
  Discard();
  Target = path;
  Count = 0;
  Why.clear();
  // ".NAME.tmp-PID-N" beside the output: hidden, and unique among the writers of this process
  // and of others (O_EXCL makes a clash a retry, never a shared file).
  const std::size_t slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.empty()) return Fail("Cannot create file", EISDIR);
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    const std::string candidate = folder + "." + name + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
    const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      Fd = fd;
      Temporary = candidate;
      return true;
    }
    if (errno != EEXIST) return Fail("Cannot create file", errno);
  }
  return Fail("Cannot create file", EEXIST);
}

bool TAtomicFileWriter::Write(const void* data, std::size_t bytes) {
  if (Fd < 0) return Fail("Cannot write file", Why.empty() ? EBADF : 0);
  const auto* at = static_cast<const std::uint8_t*>(data);
  while (bytes > 0) {
    const ssize_t n = ::write(Fd, at, bytes);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Fail("Cannot write file", errno);
    }
    if (n == 0) return Fail("Cannot write file", ENOSPC);
    at += n;
    bytes -= static_cast<std::size_t>(n);
    Count += static_cast<std::uint64_t>(n);
  }
  return true;
}

bool TAtomicFileWriter::Commit() {
  if (Fd < 0) return Fail("Cannot write file", Why.empty() ? EBADF : 0);
  // No fsync: a killed program cannot leave a part file under the output's name this way, and a
  // flush to disk per output would slow every tool and test that writes many small files.
  const int fd = Fd;
  Fd = -1;
  if (::close(fd) != 0) return Fail("Cannot write file", errno);
  if (::rename(Temporary.c_str(), Target.c_str()) != 0) return Fail("Cannot replace file", errno);
  Temporary.clear();
  return true;
}

bool SaveBytes(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string* error) {
  TAtomicFileWriter file;
  const bool ok = file.Open(path) && file.Write(bytes.data(), bytes.size()) && file.Commit();
  if (!ok && error) *error = file.Error();
  return ok;
}
