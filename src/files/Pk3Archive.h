// One .pk3 (zip) archive opened for reading: its central directory read once by our own reader,
// its members read on demand into memory (stored or deflated, through zlib). Nothing is ever
// written or extracted to disk.
//
// The directory is read here rather than by libzip because libzip files every name in a hash of
// its own while it opens an archive, comparing each name with every earlier one of its bucket:
// names made to collide there (60 000 of them) cost seconds at every start. Here opening reads
// the end records and the directory once, in time and memory in proportion to their bytes; the
// file index keys the names itself.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The most bytes one game file may hold, loose or archived (256 MiB): far above any real
// model, script or picture, and a bound on what a hostile size field makes us allocate.
inline constexpr std::uint64_t kMaxGameFileBytes = std::uint64_t{256} << 20;

// The most members one archive may list (real archives: under 30 000) and the most bytes its
// central directory may take (real: under 4 MiB): bounds on what opening a hostile archive
// allocates. An archive beyond either is refused.
inline constexpr std::uint64_t kMaxArchiveMembers = 1000000;
inline constexpr std::uint64_t kMaxCentralDirectoryBytes = std::uint64_t{128} << 20;

// What one opening may take of members and directory bytes: by default one archive's caps; the
// file index hands in what is left of the caps over all of a game's archives together.
struct TPk3DirectoryLimit {
  std::uint64_t Members = kMaxArchiveMembers;
  std::uint64_t DirectoryBytes = kMaxCentralDirectoryBytes;
  bool Shared = false;  // the caps are what is left of the game's, which the reason then says
};

// One member as the central directory describes it.
struct TPk3Member {
  std::string_view Name;    // the raw bytes of the stored name up to its first NUL (not
                            // converted to UTF-8), held by the archive for its life
  std::uint64_t Size = 0;   // the uncompressed size it declares
  std::uint64_t Stored = 0; // the bytes its data takes in the archive (compressed), as declared
  std::uint64_t Data = 0;   // where its local header lies: entries that share it share the data
};

class TPk3Archive {
 public:
  // Opens the archive file at path (a native path) read-only and reads its central directory.
  // Returns nullptr and sets reason to a short text ("not a zip archive", "inconsistent
  // archive", "split over several files", "empty file", "not a regular file", "read error",
  // "more than 1000000 members", ...) when the file cannot be opened or is no readable zip
  // archive; also when its last 64 KiB hold more than two end-of-directory records (one is
  // normal, a second can stand in a comment or in a last member that is itself a zip). A pipe or
  // a device is refused before it is read, so opening never waits. The file stays open for the
  // life of the object. Safe on untrusted files: reads the last 64 KiB, the ZIP64 end records
  // and the central directory once each, and allocates no more than the directory's bytes (at
  // most kMaxCentralDirectoryBytes) plus a record per member. An archive of more members or
  // directory bytes than limit allows is refused before its directory is read.
  static std::unique_ptr<TPk3Archive> OpenFile(const std::string& path, std::string& reason,
                                               const TPk3DirectoryLimit& limit = {});

  // Opens an archive held in memory; bytes are kept for the life of the object. Fails and
  // reports like OpenFile. Safe on untrusted bytes.
  static std::unique_ptr<TPk3Archive> OpenBytes(std::vector<std::uint8_t> bytes, std::string& reason,
                                                const TPk3DirectoryLimit& limit = {});

  ~TPk3Archive();
  TPk3Archive(const TPk3Archive&) = delete;
  TPk3Archive& operator=(const TPk3Archive&) = delete;

  // The number of entries of the central directory, folders included.
  std::uint64_t MemberCount() const { return Entries.size(); }

  // Fills out with entry index of the central directory. Returns false when index is not below
  // MemberCount() (out is then unchanged).
  bool Member(std::uint64_t index, TPk3Member& out) const;

  // Reads member index into out, replacing it. Returns true when exactly the declared number
  // of bytes came and their CRC matches the directory's. Returns false with reason set (out
  // then unspecified) for an index out of range, an encrypted member, a compression method
  // other than stored or deflate, a declared size above kMaxGameFileBytes (refused before any
  // byte is read), a missing local header, a CRC mismatch ("CRC error"), data that ends early
  // ("data ends after N of M bytes") or runs on past the declared size ("more data than the M
  // bytes it declares"), a broken deflate stream, or a failed read. The member's bytes take one
  // block of their declared size, made before inflating, so that they are held once, never
  // copied to a larger block as they come; a size field alone never buys more than the
  // compressed bytes present can inflate to (1032 bytes a byte, deflate's limit). Safe on
  // untrusted archives. With prefix below the declared size only the first prefix bytes are read
  // (inflated until they are there, no CRC checked): what a reader needs to judge a file by its
  // header before it pays for the rest.
  bool ReadMember(std::uint64_t index, std::vector<std::uint8_t>& out, std::string& reason,
                  std::uint64_t prefix = UINT64_MAX) const;

  // Bytes read from the archive so far, by opening and by ReadMember: the work it cost.
  std::uint64_t BytesRead() const { return Read; }

  // The bytes of its central directory, which the archive holds for its life.
  std::uint64_t DirectoryBytes() const { return Directory.size(); }

 private:
  // One entry of the central directory, its numbers as the directory (and its ZIP64 extra
  // field) state them.
  struct TEntry {
    std::uint32_t NameStart = 0;  // in Directory
    std::uint32_t NameLength = 0;
    std::uint16_t Flags = 0;
    std::uint16_t Method = 0;
    std::uint32_t Crc = 0;
    std::uint64_t CompressedSize = 0;
    std::uint64_t Size = 0;
    std::uint64_t LocalHeader = 0;  // offset of the member's local header
  };

  TPk3Archive(int fd, std::vector<std::uint8_t> bytes, std::uint64_t size);
  // Reads the end records and the central directory; false with reason set when they are not
  // those of a readable archive.
  bool ReadDirectory(std::string& reason, const TPk3DirectoryLimit& limit);
  // Reads size bytes at offset into out; false when the archive ends before or a read fails.
  bool ReadAt(std::uint64_t offset, std::uint8_t* out, std::size_t size) const;
  // Inflates the deflated member e, whose data starts at offset, into out (its size bytes, or the
  // first want of them when fewer).
  bool Inflate(const TEntry& e, std::uint64_t offset, std::vector<std::uint8_t>& out, std::string& reason,
               std::uint64_t want) const;

  int Fd = -1;                       // the archive file, when it was opened from a file
  std::vector<std::uint8_t> Bytes;   // the archive's bytes, when it was opened from memory
  std::uint64_t FileSize = 0;
  std::vector<std::uint8_t> Directory;  // the central directory's bytes: the names live here
  std::vector<TEntry> Entries;
  mutable std::uint64_t Read = 0;
};
