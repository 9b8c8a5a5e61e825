#include "files/Pk3Archive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// A short reason for an archive that libzip cannot open, in the words a player understands.
std::string OpenFailureReason(zip_error_t& error) {
  switch (zip_error_code_zip(&error)) {
    case ZIP_ER_NOZIP: return "not a zip archive";
    case ZIP_ER_INCONS: return "inconsistent archive";
    case ZIP_ER_MULTIDISK: return "split over several files";
    case ZIP_ER_MEMORY: return "out of memory";
    case ZIP_ER_READ: return "read error";
    case ZIP_ER_SEEK: return "seek error";
    case ZIP_ER_EOF: return "truncated archive";
    default: return zip_error_strerror(&error);
  }
}

// libzip tries every end-of-central-directory record it finds in the last 64 KiB of an
// archive and reads the whole directory for each one, checking them against each other: a
// hostile archive with thousands of such records (each 22 bytes) takes minutes to open. One is
// normal; a second can stand in a comment or in the data of a last member that is itself a
// zip. Past that the archive is refused, so opening stays in proportion to its size.
constexpr std::size_t kEndRecordSearch = 65535 + 22;
constexpr int kMaxEndRecords = 2;

// True when the last bytes of an archive, tail, hold more end records than kMaxEndRecords.
bool TooManyEndRecords(const std::uint8_t* tail, std::size_t size, std::string& reason) {
  int count = 0;
  for (std::size_t i = 0; i + 4 <= size; ++i)
    if (tail[i] == 'P' && tail[i + 1] == 'K' && tail[i + 2] == 5 && tail[i + 3] == 6 && ++count > kMaxEndRecords) {
      reason = "inconsistent archive (more than " + std::to_string(kMaxEndRecords) + " end records)";
      return true;
    }
  return false;
}

// Opens an archive from source, which is freed on failure and owned by the archive otherwise.
zip_t* OpenSource(zip_source_t* source, std::string& reason) {
  zip_error_t error;
  zip_error_init(&error);
  // No ZIP_CHECKCONS: it reads every local header at start-up (a seek per member) and refuses
  // archives with duplicate names, which the first-entry rule handles; a member whose local
  // header disagrees fails when it is read.
  zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
  if (archive == nullptr) {
    reason = OpenFailureReason(error);
    zip_source_free(source);
  }
  zip_error_fini(&error);
  return archive;
}

// The text of the last error of archive.
std::string LastError(zip_t* archive) { return zip_error_strerror(zip_get_error(archive)); }

}  // namespace

TPk3Archive::TPk3Archive(zip_t* archive, std::vector<std::uint8_t> bytes) : Zip(archive), Bytes(std::move(bytes)) {
  const zip_int64_t n = zip_get_num_entries(Zip, 0);
  Count = n > 0 ? static_cast<std::uint64_t>(n) : 0;
}

TPk3Archive::~TPk3Archive() {
  // Read-only: discard, never close, so that libzip has no reason to write anything.
  zip_discard(Zip);
}

std::unique_ptr<TPk3Archive> TPk3Archive::OpenFile(const std::string& path, std::string& reason) {
  // O_NONBLOCK so that a pipe named like an archive never waits for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    reason = std::string("cannot open: ") + std::strerror(errno);
    return nullptr;
  }
  struct stat st{};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    reason = "not a regular file";
    return nullptr;
  }
  // libzip takes an empty file for an empty archive; for a game it is a broken download.
  if (st.st_size == 0) {
    ::close(fd);
    reason = "empty file";
    return nullptr;
  }
  std::vector<std::uint8_t> tail(static_cast<std::size_t>(std::min<off_t>(st.st_size, kEndRecordSearch)));
  const ssize_t got = ::pread(fd, tail.data(), tail.size(), st.st_size - static_cast<off_t>(tail.size()));
  if (got < 0 || TooManyEndRecords(tail.data(), static_cast<std::size_t>(got), reason)) {
    if (got < 0) reason = "read error";
    ::close(fd);
    return nullptr;
  }
  FILE* file = ::fdopen(fd, "rb");
  if (file == nullptr) {
    reason = std::string("cannot open: ") + std::strerror(errno);
    ::close(fd);
    return nullptr;
  }
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_filep_create(file, 0, -1, &error);
  if (source == nullptr) {
    reason = OpenFailureReason(error);
    zip_error_fini(&error);
    std::fclose(file);
    return nullptr;
  }
  zip_error_fini(&error);
  zip_t* archive = OpenSource(source, reason);
  if (archive == nullptr) return nullptr;
  return std::unique_ptr<TPk3Archive>(new TPk3Archive(archive, {}));
}

std::unique_ptr<TPk3Archive> TPk3Archive::OpenBytes(std::vector<std::uint8_t> bytes, std::string& reason) {
  if (bytes.empty()) {
    reason = "empty file";
    return nullptr;
  }
  const std::size_t tail = std::min(bytes.size(), kEndRecordSearch);
  if (TooManyEndRecords(bytes.data() + bytes.size() - tail, tail, reason)) return nullptr;
  zip_error_t error;
  zip_error_init(&error);
  // The buffer is not copied: bytes move into the object, whose heap block stays where it is.
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  if (source == nullptr) {
    reason = OpenFailureReason(error);
    zip_error_fini(&error);
    return nullptr;
  }
  zip_error_fini(&error);
  zip_t* archive = OpenSource(source, reason);
  if (archive == nullptr) return nullptr;
  return std::unique_ptr<TPk3Archive>(new TPk3Archive(archive, std::move(bytes)));
}

bool TPk3Archive::Member(std::uint64_t index, TPk3Member& out) const {
  zip_stat_t st;
  zip_stat_init(&st);
  // Raw names: game paths are byte strings, compared as the game compares them.
  if (zip_stat_index(Zip, index, ZIP_FL_ENC_RAW, &st) != 0) return false;
  if (!(st.valid & ZIP_STAT_NAME) || !(st.valid & ZIP_STAT_SIZE) || st.name == nullptr) return false;
  out.Name = std::string_view(st.name);
  out.Size = st.size;
  return true;
}

bool TPk3Archive::ReadMember(std::uint64_t index, std::vector<std::uint8_t>& out, std::string& reason) const {
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat_index(Zip, index, ZIP_FL_ENC_RAW, &st) != 0) {
    reason = LastError(Zip);
    return false;
  }
  if (!(st.valid & ZIP_STAT_SIZE)) {
    reason = "no size recorded";
    return false;
  }
  if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE) {
    reason = "encrypted";
    return false;
  }
  // The game itself reads stored and deflated members only; other methods stay unread.
  if (!(st.valid & ZIP_STAT_COMP_METHOD) || (st.comp_method != ZIP_CM_STORE && st.comp_method != ZIP_CM_DEFLATE)) {
    reason = "unsupported compression method " + std::to_string(st.comp_method);
    return false;
  }
  if (st.size > kMaxGameFileBytes) {
    reason = "declares " + std::to_string(st.size) + " bytes, more than the " +
             std::to_string(kMaxGameFileBytes >> 20) + " MiB a game file may hold";
    return false;
  }
  zip_file_t* file = zip_fopen_index(Zip, index, 0);
  if (file == nullptr) {
    reason = LastError(Zip);
    return false;
  }
  const std::uint64_t size = st.size;
  std::vector<std::uint8_t> data;
  std::uint64_t got = 0;
  bool ok = true;
  while (got < size) {
    // Grow with what really arrives: a size field alone never buys a large block.
    if (data.size() == got) data.resize(static_cast<std::size_t>(std::min<std::uint64_t>(size, std::max<std::uint64_t>(got * 2, 1 << 16))));
    const zip_int64_t n = zip_fread(file, data.data() + got, data.size() - got);
    if (n < 0) {
      reason = zip_error_strerror(zip_file_get_error(file));
      ok = false;
      break;
    }
    if (n == 0) {
      reason = "data ends after " + std::to_string(got) + " of " + std::to_string(size) + " bytes";
      ok = false;
      break;
    }
    got += static_cast<std::uint64_t>(n);
  }
  if (ok) {
    // One more read reaches the end of the data, where libzip compares the CRC and the size.
    std::uint8_t probe = 0;
    const zip_int64_t n = zip_fread(file, &probe, 1);
    if (n < 0) {
      reason = zip_error_strerror(zip_file_get_error(file));
      ok = false;
    } else if (n > 0) {
      reason = "more data than the " + std::to_string(size) + " bytes it declares";
      ok = false;
    }
  }
  zip_fclose(file);
  if (!ok) return false;
  data.resize(static_cast<std::size_t>(got));
  out.swap(data);
  return true;
}
