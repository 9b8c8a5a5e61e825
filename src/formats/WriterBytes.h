// The byte sink of the model writers (MDC, MD3), the sections both formats store alike, and
// the in-place edits tests make to their output: little-endian values appended or stored at an
// absolute offset.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/math3d.h"

class TByteSink {
 public:
  std::vector<std::uint8_t> Bytes;
  std::uint32_t Pos() const { return static_cast<std::uint32_t>(Bytes.size()); }
  void U8(std::uint8_t v) { Bytes.push_back(v); }
  void U16(std::uint16_t v) {
    U8(static_cast<std::uint8_t>(v));
    U8(static_cast<std::uint8_t>(v >> 8));
  }
  void U32(std::uint32_t v) {
    U16(static_cast<std::uint16_t>(v));
    U16(static_cast<std::uint16_t>(v >> 16));
  }
  void F32(float f) {
    std::uint32_t v;
    std::memcpy(&v, &f, 4);
    U32(v);
  }
  // A name field of size bytes: the text cut to that size, then zero bytes.
  void Name(const std::string& s, std::size_t size = 64) {
    for (std::size_t i = 0; i < size; ++i) U8(i < s.size() ? static_cast<std::uint8_t>(s[i]) : 0);
  }
  // Space for a header of size bytes, filled in later with Place; returns where it starts.
  std::size_t Reserve(std::size_t size) {
    Bytes.resize(Bytes.size() + size);
    return Bytes.size() - size;
  }
  // Copies the bytes of other to offset at (reserved before).
  void Place(std::size_t at, const TByteSink& other) { std::memcpy(Bytes.data() + at, other.Bytes.data(), other.Bytes.size()); }
};

// The 56-byte frame record: bounds, local origin, radius, then a 16-byte name.
void WriteFrameRecord(TByteSink& out, const TVec3& min, const TVec3& max, const TVec3& origin, float radius,
                      const std::string& name);
// The start of an MD3 or MDC header, which the two share: ident, version, the 64-byte name,
// flags 0, the frame, tag and surface counts, and skins 0; the offsets follow.
void WriteModelHeaderStart(TByteSink& header, const std::array<char, 4>& ident, std::uint32_t version,
                           const std::string& name, std::size_t frames, std::size_t tags, std::size_t surfaces);
// Where a surface's first sections went, relative to its start.
struct TSurfaceSectionOffsets {
  std::uint32_t Shaders = 0, Triangles = 0, TexCoords = 0;
};

// Starts a surface at the end of out: room for its header of headerSize bytes (filled in by the
// caller at the returned offset once its sections are placed), then its shader references (68
// bytes: the name, then its 32-bit index), triangles (three 32-bit indices) and texture
// coordinates (two floats), whose offsets go to *offsets.
std::size_t StartSurface(TByteSink& out, std::size_t headerSize, const std::vector<std::string>& shaders,
                         const std::vector<std::array<std::int32_t, 3>>& triangles,
                         const std::vector<std::array<float, 2>>& texCoords, TSurfaceSectionOffsets* offsets);

// Little-endian stores at an absolute offset of a written file; bytes.at checks the offset.
void PutU32(std::vector<std::uint8_t>& bytes, std::size_t off, std::uint32_t v);
void PutU16(std::vector<std::uint8_t>& bytes, std::size_t off, std::uint16_t v);
