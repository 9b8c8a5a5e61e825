// Broken and hostile files: each must give a clean failed load, never a crash, a hang or a
// huge allocation (the sanitizer build runs these too).
#include <gtest/gtest.h>

#include "Fixtures.h"
#include "model/UnitMDC.h"

namespace {

// The valid model that the tests below damage. Two surfaces give one that is followed by another
// and one that is last. Surface b has a compressed block for frame 0 and none for frame 1, marked
// by 0xFFFF, and the tag has an entry for both frames. A layout that is not null is passed to the
// writer, and the tests take the offsets to patch from it.
std::vector<std::uint8_t> TaggedModel(TMDCWriterLayout* layout) {
  TMDCWriterModel model = SimpleModel(2, {FanSurface("a", 4, 2), FanSurface("b", 3, 2)});
  model.Surfaces[1].CompBlocks = {std::vector<TMDCWriterCompVertex>(3)};
  model.Surfaces[1].CompFrameIndex = {0, 0xFFFF};
  model.TagNames = {"tag"};
  model.TagFrames = {{{{1, 2, 3, 4, 5, 6}}}, {{{1, 2, 3, 4, 5, 6}}}};
  return WriteMDC(model, layout);
}

bool Loads(const TTempDir& dir, const std::vector<std::uint8_t>& bytes, std::string* reason = nullptr) {
  return LoadsWith(LoadMDC, dir, "h.mdc", bytes, reason);
}

TEST(HostileMDC, EveryTruncationFails) {
  TTempDir dir;
  const auto bytes = TaggedModel(nullptr);
  // The whole model must load first, or the failures of its prefixes would prove nothing. The loop
  // ends one byte short of the full size, so even the last byte of the file has to be missed.
  ASSERT_TRUE(Loads(dir, bytes));
  for (std::size_t len = 0; len < bytes.size(); ++len) {
    const std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<long>(len));
    EXPECT_FALSE(Loads(dir, cut)) << "prefix of " << len << " bytes loaded";
  }
}

TEST(HostileMDC, CountsAndOffsetsBeyondTheFileFail) {
  TMDCWriterLayout lay;
  const auto good = TaggedModel(&lay);
  const std::size_t s0 = lay.Surfaces[0].Start;
  struct TCase {
    const char* What;
    std::size_t Offset;  // absolute offset of the u32 field
    std::uint32_t Value;
  };
  // Header fields have absolute offsets, surface fields are counted from s0. Several values are
  // chosen to wrap in 32-bit arithmetic: 0x80000000 frames of 56 bytes, or 0x40000000 triangles of
  // 12 bytes, both come to 0 modulo 2^32 and would pass a size check done in 32 bits.
  const TCase cases[] = {
      {"huge frame count", 76, 0x80000000u},
      {"huge tag count", 80, 0xFFFFFFFFu},
      {"frames past the end", 92, 0xFFFFFFF0u},
      {"tag names past the end", 96, 0xFFFFFFFFu},
      {"tag frames past the end", 100, static_cast<std::uint32_t>(good.size())},
      {"surfaces past the end", 104, 0xFFFFFF00u},
      {"huge shader count", s0 + 80, 0x7FFFFFFFu},
      {"huge vertex count", s0 + 84, 0xFFFFFFFFu},
      {"huge triangle count", s0 + 88, 0x40000000u},
      {"triangles past the end", s0 + 92, 0xFFFFFFFFu},
      {"shaders past the end", s0 + 96, 0xFFFFFFF0u},
      {"texture coordinates past the end", s0 + 100, 0x80000000u},
      {"base vertices past the end", s0 + 104, 0xFFFFFFFFu},
      {"base index past the end", s0 + 112, 0xFFFFFFFEu},
      {"compressed index past the end", s0 + 116, 0xFFFFFFFEu},
      {"next surface past the end", s0 + 120, 0xFFFFFFF0u},
  };
  TTempDir dir;
  for (const TCase& c : cases) {
    // A fresh copy for each case keeps the damage to one field, so the failure belongs to that
    // field.
    auto bytes = good;
    PutU32(bytes, c.Offset, c.Value);
    std::string reason;
    EXPECT_FALSE(Loads(dir, bytes, &reason)) << c.What;
    EXPECT_FALSE(reason.empty()) << c.What;
  }
}

TEST(HostileMDC, BlockIndexBeyondTheFileFails) {
  TMDCWriterLayout lay;
  auto bytes = TaggedModel(&lay);
  const auto& s1 = lay.Surfaces[1];
  TTempDir dir;
  auto base = bytes;
  // The entries are 16 bits wide, so + 2 is the entry of frame 1. In the compressed table below,
  // 0xFFFE is the largest value that still names a block, since 0xFFFF means none.
  PutU16(base, s1.Start + s1.OfsBaseFrameIndex + 2, 0x7FFF);
  EXPECT_FALSE(Loads(dir, base));
  auto comp = bytes;
  PutU16(comp, s1.Start + s1.OfsCompFrameIndex + 2, 0xFFFE);
  EXPECT_FALSE(Loads(dir, comp));
}

TEST(HostileMDC, TriangleIndexOutsideTheVerticesRejectsTheFile) {
  TMDCWriterLayout lay;
  const auto good = TaggedModel(&lay);
  const std::size_t tri = lay.Surfaces[0].Start + lay.Surfaces[0].OfsTriangles;
  TTempDir dir;
  // Surface a has 4 vertices, so 4 is the first index outside. The other two values are negative
  // when read as signed, and would slip past a check against the upper bound alone. The patch at
  // tri + 8 hits the third corner of the first triangle.
  for (std::uint32_t bad : {4u, 0xFFFFFFFFu, 0x80000000u}) {
    auto bytes = good;
    PutU32(bytes, tri + 8, bad);
    std::string reason;
    EXPECT_FALSE(Loads(dir, bytes, &reason)) << bad;
    EXPECT_NE(reason.find("triangle"), std::string::npos) << reason;
  }
  auto edge = good;
  PutU32(edge, tri + 8, 3);  // the last vertex is fine
  EXPECT_TRUE(Loads(dir, edge));
}

TEST(HostileMDC, SurfaceEndInsideItsHeaderFailsUnlessItIsTheLast) {
  TMDCWriterLayout lay;
  const auto good = TaggedModel(&lay);
  TTempDir dir;
  // A surface header is 124 bytes, so 123 is the largest end that still lies inside it. The end is
  // needed to find the next surface, which is why the same values do no harm in the last one.
  for (std::uint32_t end : {0u, 1u, 123u}) {
    auto first = good;
    PutU32(first, lay.Surfaces[0].Start + 120, end);
    EXPECT_FALSE(Loads(dir, first)) << end;
    auto last = good;
    PutU32(last, lay.Surfaces[1].Start + 120, end);
    EXPECT_TRUE(Loads(dir, last)) << end;
  }
  // Four billion surfaces that each end at 0 would re-read one header without end.
  auto many = good;
  PutU32(many, 84, 0xFFFFFFFFu);
  PutU32(many, lay.Surfaces[0].Start + 120, 0);
  EXPECT_FALSE(Loads(dir, many));
}

TEST(HostileMDC, BadSurfaceInTheMiddle) {
  TMDCWriterLayout lay;
  const auto good = TaggedModel(&lay);
  TTempDir dir;
  auto ident = good;
  // A surface with another ident ends the list, so the load succeeds with the one surface before
  // it. The second half keeps the ident and breaks an offset instead, and that fails the whole
  // file.
  PutU32(ident, lay.Surfaces[1].Start, 0xDEADBEEF);
  TMDCFile m;
  ASSERT_TRUE(LoadMDC(m, dir.Write("i.mdc", ident)));
  EXPECT_EQ(m.NumSurfaces, 1u);
  auto broken = good;
  PutU32(broken, lay.Surfaces[1].Start + 100, 0x7FFFFFFF);  // its texture coordinates lie outside
  EXPECT_FALSE(Loads(dir, broken));
}

TEST(HostileMDC, TinyFileClaimingBillionsOfFramesFailsAtOnce) {
  // The 200 bytes hold the 112-byte header and room for one frame of 56 bytes, while the count
  // asks for 112 GiB of frames. The count has to be checked against the file size before memory is
  // taken for it.
  std::vector<std::uint8_t> bytes(200, 0);
  const char ident[4] = {'I', 'D', 'P', 'C'};
  std::copy(ident, ident + 4, bytes.begin());
  PutU32(bytes, 4, 2);
  PutU32(bytes, 76, 0x80000000u);
  PutU32(bytes, 84, 1);
  PutU32(bytes, 92, 112);
  TTempDir dir;
  EXPECT_FALSE(Loads(dir, bytes));
}

// Surface headers side by side whose frame tables all point at one shared table: a valid file
// never does this, and without a limit it would cost each surface a full copy of the tables.
TEST(HostileMDC, OverlappingSurfacesCannotMultiplyMemory) {
  // The file comes to 728112 bytes, yet 4000 surfaces with two tables of 4000 entries would make
  // 32 million entries in memory.
  const std::uint32_t numFrames = 4000, numSurfaces = 4000;
  const std::uint32_t ofsFrames = 112, ofsSurfaces = ofsFrames + numFrames * 56;
  const std::uint32_t ofsTable = ofsSurfaces + numSurfaces * 124;
  std::vector<std::uint8_t> bytes(ofsTable + numFrames * 2, 0);
  const char ident[4] = {'I', 'D', 'P', 'C'};
  std::copy(ident, ident + 4, bytes.begin());
  PutU32(bytes, 4, 2);
  PutU32(bytes, 76, numFrames);
  PutU32(bytes, 84, numSurfaces);
  PutU32(bytes, 92, ofsFrames);
  PutU32(bytes, 104, ofsSurfaces);
  for (std::uint32_t i = 0; i < numSurfaces; ++i) {
    const std::uint32_t at = ofsSurfaces + i * 124;
    PutU32(bytes, at, 7);
    // Offsets in a surface count from its own header, so subtracting the header's position makes
    // every surface point at the same table. The table is all zeros: each frame names block 0,
    // which is empty because the vertex counts are 0.
    PutU32(bytes, at + 112, ofsTable - at);  // base-frame index
    PutU32(bytes, at + 116, ofsTable - at);  // compressed-frame index
    PutU32(bytes, at + 120, 124);
  }
  TTempDir dir;
  std::string reason;
  EXPECT_FALSE(Loads(dir, bytes, &reason));
  // The reason must speak of memory: each offset here lies inside the file, so a failure for
  // another cause would not show that the limit works.
  EXPECT_NE(reason.find("memory"), std::string::npos) << reason;
}

}  // namespace
