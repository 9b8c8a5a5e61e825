#include "engine/FileData.h"

#include <cerrno>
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

void ReadFileBytes(const std::string& path, std::vector<std::uint8_t>& out, std::uint64_t maxBytes) {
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
    throw EFileTooLarge("File too large \"" + path + "\": " + std::to_string(st.st_size) + " bytes, more than " +
                      std::to_string(maxBytes));
  }
  // Read at most the size seen at open: a file that grows while it is read cannot make us loop.
  const std::size_t size = static_cast<std::size_t>(st.st_size);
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

bool SaveBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}
