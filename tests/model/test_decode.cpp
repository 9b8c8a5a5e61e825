#include <gtest/gtest.h>

#include "../common/ExpectVec.h"
#include "Fixtures.h"
#include "formats/UnitMDC_Normals.h"
#include "model/UnitMDC.h"

#include <cmath>
#include <cstring>

namespace {

// Vertex 0 stored as (64, -128, 0) with its normal along file +x (longitude 64, latitude 0);
// frame 0 has origin (1, 2, 3) and no compressed data, frame 1 the same origin and base block
// plus compressed codes (127, 255, 0) with normal 8 (view -z), frame 2 the same block with codes
// (0, 127, 200) and normal 0 (view +x). Vertex 1 at the origin has its normal along file -x
// (longitude 64, latitude 128): opposite to the compressed normal 0 of frame 1, the same way as
// normal 16 in frame 2.
TMDCFile DecodeFixture(const TTempDir& dir) {
  TMDCWriterSurface s;
  s.Name = "v";
  s.NumVerts = 2;
  s.Triangles = {{0, 1, 0}};
  s.TexCoords = {{0.0f, 0.0f}, {0.0f, 0.0f}};
  s.BaseBlocks = {{{64, -128, 0, 64, 0}, {0, 0, 0, 64, 128}}};
  s.CompBlocks = {{{127, 255, 0, 8}, {127, 127, 127, 0}}, {{0, 127, 200, 0}, {127, 127, 127, 16}}};
  s.BaseFrameIndex = {0, 0, 0};
  s.CompFrameIndex = {0xFFFF, 0, 1};
  TMDCWriterModel model;
  model.FrameOrigins = {{1, 2, 3}, {1, 2, 3}, {1, 2, 3}};
  model.Surfaces = {s};
  TMDCFile m;
  EXPECT_TRUE(LoadMDC(m, dir.Write("d.mdc", WriteMDC(model))));
  return m;
}

TEST(DecodeSurfaceFrame, BaseOnlyFrameTakesTheBaseNormal) {
  TTempDir dir;
  TMDCFile m = DecodeFixture(dir);
  const TMDCVertex& v = m.Surfaces[0].CurVerts[0];
  ExpectVec(v.Position, 2.0f, 0.0f, 3.0f);
  ExpectVecNear(v.Normal, 1.0f, 0.0f, 0.0f);
  ExpectVecNear(m.Surfaces[0].CurVerts[1].Normal, -1.0f, 0.0f, 0.0f);
}

// With compressed data the normal is the unit sum of the base and the compressed normal; where
// the two point opposite ways (a sum shorter than 0.001) it is the base normal.
TEST(DecodeSurfaceFrame, CompressedFramesTakeTheUnitSumOrTheBaseWhenOpposite) {
  TTempDir dir;
  TMDCFile m = DecodeFixture(dir);
  TMDCSurface& s = m.Surfaces[0];
  const float h = std::sqrt(0.5f);
  DecodeSurfaceFrame(s, false, m, 1);
  ExpectVecNear(s.CurVerts[0].Normal, h, 0.0f, -h);          // file +x and view -z
  ExpectVecNear(s.CurVerts[1].Normal, -1.0f, 0.0f, 0.0f);    // file -x against N(0) = +x: the base
  DecodeSurfaceFrame(s, false, m, 2);
  ExpectVecNear(s.CurVerts[0].Normal, 1.0f, 0.0f, 0.0f);     // both +x
  ExpectVecNear(s.CurVerts[1].Normal, -1.0f, 0.0f, 0.0f);    // both -x
}

TEST(DecodeSurfaceFrame, CompressedOffsets) {
  TTempDir dir;
  TMDCFile m = DecodeFixture(dir);
  const TMDCVertex& v = m.Surfaces[0].NextVerts[0];  // frame 1
  // The exact single-precision results of (code - 127) / 64 * 3.1 added after the origin.
  EXPECT_EQ(v.Position.x, 2.0f);
  EXPECT_EQ(v.Position.y, (2.0f + -2.0f) + 128.0f / 64.0f * 3.1f);
  EXPECT_EQ(v.Position.z, 3.0f + -127.0f / 64.0f * 3.1f);
  EXPECT_FLOAT_EQ(v.Position.y, 6.2f);
  EXPECT_FLOAT_EQ(v.Position.z, -3.1515625f);
}

TEST(DecodeSurfaceFrame, FramesSharingABaseDifferByTheirOffsetsOnly) {
  TTempDir dir;
  TMDCFile m = DecodeFixture(dir);
  TMDCSurface& s = m.Surfaces[0];
  DecodeSurfaceFrame(s, false, m, 1);
  DecodeSurfaceFrame(s, true, m, 2);
  const TVec3 a = s.CurVerts[0].Position, b = s.NextVerts[0].Position;
  EXPECT_FLOAT_EQ(a.x, 2.0f);
  EXPECT_FLOAT_EQ(b.x, 2.0f - 127.0f / 64.0f * 3.1f);
  EXPECT_FLOAT_EQ(b.y, 0.0f);
  EXPECT_FLOAT_EQ(b.z, 3.0f + 73.0f / 64.0f * 3.1f);
  EXPECT_NE(a.y, b.y);
}

TEST(UpdateFrames, DecodesCurrentAndNextInFull) {
  TTempDir dir;
  TMDCFile m = DecodeFixture(dir);
  m.CurrentFrame = 2;
  m.NextFrame = 0;
  UpdateFrames(m);
  EXPECT_FLOAT_EQ(m.Surfaces[0].CurVerts[0].Position.y, 0.0f);
  EXPECT_FLOAT_EQ(m.Surfaces[0].NextVerts[0].Position.y, 0.0f);
  EXPECT_FLOAT_EQ(m.Surfaces[0].NextVerts[0].Position.x, 2.0f);
  EXPECT_FLOAT_EQ(m.Surfaces[0].CurVerts[0].Position.x, 2.0f - 127.0f / 64.0f * 3.1f);
}

TEST(SelectFrame, DecodesTheFrameAndItsSuccessorWrappingAfterTheLast) {
  TTempDir dir;
  TMDCFile m = DecodeFixture(dir);
  SelectFrame(m, 1);
  EXPECT_EQ(m.CurrentFrame, 1);
  EXPECT_EQ(m.NextFrame, 2);
  EXPECT_FLOAT_EQ(m.Surfaces[0].CurVerts[0].Position.y, 6.2f);   // frame 1
  EXPECT_FLOAT_EQ(m.Surfaces[0].NextVerts[0].Position.y, 0.0f);  // frame 2
  SelectFrame(m, 2);
  EXPECT_EQ(m.CurrentFrame, 2);
  EXPECT_EQ(m.NextFrame, 0);
  EXPECT_FLOAT_EQ(m.Surfaces[0].NextVerts[0].Position.x, 2.0f);  // frame 0
}

TEST(SelectFrame, AnUnloadedRecordOnlyMovesItsFrameNumbers) {
  TTempDir dir;
  TMDCFile m = DecodeFixture(dir);
  m.Loaded = false;
  SelectFrame(m, 1);
  EXPECT_EQ(m.CurrentFrame, 1);
  EXPECT_EQ(m.NextFrame, 2);
  EXPECT_FLOAT_EQ(m.Surfaces[0].CurVerts[0].Position.y, 0.0f);  // still frame 0
  TMDCFile empty;  // a model of no frames: frame 0 is followed by frame 0
  empty.Loaded = true;
  SelectFrame(empty, 0);
  EXPECT_EQ(empty.NextFrame, 0);
}

// Every pair of normal bytes and every offset code, in frames with and without compressed
// data and with origins that are fractional or -0, checked bit for bit against the plain
// per-component formula: position (origin + base) + offset, with a frame without compressed
// data adding +0 offsets; normal the base normal B, or with compressed data the sum S = B + N(c)
// times 1 / sqrt((Sx Sx + Sy Sy) + Sz Sz), or B where that length is below 0.001. Some vertices
// have a compressed normal opposite to their base normal, among the groups of four the decoder
// works on and among the vertices after the last group. Smaller surfaces of the same vertices
// end after every size of last group (one to four vertices, and a surface of one). Each form of
// the decoding loop this processor has (the plain one, SSE2, AVX2) is checked; one it lacks is
// skipped.
class DecodeForms : public testing::TestWithParam<TVectorLevel> {};

TEST_P(DecodeForms, EveryCodeBitForBit) {
  if (GetParam() > ProcessorVectorLevel()) GTEST_SKIP() << "the processor has no " << VectorLevelName(GetParam());
  constexpr std::uint32_t kVerts = 65536 + 3;  // every byte pair, and a tail after the last group of four
  const std::uint32_t sizes[] = {kVerts, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  std::vector<TMDCWriterBaseVertex> block;
  std::vector<TMDCWriterCompVertex> comp;
  for (std::uint32_t v = 0; v < kVerts; ++v) {
    TMDCWriterBaseVertex b{static_cast<std::int16_t>(v * 97 - 12000), static_cast<std::int16_t>(v % 3 ? -static_cast<int>(v) : 0),
                           static_cast<std::int16_t>(v * 31), static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)};
    TMDCWriterCompVertex c{static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(255 - v), static_cast<std::uint8_t>(v * 7),
                           static_cast<std::uint8_t>(v * 13 + 5)};
    // Opposite pairs: a base normal in the horizontal plane at j steps of 11.25 degrees and the
    // compressed entry of ring 0 half a turn further on.
    if (v % 5 == 2 || v + 3 > kVerts) {
      const std::uint32_t j = v % 32;
      b.Longitude = 64;
      b.Latitude = static_cast<std::uint8_t>(8 * j);
      c.Normal = static_cast<std::uint8_t>((j + 16) % 32);
    }
    block.push_back(b);
    comp.push_back(c);
  }
  const std::vector<std::uint16_t> compFrames = {0xFFFF, 0, 0xFFFF, 0};
  TMDCWriterModel model;
  model.FrameOrigins = {{-0.0f, 0.3f, -7.25f}, {0.1f, -0.0f, 1e6f}, {-0.0f, -0.0f, -0.0f}, {-0.0f, -0.0f, -0.0f}};
  for (const std::uint32_t n : sizes) {
    TMDCWriterSurface s;
    s.Name = "all" + std::to_string(n);
    s.NumVerts = static_cast<std::int32_t>(n);
    s.Triangles = {{0, 0, 0}};
    s.TexCoords.assign(n, {0.0f, 0.0f});
    s.BaseBlocks = {std::vector<TMDCWriterBaseVertex>(block.begin(), block.begin() + n)};
    s.CompBlocks = {std::vector<TMDCWriterCompVertex>(comp.begin(), comp.begin() + n)};
    s.BaseFrameIndex = {0, 0, 0, 0};
    s.CompFrameIndex = compFrames;
    model.Surfaces.push_back(s);
  }
  TTempDir dir;
  TMDCFile m;
  ASSERT_TRUE(LoadMDC(m, dir.Write("all.mdc", WriteMDC(model))));
  const auto& normals = MDCViewNormals();
  const auto bits = [](float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
  };
  std::uint32_t opposite = 0;
  for (std::int32_t frame = 0; frame < 4; ++frame) {
    for (TMDCSurface& surface : m.Surfaces) {
      DecodeSurfaceFrame(surface, frame % 2 == 0, m, frame, GetParam());
      const std::vector<TMDCVertex>& out = frame % 2 == 0 ? surface.NextVerts : surface.CurVerts;
      const std::uint32_t n = surface.NumVerts;
      ASSERT_EQ(out.size(), n);
      const bool hasComp = compFrames[static_cast<std::size_t>(frame)] != 0xFFFF;
      const TVec3 o = m.Frames[frame].LocalOrigin;
      for (std::uint32_t v = 0; v < n; ++v) {
        const TBaseVertex& b = surface.BaseFrames[frame].Verts[v];
        const float origin[3] = {o.x, o.y, o.z}, pos[3] = {b.Position.x, b.Position.y, b.Position.z};
        const TVec3 bn = LatLngNormal(b.Longitude, b.Latitude);
        float normal[3] = {bn.x, bn.y, bn.z};
        if (hasComp) {
          const TVec3 cn = normals[comp[v].Normal];
          const float sum[3] = {bn.x + cn.x, bn.y + cn.y, bn.z + cn.z};
          const float len = std::sqrt((sum[0] * sum[0] + sum[1] * sum[1]) + sum[2] * sum[2]);
          if (len < 0.001f) {
            ++opposite;
          } else {
            const float inv = 1.0f / len;
            for (int k = 0; k < 3; ++k) normal[k] = sum[k] * inv;
          }
        }
        const float got[6] = {out[v].Position.x, out[v].Position.y, out[v].Position.z,
                              out[v].Normal.x, out[v].Normal.y, out[v].Normal.z};
        for (int k = 0; k < 3; ++k) {
          const std::uint8_t code = hasComp ? (k == 0 ? comp[v].X : k == 1 ? comp[v].Y : comp[v].Z) : 127;
          const float offset = hasComp ? static_cast<float>(code - 127) / 64.0f * 3.1f : 0.0f;
          ASSERT_EQ(bits(got[k]), bits((origin[k] + pos[k]) + offset)) << "size " << n << " frame " << frame << " vertex " << v << " axis " << k;
          ASSERT_EQ(bits(got[3 + k]), bits(normal[k])) << "size " << n << " frame " << frame << " vertex " << v << " normal " << k;
        }
      }
    }
  }
  EXPECT_GT(opposite, 2 * 13000u);  // every fifth vertex and the tail, in both compressed frames
}

INSTANTIATE_TEST_SUITE_P(EachForm, DecodeForms, testing::Values(TVectorLevel::Plain, TVectorLevel::SSE2, TVectorLevel::AVX2),
                         [](const testing::TestParamInfo<TVectorLevel>& info) { return std::string(VectorLevelName(info.param)); });

// Playing reuses the next frame's array as the current one: every step, the whole way round and
// after a jump, must hold what decoding the two frames afresh gives.
TEST(UpdateFrames, ReusedArraysHoldTheFramesDecodedAfresh) {
  TTempDir dir;
  TMDCFile m = DecodeFixture(dir);
  const auto same = [](const std::vector<TMDCVertex>& a, const std::vector<TMDCVertex>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(TMDCVertex)) == 0;
  };
  const std::int32_t steps[][2] = {{0, 1}, {1, 2}, {2, 0}, {0, 1}, {2, 0}, {2, 0}, {1, 1}, {1, 2}};
  for (const auto& step : steps) {
    m.CurrentFrame = step[0];
    m.NextFrame = step[1];
    UpdateFrames(m);
    TMDCSurface fresh = m.Surfaces[0];
    DecodeSurfaceFrame(fresh, false, m, step[0]);
    DecodeSurfaceFrame(fresh, true, m, step[1]);
    EXPECT_TRUE(same(m.Surfaces[0].CurVerts, fresh.CurVerts)) << step[0] << " " << step[1];
    EXPECT_TRUE(same(m.Surfaces[0].NextVerts, fresh.NextVerts)) << step[0] << " " << step[1];
  }
}

}  // namespace
