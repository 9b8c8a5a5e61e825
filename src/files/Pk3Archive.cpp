#include "files/Pk3Archive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

#include "engine/BinaryReader.h"

namespace {

// Record sizes and signatures of the zip format (APPNOTE 4.3).
constexpr std::size_t kEndRecordBytes = 22;
constexpr std::size_t kZip64LocatorBytes = 20;
constexpr std::size_t kZip64EndRecordBytes = 56;
constexpr std::size_t kCentralHeaderBytes = 46;
constexpr std::size_t kLocalHeaderBytes = 30;
constexpr std::uint32_t kEndSignature = 0x06054b50;          // "PK\5\6"
constexpr std::uint32_t kZip64LocatorSignature = 0x07064b50;  // "PK\6\7"
constexpr std::uint32_t kZip64EndSignature = 0x06064b50;      // "PK\6\6"
constexpr std::uint32_t kCentralSignature = 0x02014b50;      // "PK\1\2"
constexpr std::uint32_t kLocalSignature = 0x04034b50;        // "PK\3\4"
constexpr std::uint16_t kZip64ExtraId = 0x0001;
constexpr std::uint16_t kEncryptedFlag = 0x0001;
constexpr std::uint16_t kMethodStore = 0;
constexpr std::uint16_t kMethodDeflate = 8;

// The end record lies in the last 64 KiB and 22 bytes: its comment holds at most 65 535 bytes.
constexpr std::size_t kEndRecordSearch = 65535 + kEndRecordBytes;
// More end records than a sound archive has (one, and one more in a comment or in a last member
// that is itself a zip) mark a forged one.
constexpr int kMaxEndRecords = 2;
// Deflated data is read in pieces of this size.
constexpr std::size_t kReadPiece = 1 << 16;
// Deflate makes at most this many bytes of one byte of compressed data: 258 bytes from a length
// and a distance of a 1-bit code each.
constexpr std::uint64_t kMaxDeflateRatio = 1032;

const char* const kInconsistent = "inconsistent archive";

// The reasons a member's data does not match its declared size: it ends after got bytes, or it
// runs on past them.
std::string DataEndsEarly(std::uint64_t got, std::uint64_t declared) {
  return "data ends after " + std::to_string(got) + " of " + std::to_string(declared) + " bytes";
}
std::string MoreDataThanDeclared(std::uint64_t declared) {
  return "more data than the " + std::to_string(declared) + " bytes it declares";
}

std::uint64_t U64(const TBinaryReader& r, std::size_t off) {
  return std::uint64_t{r.U32(off)} | (std::uint64_t{r.U32(off + 4)} << 32);
}

// True when the last bytes of an archive, tail, hold more end records than kMaxEndRecords.
bool TooManyEndRecords(const TBinaryReader& tail, std::string& reason) {
  int count = 0;
  for (std::size_t i = 0; i + 4 <= tail.Size; ++i)
    if (tail.U32(i) == kEndSignature && ++count > kMaxEndRecords) {
      reason = std::string(kInconsistent) + " (more than " + std::to_string(kMaxEndRecords) + " end records)";
      return true;
    }
  return false;
}

// Reads the values of a ZIP64 extra field (id 1) that stand for the fields marked as too large
// (all bits set) in the central header, in the order the format gives them. False when a
// marked value is missing.
bool ReadZip64Extra(const TBinaryReader& extra, std::uint64_t& size, std::uint64_t& compressed,
                    std::uint64_t& local) {
  std::uint64_t* wanted[3] = {size == UINT32_MAX ? &size : nullptr, compressed == UINT32_MAX ? &compressed : nullptr,
                              local == UINT32_MAX ? &local : nullptr};
  if (!wanted[0] && !wanted[1] && !wanted[2]) return true;
  for (std::size_t at = 0; extra.SpanFits(at, 1, 4);) {
    const std::uint16_t id = extra.U16(at), length = extra.U16(at + 2);
    at += 4;
    if (!extra.SpanFits(at, length, 1)) return false;
    if (id == kZip64ExtraId) {
      std::size_t value = at;
      for (std::uint64_t* w : wanted) {
        if (w == nullptr) continue;
        if (value + 8 > at + length) return false;
        *w = U64(extra, value);
        value += 8;
      }
      return true;
    }
    at += length;
  }
  return false;
}

}  // namespace

TPk3Archive::TPk3Archive(int fd, std::vector<std::uint8_t> bytes, std::uint64_t size)
    : Fd(fd), Bytes(std::move(bytes)), FileSize(size) {}

TPk3Archive::~TPk3Archive() {
  if (Fd >= 0) ::close(Fd);
}

std::unique_ptr<TPk3Archive> TPk3Archive::OpenFile(const std::string& path, std::string& reason,
                                                   const TPk3DirectoryLimit& limit) {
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
  // An empty file is no archive, even an empty one: for a game it is a broken download.
  if (st.st_size <= 0) {
    ::close(fd);
    reason = "empty file";
    return nullptr;
  }
  std::unique_ptr<TPk3Archive> archive(new TPk3Archive(fd, {}, static_cast<std::uint64_t>(st.st_size)));
  if (!archive->ReadDirectory(reason, limit)) return nullptr;
  return archive;
}

std::unique_ptr<TPk3Archive> TPk3Archive::OpenBytes(std::vector<std::uint8_t> bytes, std::string& reason,
                                                    const TPk3DirectoryLimit& limit) {
  if (bytes.empty()) {
    reason = "empty file";
    return nullptr;
  }
  const std::uint64_t size = bytes.size();
  std::unique_ptr<TPk3Archive> archive(new TPk3Archive(-1, std::move(bytes), size));
  if (!archive->ReadDirectory(reason, limit)) return nullptr;
  return archive;
}

bool TPk3Archive::ReadAt(std::uint64_t offset, std::uint8_t* out, std::size_t size) const {
  if (offset > FileSize || size > FileSize - offset) return false;
  if (size == 0) return true;  // an empty member: no buffer to copy into
  if (Fd < 0) {
    std::memcpy(out, Bytes.data() + offset, size);
  } else {
    for (std::size_t done = 0; done < size;) {
      const ssize_t n = ::pread(Fd, out + done, size - done, static_cast<off_t>(offset + done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;  // an error, or a file that shrank since it was opened
      done += static_cast<std::size_t>(n);
    }
  }
  Read += size;
  return true;
}

bool TPk3Archive::ReadDirectory(std::string& reason, const TPk3DirectoryLimit& limit) {
  // The end record: the last one in the tail whose comment fits before the end of the file.
  std::vector<std::uint8_t> tailBytes(static_cast<std::size_t>(std::min<std::uint64_t>(FileSize, kEndRecordSearch)));
  const std::uint64_t tailStart = FileSize - tailBytes.size();
  if (!ReadAt(tailStart, tailBytes.data(), tailBytes.size())) {
    reason = "read error";
    return false;
  }
  const TBinaryReader tail{tailBytes.data(), tailBytes.size()};
  if (TooManyEndRecords(tail, reason)) return false;
  std::size_t end = SIZE_MAX;
  for (std::size_t i = tail.Size >= kEndRecordBytes ? tail.Size - kEndRecordBytes + 1 : 0; i-- > 0;)
    if (tail.U32(i) == kEndSignature && i + kEndRecordBytes + tail.U16(i + 20) <= tail.Size) {
      end = i;
      break;
    }
  if (end == SIZE_MAX) {
    reason = "not a zip archive";
    return false;
  }
  std::uint64_t entries = tail.U16(end + 10), directorySize = tail.U32(end + 12), directoryStart = tail.U32(end + 16);
  std::uint64_t directoryLimit = tailStart + end;  // the directory ends before the end records
  bool split = tail.U16(end + 4) != 0 || tail.U16(end + 6) != 0 || tail.U16(end + 8) != entries;

  // A ZIP64 locator just before the end record points at the ZIP64 end record, whose numbers
  // take the place of the 16- and 32-bit ones (libzip writes them for more than 65 535 members).
  if (directoryLimit >= kZip64LocatorBytes) {
    std::uint8_t locatorBytes[kZip64LocatorBytes];
    if (!ReadAt(directoryLimit - kZip64LocatorBytes, locatorBytes, sizeof locatorBytes)) {
      reason = "read error";
      return false;
    }
    const TBinaryReader locator{locatorBytes, sizeof locatorBytes};
    if (locator.U32(0) == kZip64LocatorSignature) {
      const std::uint64_t at = U64(locator, 8);
      std::uint8_t recordBytes[kZip64EndRecordBytes];
      if (at > directoryLimit - kZip64LocatorBytes ||
          directoryLimit - kZip64LocatorBytes - at < kZip64EndRecordBytes ||
          !ReadAt(at, recordBytes, sizeof recordBytes)) {
        reason = kInconsistent;
        return false;
      }
      const TBinaryReader record{recordBytes, sizeof recordBytes};
      if (record.U32(0) != kZip64EndSignature) {
        reason = kInconsistent;
        return false;
      }
      split = locator.U32(4) != 0 || locator.U32(16) > 1 || record.U32(16) != 0 || record.U32(20) != 0 ||
              U64(record, 24) != U64(record, 32);
      entries = U64(record, 32);
      directorySize = U64(record, 40);
      directoryStart = U64(record, 48);
      directoryLimit = at;
    }
  }
  if (split) {
    reason = "split over several files";
    return false;
  }
  if (directorySize > directoryLimit || directoryStart > directoryLimit - directorySize ||
      entries > directorySize / kCentralHeaderBytes) {
    reason = kInconsistent;
    return false;
  }
  const std::uint64_t maxMembers = std::min(limit.Members, kMaxArchiveMembers);
  const std::uint64_t maxDirectory = std::min(limit.DirectoryBytes, kMaxCentralDirectoryBytes);
  const std::string together = limit.Shared ? " with the archives before it (the game's archives may list " +
                                                  std::to_string(kMaxArchiveMembers) + " members in " +
                                                  std::to_string(kMaxCentralDirectoryBytes >> 20) + " MiB of directory together)"
                                            : "";
  if (entries > maxMembers) {
    reason = "more than " + std::to_string(kMaxArchiveMembers) + " members" + together;
    return false;
  }
  if (directorySize > maxDirectory) {
    reason = "a central directory of more than " + std::to_string(kMaxCentralDirectoryBytes >> 20) + " MiB" + together;
    return false;
  }
  Directory.resize(static_cast<std::size_t>(directorySize));
  if (!ReadAt(directoryStart, Directory.data(), Directory.size())) {
    reason = "read error";
    return false;
  }

  const TBinaryReader dir{Directory.data(), Directory.size()};
  Entries.reserve(static_cast<std::size_t>(entries));
  std::size_t at = 0;
  for (std::uint64_t i = 0; i < entries; ++i) {
    if (!dir.SpanFits(at, 1, kCentralHeaderBytes) || dir.U32(at) != kCentralSignature) {
      reason = kInconsistent;
      return false;
    }
    const std::size_t nameLength = dir.U16(at + 28), extraLength = dir.U16(at + 30), commentLength = dir.U16(at + 32);
    const std::size_t name = at + kCentralHeaderBytes;
    if (!dir.SpanFits(name, std::uint64_t{nameLength} + extraLength + commentLength, 1)) {
      reason = kInconsistent;
      return false;
    }
    TEntry e;
    e.Flags = dir.U16(at + 8);
    e.Method = dir.U16(at + 10);
    e.Crc = dir.U32(at + 16);
    e.CompressedSize = dir.U32(at + 20);
    e.Size = dir.U32(at + 24);
    e.LocalHeader = dir.U32(at + 42);
    const TBinaryReader extra{Directory.data() + name + nameLength, extraLength};
    if (!ReadZip64Extra(extra, e.Size, e.CompressedSize, e.LocalHeader)) {
      reason = kInconsistent;
      return false;
    }
    // A name is a C string to the game: it ends at its first NUL.
    const void* nul = std::memchr(Directory.data() + name, 0, nameLength);
    e.NameStart = static_cast<std::uint32_t>(name);  // below kMaxCentralDirectoryBytes
    e.NameLength = static_cast<std::uint32_t>(nul ? static_cast<const std::uint8_t*>(nul) - (Directory.data() + name) : nameLength);
    Entries.push_back(e);
    at = name + nameLength + extraLength + commentLength;
  }
  return true;
}

bool TPk3Archive::Member(std::uint64_t index, TPk3Member& out) const {
  if (index >= Entries.size()) return false;
  const TEntry& e = Entries[static_cast<std::size_t>(index)];
  out.Name = std::string_view(reinterpret_cast<const char*>(Directory.data()) + e.NameStart, e.NameLength);
  out.Size = e.Size;
  out.Stored = e.CompressedSize;
  out.Data = e.LocalHeader;
  return true;
}

bool TPk3Archive::Inflate(const TEntry& e, std::uint64_t offset, std::vector<std::uint8_t>& out,
                          std::string& reason, std::uint64_t want) const {
  want = std::min(want, e.Size);
  if (e.Size == 0 && e.CompressedSize == 0) return true;  // an empty file some writers mark deflated
  z_stream z{};
  if (inflateInit2(&z, -MAX_WBITS) != Z_OK) {  // raw deflate data, no zlib header
    reason = "out of memory";
    return false;
  }
  std::vector<std::uint8_t> piece;
  std::uint64_t left = std::min(e.CompressedSize, FileSize - offset);  // the data ends with the archive
  // The declared bytes get their block at once, so that they are never copied to a larger one as
  // they come (growing it by doubling held up to twice the member); but no more than the
  // compressed bytes there can fill: a size field alone never buys a large block.
  out.reserve(static_cast<std::size_t>(left > want / kMaxDeflateRatio ? want : left * kMaxDeflateRatio));
  std::uint64_t got = 0;
  std::uint8_t probe = 0;
  int status = Z_OK;
  bool ok = true;
  while (status != Z_STREAM_END && !(want < e.Size && got >= want)) {
    if (z.avail_in == 0) {
      if (left == 0) {
        reason = got < e.Size ? DataEndsEarly(got, e.Size) : std::string("compressed data ends unfinished");
        ok = false;
        break;
      }
      const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(left, kReadPiece));
      piece.resize(n);
      if (!ReadAt(offset, piece.data(), n)) {
        reason = "read error";
        ok = false;
        break;
      }
      offset += n;
      left -= n;
      z.next_in = piece.data();
      z.avail_in = static_cast<uInt>(n);
    }
    // Room to write into grows with what really arrives, within the block. Once the declared
    // bytes are all there, one byte more would be data beyond them.
    if (got == out.size() && got < want)
      out.resize(static_cast<std::size_t>(std::min<std::uint64_t>(want, std::max<std::uint64_t>(got * 2, kReadPiece))));
    const bool full = got == e.Size;
    z.next_out = full ? &probe : out.data() + got;
    z.avail_out = full ? 1 : static_cast<uInt>(std::min<std::uint64_t>(out.size() - got, UINT_MAX));
    const uInt room = z.avail_out;
    status = inflate(&z, Z_NO_FLUSH);
    if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) {
      reason = status == Z_MEM_ERROR ? std::string("out of memory")
                                     : std::string("compression error") + (z.msg ? std::string(" (") + z.msg + ")" : "");
      ok = false;
      break;
    }
    if (full && z.avail_out == 0) {
      reason = MoreDataThanDeclared(e.Size);
      ok = false;
      break;
    }
    if (!full) got += room - z.avail_out;
  }
  inflateEnd(&z);
  if (ok && got < want) {
    reason = DataEndsEarly(got, e.Size);
    ok = false;
  }
  out.resize(static_cast<std::size_t>(got));
  return ok;
}

bool TPk3Archive::ReadMember(std::uint64_t index, std::vector<std::uint8_t>& out, std::string& reason,
                             std::uint64_t prefix) const {
  if (index >= Entries.size()) {
    reason = "no such member";
    return false;
  }
  const TEntry& e = Entries[static_cast<std::size_t>(index)];
  if (e.Flags & kEncryptedFlag) {
    reason = "encrypted";
    return false;
  }
  // The game itself reads stored and deflated members only; other methods stay unread.
  if (e.Method != kMethodStore && e.Method != kMethodDeflate) {
    reason = "unsupported compression method " + std::to_string(e.Method);
    return false;
  }
  if (e.Size > kMaxGameFileBytes) {
    reason = "declares " + std::to_string(e.Size) + " bytes, more than the " +
             std::to_string(kMaxGameFileBytes >> 20) + " MiB a game file may hold";
    return false;
  }
  // The local header repeats what the directory says; only its name and extra lengths are
  // taken, to find the data, as the directory is the record that counts.
  std::uint8_t localBytes[kLocalHeaderBytes];
  if (!ReadAt(e.LocalHeader, localBytes, sizeof localBytes)) {
    reason = "no local header";
    return false;
  }
  const TBinaryReader local{localBytes, sizeof localBytes};
  if (local.U32(0) != kLocalSignature) {
    reason = "no local header";
    return false;
  }
  const std::uint64_t data = e.LocalHeader + kLocalHeaderBytes + local.U16(26) + local.U16(28);
  if (data > FileSize) {
    reason = DataEndsEarly(0, e.Size);
    return false;
  }
  std::vector<std::uint8_t> bytes;
  if (e.Method == kMethodStore) {
    if (e.CompressedSize > e.Size) {
      reason = MoreDataThanDeclared(e.Size);
      return false;
    }
    const std::uint64_t there = std::min(e.CompressedSize, FileSize - data);
    if (there < e.Size) {
      reason = DataEndsEarly(there, e.Size);
      return false;
    }
    // Every one of these bytes is in the archive: the block is no larger than what is there.
    bytes.resize(static_cast<std::size_t>(std::min(e.Size, prefix)));
    if (!ReadAt(data, bytes.data(), bytes.size())) {
      reason = "read error";
      return false;
    }
  } else if (!Inflate(e, data, bytes, reason, prefix)) {
    return false;
  }
  if (prefix < e.Size) {  // a part: its CRC is that of the whole
    out = std::move(bytes);
    return true;
  }
  uLong crc = crc32(0L, Z_NULL, 0);
  for (std::size_t at = 0; at < bytes.size(); at += kReadPiece)
    crc = crc32(crc, bytes.data() + at, static_cast<uInt>(std::min(bytes.size() - at, kReadPiece)));
  if (crc != e.Crc) {
    reason = "CRC error";
    return false;
  }
  out.swap(bytes);
  return true;
}
