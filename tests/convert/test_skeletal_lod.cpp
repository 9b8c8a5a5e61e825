// The detail levels of the MDM encoder: at every level from minLod to all vertices, the triangles
// our reader keeps name only vertices drawn, have area and face the way they did at full detail;
// the seam stays; the map is as the game's files have it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "LodFixtures.h"
#include "SkinFixtures.h"
#include "convert/MDMEncode.h"
#include "convert/SkeletalLod.h"

namespace {

TVec3 Normal(const TVec3& a, const TVec3& b, const TVec3& c) {
  const TVec3 u{b.x - a.x, b.y - a.y, b.z - a.z}, v{c.x - a.x, c.y - a.y, c.z - a.z};
  return TVec3{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
}
float Dot(const TVec3& a, const TVec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

TEST(SkeletalLod, EveryLevelFromMinLodIsASoundMesh) {
  const TConvertSkin skin = LodSkin(24);
  TMDMWriterModel mdm;
  TMeshEncodeReport report;
  std::string why;
  ASSERT_TRUE(EncodeMDM(skin, "", nullptr, mdm, report, why)) << why;
  const TMDMWriterSurface& s = mdm.Surfaces[0];
  const std::size_t n = s.Vertices.size();
  const std::vector<std::uint32_t>& order = report.VertexOrder[0];
  std::vector<TVec3> at(n);
  for (std::size_t i = 0; i < n; ++i) at[i] = skin.Surfaces[0].Vertices[order[i]].Position;

  // As the game's files: entry 0 is 0, every other entry points back.
  ASSERT_EQ(s.CollapseMap.size(), n);
  EXPECT_EQ(s.CollapseMap[0], 0);
  for (std::size_t i = 1; i < n; ++i) EXPECT_LT(s.CollapseMap[i], static_cast<std::int32_t>(i));
  // The flat half simplifies far; the borders and the seam (4 * 24 - 4 + 2 * 24 of them) stay.
  EXPECT_LT(s.MinLod, static_cast<std::int32_t>(n / 2));
  EXPECT_GE(s.MinLod, 4 * 24 - 4 + 24);
  std::printf("LOD: %zu vertices, minLod %d\n", n, s.MinLod);

  // Through our reader's collapse at every level.
  TTempDir dir;
  TMDXWriterModel mdx;
  TMDXEncodeReport skeletonReport;
  ASSERT_TRUE(EncodeMDX(skin, {}, mdx, skeletonReport, why)) << why;
  TMDCFile m;
  ASSERT_TRUE(LoadPair(dir, "lod", WriteMDX(mdx), WriteMDM(mdm), m, why)) << why;
  const TSkeletalSurface& read = m.Skeletal.Mesh->Surfaces[0];
  const std::vector<TMDCTriangle>& full = m.Surfaces[0].Triangles;
  std::vector<TMDCTriangle> kept;
  for (std::int32_t r = s.MinLod; r <= static_cast<std::int32_t>(n); ++r) {
    CollapseTriangles(read, full, r, kept);
    std::vector<std::int32_t> collapse(n);
    for (std::size_t j = 0; j < n; ++j)
      collapse[j] = static_cast<std::int32_t>(j) < r ? static_cast<std::int32_t>(j) : collapse[static_cast<std::size_t>(s.CollapseMap[j])];
    std::size_t k = 0;
    for (const TMDCTriangle& t : full) {
      const std::int32_t c[3] = {collapse[t.Indices[0]], collapse[t.Indices[1]], collapse[t.Indices[2]]};
      if (c[0] == c[1] || c[1] == c[2] || c[0] == c[2]) continue;
      ASSERT_LT(k, kept.size());
      for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(kept[k].Indices[i], c[i]);
        ASSERT_LT(c[i], r) << "level " << r;
      }
      ++k;
      const TVec3 now = Normal(at[c[0]], at[c[1]], at[c[2]]);
      const TVec3 was = Normal(at[t.Indices[0]], at[t.Indices[1]], at[t.Indices[2]]);
      ASSERT_GT(Dot(now, now), 0.0f) << "level " << r;
      ASSERT_GT(Dot(now, was), 0.0f) << "a triangle turned over at level " << r;
    }
    ASSERT_EQ(k, kept.size());
  }
}

TEST(SkeletalLod, VerticesNoTriangleUsesGoFirstAndCornersOutsideAreRefused) {
  std::vector<TLodVertex> v(5);
  v[1].Position = {1, 0, 0};
  v[2].Position = {0, 1, 0};
  v[3].Position = {9, 9, 9};  // in no triangle
  v[4].Position = {1, 1, 0};
  TLodOrder order;
  std::string why;
  ASSERT_TRUE(OrderForLod(v, {{0, 1, 2}, {1, 4, 2}}, order, why)) << why;
  EXPECT_EQ(order.Order.back(), 3u);
  EXPECT_EQ(order.MinLod, 4);
  EXPECT_FALSE(OrderForLod(v, {{0, 1, 5}}, order, why));
  EXPECT_NE(why.find("names vertex 5"), std::string::npos) << why;
}

}  // namespace
