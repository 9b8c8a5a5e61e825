// One .pk3 (zip) archive opened for reading through libzip: its central directory read once,
// its members read on demand into memory. Nothing is ever written or extracted to disk.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct zip;

// The most bytes one game file may hold, loose or archived (256 MiB): far above any real
// model, script or picture, and a bound on what a hostile size field makes us allocate.
inline constexpr std::uint64_t kMaxGameFileBytes = std::uint64_t{256} << 20;

// One member as the central directory describes it.
struct TPk3Member {
  std::string_view Name;    // the raw bytes of the stored name (not converted to UTF-8), held
                            // by the archive for its life
  std::uint64_t Size = 0;   // the uncompressed size it declares
};

class TPk3Archive {
 public:
  // Opens the archive file at path (a native path) read-only and reads its central directory.
  // Returns nullptr and sets reason to a short text ("not a zip archive", "inconsistent
  // archive", "empty file", "not a regular file", ...) when the file cannot be opened or is no
  // readable zip archive; also when its last 64 KiB hold more than two end-of-directory
  // records, which would make libzip read the directory once for each. A pipe or a device is
  // refused before it is read, so opening never waits. The file stays open for the life of the
  // object. Safe on untrusted files; time and memory in proportion to the file's size.
  static std::unique_ptr<TPk3Archive> OpenFile(const std::string& path, std::string& reason);

  // Opens an archive held in memory; bytes are kept for the life of the object. Fails and
  // reports like OpenFile. Safe on untrusted bytes.
  static std::unique_ptr<TPk3Archive> OpenBytes(std::vector<std::uint8_t> bytes, std::string& reason);

  ~TPk3Archive();
  TPk3Archive(const TPk3Archive&) = delete;
  TPk3Archive& operator=(const TPk3Archive&) = delete;

  // The number of entries of the central directory, folders included.
  std::uint64_t MemberCount() const { return Count; }

  // Fills out with entry index of the central directory (index < MemberCount()). Returns false
  // when libzip cannot describe the entry (out is then unspecified).
  bool Member(std::uint64_t index, TPk3Member& out) const;

  // Reads member index into out, replacing it. Returns true when exactly the declared number
  // of bytes came and libzip found no fault, its CRC check at the end of the data included.
  // Returns false with reason set (out then unspecified) for an encrypted member, a compression
  // method other than stored or deflate, a declared size above kMaxGameFileBytes (refused
  // before any byte is read), a CRC mismatch, data that ends early or runs on past the declared
  // size, or any error libzip reports (its own text). Memory grows with the bytes that really
  // come, never with what a size field claims alone. Safe on untrusted archives.
  bool ReadMember(std::uint64_t index, std::vector<std::uint8_t>& out, std::string& reason) const;

 private:
  TPk3Archive(zip* archive, std::vector<std::uint8_t> bytes);
  zip* Zip;
  std::vector<std::uint8_t> Bytes;  // the archive's bytes when it was opened from memory
  std::uint64_t Count = 0;
};
