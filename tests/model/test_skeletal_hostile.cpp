// Broken and hostile skeletal files: one case per sanity rule, each a clean failed load with its
// own reason, never a crash, a hang or a huge allocation; and every truncation fails.
#include <cstring>
#include <limits>

#include <gtest/gtest.h>

#include "Fixtures.h"
#include "SkeletalFixtures.h"
#include "model/UnitMDM.h"
#include "model/UnitMDS.h"
#include "model/UnitMDX.h"

namespace {

using TLoad = bool (*)(TMDCFile&, const std::string&, TMDCLoadFailure*);

// One change to an otherwise good file: the 32-bit field at Offset is replaced by Value, and the
// failed load must name Reason. One field per case keeps the rule under test the only one newly
// broken.
struct TCase {
  const char* What;
  std::size_t Offset;   // absolute offset of the 32-bit field
  // Signed fields and floats go in by their bit pattern, so 0xFFFFFFFF stands for -1.
  std::uint32_t Value;  // stored there
  const char* Reason;   // a part of the failure's reason
};

// Copying the bytes keeps the exact pattern, NaN included; reading the float through an integer
// pointer would be undefined behaviour.
std::uint32_t Bits(float f) {
  std::uint32_t v;
  std::memcpy(&v, &f, 4);
  return v;
}

const std::uint32_t kNaN = Bits(std::numeric_limits<float>::quiet_NaN());
const std::uint32_t kInf = Bits(std::numeric_limits<float>::infinity());

// Loads the good bytes first, so a later failure can only come from the change made to them. If
// that first load fails, the ASSERT leaves this helper before any case runs.
void RunCases(TLoad load, const char* name, const std::vector<std::uint8_t>& good, const std::vector<TCase>& cases) {
  TTempDir dir;
  std::string reason;
  ASSERT_TRUE(LoadsWith(load, dir, name, good, &reason)) << reason;
  for (const TCase& c : cases) {
    // A fresh copy per case, or the damage of earlier cases would add up and an earlier rule could
    // answer for a later one.
    std::vector<std::uint8_t> bytes = good;
    PutU32(bytes, c.Offset, c.Value);
    EXPECT_FALSE(LoadsWith(load, dir, name, bytes, &reason)) << c.What;
    // A failed load alone is not enough: the text shows that the intended rule refused the file
    // and not another one on the way.
    EXPECT_NE(reason.find(c.Reason), std::string::npos) << c.What << ": " << reason;
  }
  // The length stops one short of the whole file, which does load. The cost grows with the square
  // of the file's size, so the fixtures passed in should stay small.
  for (std::size_t len = 0; len < good.size(); ++len) {
    const std::vector<std::uint8_t> cut(good.begin(), good.begin() + static_cast<long>(len));
    EXPECT_FALSE(LoadsWith(load, dir, name, cut, nullptr)) << "prefix of " << len << " bytes loaded";
  }
}

TEST(HostileSkeletal, MDXBreakingARuleFails) {
  TMDXWriterLayout lay;
  const auto good = WriteMDX(TwoBoneSkeleton(), &lay);
  // Bone records are 80 bytes each, so bone 1 starts 80 past the table; its parent field lies 64
  // into the record.
  const std::size_t frames = lay.OfsFrames, bone1 = lay.OfsBones + 80;
  // Offsets 72 to 92 are header fields. The table cases leave too little room: with bones at
  // OfsEnd - 40, only 40 bytes remain for two records of 80. The cycle case hangs bone 0 on bone
  // 1, which already hangs on bone 0, so neither is its own parent and only a walk up the chain
  // finds it.
  RunCases(LoadMDX, "h.mdx", good,
           {{"end offset past the file", 92, lay.OfsEnd + 1, "past the end of the file"},
            {"end offset inside the header", 92, 40, "inside the header"},
            {"no frames", 72, 0, "no frames"},
            {"negative frame count", 72, 0x80000000u, "no frames"},
            {"no bones", 76, 0, "bone count"},
            {"129 bones", 76, 129, "bone count"},
            {"torso parent past the bones", 88, 2, "torso parent"},
            {"frames past the end", 80, 0x7FFFFFF0u, "frames lie outside"},
            {"negative frame offset", 80, 0xFFFFFFF0u, "frames lie outside"},
            {"bones past the end", 84, lay.OfsEnd - 40, "bone descriptions lie outside"},
            {"a bone its own parent", bone1 + 64, 1, "no other bone"},
            {"a parent past the bones", bone1 + 64, 7, "no other bone"},
            {"a cycle of parents", lay.OfsBones + 64, 1, "cycle"},
            {"a torso weight not finite", bone1 + 68, kNaN, "torso weight"},
            {"a parent distance not finite", bone1 + 72, kInf, "parent distance"},
            {"a frame radius not finite", frames + 36, kNaN, "not finite"},
            {"a root origin not finite", frames + 40, kInf, "not finite"}});
}

TEST(HostileSkeletal, MDMBreakingARuleFails) {
  TMDMWriterLayout lay;
  const auto good = WriteMDM(TwoBoneMesh(), &lay);
  const TMDMWriterSurfaceLayout& s = lay.Surfaces[0];
  // Offsets inside a surface count from the surface's own start, hence the sums; the tag offset is
  // already absolute.
  const std::size_t s0 = s.Start, v0 = s0 + s.OfsVerts, tag = lay.Tags[0];
  // Some values pass one rule to reach the next. A vertex of 33 weights breaks the count limit,
  // while 30 is an allowed count whose weights then run out of the surface. The mesh has vertices
  // 0 to 2, so index 3 is the first one refused. A mesh file holds no bones of its own, so its
  // bone numbers are checked here only against the limit of 128.
  RunCases(LoadMDM, "h.mdm", good,
           {{"end offset past the file", 96, lay.OfsEnd + 1, "past the end of the file"},
            {"end offset inside the header", 96, 99, "inside the header"},
            {"33 surfaces", 80, 33, "surface count"},
            {"negative surface count", 80, 0xFFFFFFFFu, "surface count"},
            {"129 tags", 88, 129, "tag count"},
            {"surfaces past the end", 84, lay.OfsEnd, "header lies outside"},
            {"6001 vertices", s0 + 144, 6001, "vertex count"},
            {"8193 triangles", s0 + 152, 8193, "triangle count"},
            {"header offset not leading back", s0 + 140, 0, "header offset"},
            {"surface end inside its header", s0 + 172, 100, "inside its header"},
            {"surface end past the file", s0 + 172, 0x10000, "past the end of the file"},
            {"triangles past the surface", s0 + 156, s.OfsEnd - 4, "triangles lie outside"},
            {"collapse map past the surface", s0 + 160, 0xFFFFFFF0u, "collapse map entries lie outside"},
            {"bone references past the surface", s0 + 168, s.OfsEnd, "bone references lie outside"},
            {"vertices past the surface", s0 + 148, s.OfsEnd - 8, "lies outside its surface"},
            {"a vertex of no weights", v0 + 20, 0, "weight count"},
            {"a vertex of 33 weights", v0 + 20, 33, "weight count"},
            {"a vertex of many weights", v0 + 20, 30, "weights lie outside"},
            {"a weight on bone 128", v0 + 24, 128, "names bone 128"},
            {"a weight on a negative bone", v0 + 24, 0xFFFFFFFFu, "names bone -1"},
            {"a weight not finite", v0 + 28, kNaN, "a weight"},
            {"an offset not finite", v0 + 36, kInf, "a weight"},
            {"a normal not finite", v0 + 4, kNaN, "the normal"},
            {"a triangle index past the vertices", s0 + s.OfsTriangles + 4, 3, "names vertex 3"},
            {"a collapse entry past the vertices", s0 + s.OfsCollapseMap + 8, 3, "collapse map entry 2"},
            {"a bone reference on bone 200", s0 + s.OfsBoneReferences, 200, "bone reference"},
            {"a tag on bone 128", tag + 100, 128, "names bone 128"},
            {"a tag axis not finite", tag + 64 + 16, kInf, "an axis"},
            {"a tag offset not finite", tag + 104, kNaN, "the offset"},
            {"a tag end inside its header", tag + 124, 127, "inside its header"},
            {"tag references past the tag", tag + 120, 1000, "bone references lie outside"},
            {"a tag reference on bone 300", tag + 128, 300, "bone reference"},
            {"tags past the end", 92, lay.OfsEnd, "header lies outside"}});
}

TEST(HostileSkeletal, MDSBreakingARuleFails) {
  TMDSWriterLayout lay;
  const auto good = WriteMDS(TwoBoneMDS(), &lay);
  const TMDMWriterSurfaceLayout& s = lay.Surfaces[0];
  const std::size_t v0 = s.Start + s.OfsVerts;
  // This file carries its own skeleton of two bones, so a weight or tag naming bone 2 already
  // fails, where a mesh alone is held only to the limit of 128. The first weight's bone lies 32
  // into the vertex here, not 24 as in the MDM cases.
  RunCases(LoadMDS, "h.mds", good,
           {{"end offset past the file", 116, lay.OfsEnd + 1, "past the end of the file"},
            {"no frames", 80, 0, "no frames"},
            {"129 bones", 84, 129, "bone count"},
            {"torso parent past the bones", 96, 5, "torso parent"},
            {"a weight on a bone past the file's", v0 + 32, 2, "names bone 2"},
            {"a tag on a bone past the file's", lay.OfsTags + 68, 2, "names bone 2"},
            {"a tag torso weight not finite", lay.OfsTags + 64, kNaN, "torso weight"},
            {"tags past the end", 112, lay.OfsEnd - 8, "tags lie outside"},
            {"33 surfaces", 100, 33, "surface count"}});
}

}  // namespace
