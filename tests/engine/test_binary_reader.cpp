#include "engine/BinaryReader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {
constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();

struct TSpanCase {
  std::uint64_t Offset;
  std::uint64_t Count;
  std::uint64_t ElemSize;
  bool Fits;
};
}  // namespace

TEST(BinaryReader, SpanFitsBoundsAndOverflow) {
  std::uint8_t buf[16] = {};
  const TBinaryReader r{buf, sizeof buf};
  const TSpanCase cases[] = {
      {0, 16, 1, true},           // whole buffer
      {0, 4, 4, true},            // whole buffer in elements
      {15, 1, 1, true},           // last byte
      {16, 1, 1, false},          // one past the end
      {16, 0, 4, true},           // empty span at the end reads nothing
      {kMax, 0, 1, true},         // empty span anywhere reads nothing
      {12, 1, 4, true},           // last element
      {13, 1, 4, false},          // element straddles the end
      {0, 5, 4, false},           // one element too many
      {17, 1, 1, false},          // offset past the end
      {kMax, 1, 1, false},        // offset + size would wrap to a small number
      {1, kMax, 1, false},        // count huge
      {0, kMax / 2 + 1, 2, false},  // count * size wraps to 0
      {0, 1ull << 32, 1ull << 32, false},  // count * size wraps to 0 in 64 bits
      {8, 2, kMax, false},        // element size huge
  };
  for (const TSpanCase& c : cases) {
    EXPECT_EQ(r.SpanFits(c.Offset, c.Count, c.ElemSize), c.Fits)
        << "offset " << c.Offset << " count " << c.Count << " size " << c.ElemSize;
  }
}

TEST(BinaryReader, ReadsLittleEndian) {
  const std::uint8_t buf[] = {0x01, 0x02, 0x03, 0x04, 0xFE, 0xFF, 0x00, 0x00, 0x80, 0x3F};
  const TBinaryReader r{buf, sizeof buf};
  EXPECT_EQ(r.U8(4), 0xFEu);
  EXPECT_EQ(r.U16(0), 0x0201u);
  EXPECT_EQ(r.I16(4), -2);
  EXPECT_EQ(r.U32(0), 0x04030201u);
  EXPECT_EQ(r.I32(4), 0x0000FFFE);
  EXPECT_EQ(r.F32(6), 1.0f);  // 0x3F800000
  std::uint8_t out[3] = {};
  r.Bytes(1, out, 3);
  EXPECT_EQ(out[0], 0x02);
  EXPECT_EQ(out[2], 0x04);
}

TEST(BinaryReader, SignedReadsOfHighBitValues) {
  const std::uint8_t buf[] = {0x00, 0x80, 0xFF, 0xFF, 0xFF, 0x80};
  const TBinaryReader r{buf, sizeof buf};
  EXPECT_EQ(r.I16(0), -32768);
  EXPECT_EQ(r.U16(0), 0x8000u);
  EXPECT_EQ(r.I32(2), static_cast<std::int32_t>(0x80FFFFFFu));
  EXPECT_EQ(r.U32(2), 0x80FFFFFFu);
}
