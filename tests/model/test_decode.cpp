#include <gtest/gtest.h>

#include "Fixtures.h"
#include "model/UnitMDC.h"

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

void ExpectVec(const TVec3& v, float x, float y, float z) {
  EXPECT_FLOAT_EQ(v.x, x);
  EXPECT_FLOAT_EQ(v.y, y);
  EXPECT_FLOAT_EQ(v.z, z);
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

}  // namespace
