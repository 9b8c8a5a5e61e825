// Bounds-checked little-endian reads over a byte buffer.
// Every offset and count that comes from a file is checked with SpanFits before it is used,
// so a hostile file can make a reader fail but never read past the buffer.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

struct TBinaryReader {
  const std::uint8_t* Data = nullptr;
  std::size_t Size = 0;

  // True when count elements of elemSize bytes starting at offset lie wholly inside the buffer.
  // Computed in a way that cannot overflow, whatever the three values are.
  bool SpanFits(std::uint64_t offset, std::uint64_t count, std::uint64_t elemSize) const;

  // The reads below require the caller to have checked the span; they do not check again.
  std::uint8_t U8(std::size_t off) const { return Data[off]; }
  // On a little-endian processor one unaligned load each: the compiler does not always merge
  // the bytes' shifts into one.
  std::uint16_t U16(std::size_t off) const {
    if constexpr (std::endian::native == std::endian::little) {
      std::uint16_t v;
      std::memcpy(&v, Data + off, sizeof v);
      return v;
    }
    return static_cast<std::uint16_t>(Data[off] | (Data[off + 1] << 8));
  }
  std::int16_t I16(std::size_t off) const { return static_cast<std::int16_t>(U16(off)); }
  std::uint32_t U32(std::size_t off) const {
    if constexpr (std::endian::native == std::endian::little) {
      std::uint32_t v;
      std::memcpy(&v, Data + off, sizeof v);
      return v;
    }
    return static_cast<std::uint32_t>(Data[off]) | (static_cast<std::uint32_t>(Data[off + 1]) << 8) |
           (static_cast<std::uint32_t>(Data[off + 2]) << 16) |
           (static_cast<std::uint32_t>(Data[off + 3]) << 24);
  }
  std::int32_t I32(std::size_t off) const { return static_cast<std::int32_t>(U32(off)); }
  float F32(std::size_t off) const {
    const std::uint32_t bits = U32(off);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
  }
  void Bytes(std::size_t off, void* dst, std::size_t n) const { std::memcpy(dst, Data + off, n); }
};
