// What every binary model reader shares below the model record: the failure that ends a load,
// the load's memory budget, and checked spans and names. GL-free; safe on untrusted bytes.
#pragma once

#include <cstdint>
#include <string>

#include "engine/BinaryReader.h"
#include "formats/StoredName.h"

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
