#include <gtest/gtest.h>

#include "../common/ExpectVec.h"
#include "Fixtures.h"
#include "model/UnitMDC.h"
#include "model/UnitMDC_Normals.h"

#include <cstring>

namespace {

// One vertex stored as (64, -128, 0) with normal 0; frame 0 has origin (1, 2, 3) and no
// compressed data, frame 1 the same origin and base block plus compressed codes (127, 255, 0)
// with normal 8, frame 2 the same block with codes (0, 127, 200).
TMDCFile DecodeFixture(const TTempDir& dir) {
  TMDCWriterSurface s;
  s.Name = "v";
  s.NumVerts = 1;
  s.Triangles = {{0, 0, 0}};
  s.TexCoords = {{0.0f, 0.0f}};
  s.BaseBlocks = {{{64, -128, 0, 0}}};
  s.CompBlocks = {{{127, 255, 0, 8}}, {{0, 127, 200, 0}}};
  s.BaseFrameIndex = {0, 0, 0};
  s.CompFrameIndex = {0xFFFF, 0, 1};
  TMDCWriterModel model;
  model.FrameOrigins = {{1, 2, 3}, {1, 2, 3}, {1, 2, 3}};
  model.Surfaces = {s};
  TMDCFile m;
  EXPECT_TRUE(LoadMDC(m, dir.Write("d.mdc", WriteMDC(model))));
  return m;
}

TEST(DecodeSurfaceFrame, BaseOnlyFrameHalvesTheBaseNormal) {
  TTempDir dir;
  TMDCFile m = DecodeFixture(dir);
  const TMDCVertex& v = m.Surfaces[0].CurVerts[0];
  ExpectVec(v.Position, 2.0f, 0.0f, 3.0f);
  ExpectVec(v.Normal, 0.5f, 0.0f, 0.0f);
}

TEST(DecodeSurfaceFrame, CompressedOffsetsAndAveragedNormal) {
  TTempDir dir;
  TMDCFile m = DecodeFixture(dir);
  const TMDCVertex& v = m.Surfaces[0].NextVerts[0];  // frame 1
  // The exact single-precision results of (code - 127) / 64 * 3.1 added after the origin.
  EXPECT_EQ(v.Position.x, 2.0f);
  EXPECT_EQ(v.Position.y, (2.0f + -2.0f) + 128.0f / 64.0f * 3.1f);
  EXPECT_EQ(v.Position.z, 3.0f + -127.0f / 64.0f * 3.1f);
  EXPECT_FLOAT_EQ(v.Position.y, 6.2f);
  EXPECT_FLOAT_EQ(v.Position.z, -3.1515625f);
  EXPECT_FLOAT_EQ(v.Normal.x, 0.5f);
  EXPECT_NEAR(v.Normal.y, 0.0f, 1e-7);
  EXPECT_FLOAT_EQ(v.Normal.z, -0.5f);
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

// Every normal index and every offset code, in frames with and without compressed data and
// with origins that are fractional or -0, checked bit for bit against the per-component
// formula: position (origin + base) + offset, normal (base + compressed) * 0.5, with a frame
// without compressed data adding +0 offsets and a +0 normal (so a -0 component becomes +0).
TEST(DecodeSurfaceFrame, EveryCodeBitForBit) {
  constexpr std::uint32_t kVerts = 257;  // one more than the codes, so a tail follows the last
  TMDCWriterSurface s;
  s.Name = "all";
  s.NumVerts = kVerts;
  s.Triangles = {{0, 1, 2}};
  s.TexCoords.assign(kVerts, {0.0f, 0.0f});
  std::vector<TMDCWriterBaseVertex> block;
  std::vector<TMDCWriterCompVertex> comp;
  for (std::uint32_t v = 0; v < kVerts; ++v) {
    block.push_back({static_cast<std::int16_t>(v * 97 - 12000), static_cast<std::int16_t>(v % 3 ? -static_cast<int>(v) : 0),
                     static_cast<std::int16_t>(v * 31), static_cast<std::uint8_t>(v)});
    comp.push_back({static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(255 - v), static_cast<std::uint8_t>(v * 7),
                    static_cast<std::uint8_t>(v * 13 + 5)});
  }
  s.BaseBlocks = {block};
  s.CompBlocks = {comp};
  s.BaseFrameIndex = {0, 0, 0, 0};
  s.CompFrameIndex = {0xFFFF, 0, 0xFFFF, 0};
  TMDCWriterModel model;
  model.FrameOrigins = {{-0.0f, 0.3f, -7.25f}, {0.1f, -0.0f, 1e6f}, {-0.0f, -0.0f, -0.0f}, {-0.0f, -0.0f, -0.0f}};
  model.Surfaces = {s};
  TTempDir dir;
  TMDCFile m;
  ASSERT_TRUE(LoadMDC(m, dir.Write("all.mdc", WriteMDC(model))));
  const auto& normals = MDCViewNormals();
  const auto bits = [](float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
  };
  for (std::int32_t frame = 0; frame < 4; ++frame) {
    TMDCSurface& surface = m.Surfaces[0];
    DecodeSurfaceFrame(surface, frame % 2 == 0, m, frame);
    const std::vector<TMDCVertex>& out = frame % 2 == 0 ? surface.NextVerts : surface.CurVerts;
    ASSERT_EQ(out.size(), kVerts);
    const bool hasComp = s.CompFrameIndex[static_cast<std::size_t>(frame)] != 0xFFFF;
    const TVec3 o = m.Frames[frame].LocalOrigin;
    for (std::uint32_t v = 0; v < kVerts; ++v) {
      const TBaseVertex& b = surface.BaseFrames[frame].Verts->at(v);
      const float origin[3] = {o.x, o.y, o.z}, pos[3] = {b.Position.x, b.Position.y, b.Position.z};
      const TVec3 bn = normals[b.NormalIndex];
      const TVec3 cn = hasComp ? normals[comp[v].Normal] : TVec3{0.0f, 0.0f, 0.0f};
      const float bns[3] = {bn.x, bn.y, bn.z}, cns[3] = {cn.x, cn.y, cn.z};
      const float got[6] = {out[v].Position.x, out[v].Position.y, out[v].Position.z,
                            out[v].Normal.x, out[v].Normal.y, out[v].Normal.z};
      for (int k = 0; k < 3; ++k) {
        const std::uint8_t code = hasComp ? (k == 0 ? comp[v].X : k == 1 ? comp[v].Y : comp[v].Z) : 127;
        const float offset = hasComp ? static_cast<float>(code - 127) / 64.0f * 3.1f : 0.0f;
        EXPECT_EQ(bits(got[k]), bits((origin[k] + pos[k]) + offset)) << "frame " << frame << " vertex " << v << " axis " << k;
        EXPECT_EQ(bits(got[3 + k]), bits((bns[k] + cns[k]) / 2.0f)) << "frame " << frame << " vertex " << v << " normal " << k;
      }
    }
  }
}

}  // namespace
