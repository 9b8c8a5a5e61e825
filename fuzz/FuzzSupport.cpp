/*
 * Keeps one descriptor open for the object's life, so each Write refills the same file and readers
 * open it by path; failing to create or fill it aborts through FuzzCheck.
 */
#include "FuzzSupport.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/Messages.h"

void SilenceMessages() {
  SetMessageHook([](const std::string&, const std::string&) {});
}

TInputFile::TInputFile(const std::string& tag) {
  Fd = ::memfd_create(("velkor-fuzz-" + tag).c_str(), MFD_CLOEXEC);
  // A memfd has no name on disk, so without a readable /proc path it is closed and a real file
  // used.
  if (Fd >= 0 && ::access(("/proc/self/fd/" + std::to_string(Fd)).c_str(), R_OK) == 0) {
    FilePath = "/proc/self/fd/" + std::to_string(Fd);
    return;
  }
  if (Fd >= 0) ::close(Fd);
  std::error_code ec;
  const auto dir = std::filesystem::temp_directory_path(ec);
  FilePath = ((ec ? std::filesystem::path("/tmp") : dir) /
              ("velkor-fuzz-" + std::to_string(::getpid()) + "-" + tag))
                 .string();
  Fd = ::open(FilePath.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  FuzzCheck(Fd >= 0, "cannot create the input file");
  Unlink = true;
}

TInputFile::~TInputFile() {
  if (Fd >= 0) ::close(Fd);
  if (Unlink) ::unlink(FilePath.c_str());
}

void TInputFile::Write(const std::uint8_t* data, std::size_t size) {
  // Otherwise a shorter input would keep the previous one's tail.
  FuzzCheck(::ftruncate(Fd, 0) == 0, "cannot empty the input file");
  std::size_t done = 0;
  while (done < size) {
    // May write less than asked: 6 of 10 bytes leaves 4 for offset 6.
    const ssize_t n = ::pwrite(Fd, data + done, size - done, static_cast<off_t>(done));
    FuzzCheck(n > 0, "cannot write the input file");
    done += static_cast<std::size_t>(n);
  }
}

void FuzzCheck(bool cond, const char* what) {
  if (cond) return;
  std::fprintf(stderr, "fuzz invariant broken: %s\n", what);
  std::abort();
}
