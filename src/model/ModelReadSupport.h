// What the MDC and the MD3 reader share: the failure that ends a load, the memory budget,
// checked spans and names, the sections every surface has, and the load itself around each
// format's own header and body. Private to the model library.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/BinaryReader.h"
#include "model/UnitMDC.h"

// A failed load: the reason travels up to the reader's entry point, which reports it and
// leaves Loaded false.
struct TLoadFailure {
  std::string Reason;
};

// Throws TLoadFailure with reason.
[[noreturn]] void FailLoad(std::string reason);

// The load budget of one model file, which every reader charges before it allocates.
//
// Memory: a valid file never comes near it: in memory each stored byte grows at most 20-fold (a
// 12-byte triangle becomes three 80-byte draw vertices). Overlapping sections of a hostile file
// could otherwise multiply the cost. The file's own bytes, which the record keeps, are charged
// first, on top of 32 times the file's size for what the load builds from them, plus 1 MiB.
// What was downloaded counts, not what it inflated to: of a file read from an archive at most
// kMaxLoadInflation times its compressed size counts as its size here, so a small archive
// member that inflates a thousand-fold gets the budget of a file of 16 times its compressed
// size (real models inflate 2- to 4-fold), and fails the load before the arrays are made.
//
// Geometry: a model draws at most kMaxModelTriangles triangles and kMaxModelVertices vertices
// a frame, its surfaces together (real models: under 10 000 triangles), whatever its bytes
// allow: past them the load fails with a message that names the cap.
//
// Use: make one per load, call CountGeometry for every surface as its header is read and
// Charge before every allocation that grows with the file; both throw TLoadFailure.
inline constexpr std::uint64_t kMaxLoadInflation = 16;
inline constexpr std::uint64_t kMaxModelTriangles = 1000000;
inline constexpr std::uint64_t kMaxModelVertices = 1000000;

class TMemoryBudget {
 public:
  // fileSize: the bytes of the file; storedSize: the bytes it took where it was read from (an
  // archive member's compressed size), by default the file's own size.
  explicit TMemoryBudget(std::uint64_t fileSize, std::uint64_t storedSize = UINT64_MAX);
  // Takes count * elemSize bytes from the budget; fails the load when they are not left.
  void Charge(std::uint64_t count, std::uint64_t elemSize, const char* what);
  // Counts a surface's triangles and vertices (one frame's) to the model's; fails the load
  // when the model's pass kMaxModelTriangles or kMaxModelVertices.
  void CountGeometry(std::uint64_t triangles, std::uint64_t vertices);

 private:
  std::uint64_t Left;
  std::uint64_t Inflation = 0;  // how many times its stored size the file inflated, when that cut the budget
  std::uint64_t Triangles = 0, Vertices = 0;
};

// Fails the load ("<what> lie outside the file") unless count elements of elemSize bytes at
// offset lie wholly inside the file.
void CheckSpan(const TBinaryReader& in, std::uint64_t offset, std::uint64_t count, std::uint64_t elemSize,
               const std::string& what);

// Offsets are stored as 32-bit values; the record keeps them as the file would address them.
inline std::int32_t AsFileOffset(std::uint64_t offset) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(offset));
}

// Copies the 64-byte name at off (already checked to lie inside the file).
inline void ReadName(const TBinaryReader& in, std::size_t off, TMDCName& name) {
  in.Bytes(off, name.data(), name.size());
}

// The size of a frame record, the same in both formats.
inline constexpr std::size_t kFrameRecordSize = 56;

// Reads NumFrames frame records at OfsFrames (checked to lie inside the file) into Frames
// (sized by SizeModelArrays).
void ReadFrameRecords(TMDCFile& m, const TBinaryReader& in);

// Sizes the frame, tag-name and tag arrays for the header's counts, after charging them to the
// budget, and sets NextFrame and BlinkSurface as a new load starts them.
void SizeModelArrays(TMDCFile& m, TMemoryBudget& budget);

// The sections every surface has, at offsets relative to pos: checks that its shader
// references, triangles and texture coordinates lie inside the file, charges and sizes every
// per-surface array (frame tables for numFrames frames; decoded vertices; draw vertices), then
// reads the shader references, the triangles (an index outside the vertices fails the load)
// and the texture coordinates. label starts every failure reason ("surface 3: ").
// The caller reads the frame tables and vertex blocks.
void ReadCommonSurfaceSections(TMDCSurface& s, std::uint64_t pos, const TBinaryReader& in, TMemoryBudget& budget,
                               std::uint32_t numFrames, const std::string& label);

// Fails the load when a surface other than the last ends inside its own header: the next one
// would overlap it (an end of 0 would read the same surface again and again).
void CheckSurfaceEnd(const TMDCSurface& s, std::uint32_t headerSize, bool last, std::uint32_t index);

// Appends surface i to the record: "h_blink" starts hidden and becomes BlinkSurface with a
// blink clock of 2 to 4 seconds, every other surface starts visible.
void AddSurface(TMDCFile& m, TMDCSurface&& surface, std::uint32_t i);

// What tells the two formats apart when a load starts.
struct TModelFormatReader {
  std::size_t HeaderSize;
  const char* Ident;          // the four identifier bytes
  std::uint32_t Version;
  const char* HeaderCaption;  // the header error's caption
  void (*ReadHeader)(const TBinaryReader& in, TMDCFile& m);  // the header, into the record
  // The rest, with the load's budget; throws TLoadFailure. The reader's bytes are the record's
  // FileBytes, which the surfaces' vertex views may point into; fileName names the file.
  void (*ReadBody)(TMDCFile& m, const TBinaryReader& in, TMemoryBudget& budget, const std::string& fileName);
};

// A load of bytes (the file fileName) into m by format: the record made not loaded; a file
// shorter than the header fails silently, leaving the previous arrays; the header read and the
// arrays and kept bytes emptied; a wrong identifier or version shows the header error ("Header
// Error:", the file name as passed, the four identifier bytes, those not printable ASCII as
// \xNN, and the version as an unsigned decimal number, CR separated) and fails; then the bytes
// are kept in FileBytes (charged to the budget) and the body read, which either fails (a
// TLoadFailure or an allocation failure: Loaded false) or is finished with both decoded frames
// of every surface, an identity matrix and Loaded. Returns m.Loaded; the reason of a failure,
// and whether it was shown, go to *failure when given.
// storedSize is the budget's (the compressed size of an archive member).
bool LoadModelBytes(TMDCFile& m, std::vector<std::uint8_t>&& bytes, const std::string& fileName,
                    TMDCLoadFailure* failure, const TModelFormatReader& format, std::uint64_t storedSize = UINT64_MAX);
