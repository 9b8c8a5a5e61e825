// The draw array of a surface, built on the CPU.
#include <gtest/gtest.h>

#include <vector>

#include "Fixtures.h"
#include "model/DrawArrays.h"

namespace {

// One triangle whose vertex 0 is (1, 2, 3) in frame 0 and (3, 6, 9) in frame 1.
TMDCFile TwoFrames(const TTempDir& dir) {
  TMDCWriterSurface s;
  s.Name = "tri";
  s.Shaders = {"x"};
  s.NumVerts = 3;
  s.Triangles = {{0, 1, 2}};
  s.TexCoords = {{0.25f, 0.25f}, {1.0f, 0.0f}, {0.0f, 1.0f}};
  const TMDCWriterBaseVertex side = WriterVertex(64, 64, 64, {0, 1, 0});  // normal along file +y
  s.BaseBlocks = {{{64, 128, 192}, {0, 0, 0}, side}, {{192, 384, 576}, {0, 0, 0}, side}};
  s.BaseFrameIndex = {0, 1};
  // 0xFFFF marks a frame without compressed offsets, so the positions come from the base blocks
  // alone, stored in 64ths of a unit: 192 is 3.
  s.CompFrameIndex = {0xFFFF, 0xFFFF};
  TMDCWriterModel m;
  m.FrameOrigins = {{0, 0, 0}, {0, 0, 0}};
  m.Surfaces = {s};
  TMDCFile model;
  EXPECT_TRUE(LoadMDC(model, dir.Write("t.mdc", WriteMDC(m))));
  return model;
}

TEST(DrawArrays, InterpolatesMapsAxesAndFlipsT) {
  TTempDir dir;
  TMDCFile m = TwoFrames(dir);
  TMDCSurface& s = m.Surfaces[0];
  struct TCase {
    float FrameTime;
    TVec3 Expected;  // vertex 0 in view axes
  };
  // File (x, y, z) becomes view (x, z, -y). At 0.05, halfway through a frame, file (2, 4, 6) gives
  // (2, 6, -4); 0.5 lies past the frame's end and holds frame 1 instead of running on.
  const TCase cases[] = {{0.0f, {1, 3, -2}}, {0.05f, {2, 6, -4}}, {0.1f, {3, 9, -6}}, {0.5f, {3, 9, -6}}};
  std::vector<TVec3> placed;
  for (const TCase& c : cases) {
    BuildSurfaceDrawArray(s, m.Matrix, c.FrameTime, placed);
    EXPECT_FLOAT_EQ(s.DrawVerts[0].Position.x, c.Expected.x) << c.FrameTime;
    EXPECT_FLOAT_EQ(s.DrawVerts[0].Position.y, c.Expected.y) << c.FrameTime;
    EXPECT_FLOAT_EQ(s.DrawVerts[0].Position.z, c.Expected.z) << c.FrameTime;
  }
  EXPECT_FLOAT_EQ(s.DrawVerts[0].TexCoord[0], 0.25f);
  // T is turned over as 1 - 0.25, while S stays as stored.
  EXPECT_FLOAT_EQ(s.DrawVerts[0].TexCoord[1], 0.75f);
  EXPECT_FLOAT_EQ(s.DrawVerts[2].Normal.z, -1.0f);  // file +y, already in view axes
  EXPECT_EQ(s.DrawVerts[0].TexCoord2[0], 0.0f);
}

TEST(DrawArrays, ModelMatrixMovesEveryCorner) {
  TTempDir dir;
  TMDCFile m = TwoFrames(dir);
  // The matrix is stored by columns, so the move stands in elements 12 to 14. View position (1, 3,
  // -2) is doubled, then moved: (12, 26, 26). Moving first would give 22 for x.
  float matrix[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 10, 20, 30, 1};
  std::vector<TVec3> placed;
  BuildSurfaceDrawArray(m.Surfaces[0], matrix, 0.0f, placed);
  EXPECT_FLOAT_EQ(m.Surfaces[0].DrawVerts[0].Position.x, 12.0f);
  EXPECT_FLOAT_EQ(m.Surfaces[0].DrawVerts[0].Position.y, 26.0f);
  EXPECT_FLOAT_EQ(m.Surfaces[0].DrawVerts[0].Position.z, 26.0f);
}

TEST(DrawArrays, FractionOfTheFrameAndNormalOfTheCurrentFrame) {
  TTempDir dir;
  TMDCFile m = TwoFrames(dir);
  EXPECT_FLOAT_EQ(LerpFraction(0.05f), 0.5f);
  EXPECT_FLOAT_EQ(LerpFraction(7.0f), 1.0f);
  TMDCSurface& s = m.Surfaces[0];
  std::vector<TVec3> placed;
  BuildSurfaceDrawArray(s, m.Matrix, 0.025f, placed);
  EXPECT_FLOAT_EQ(s.DrawVerts[0].Position.z, -3.0f);  // file y a quarter of the way from 2 to 6
  // The position blends both frames, but the normal is copied from the current one, hence the
  // exact comparison.
  EXPECT_EQ(s.DrawVerts[0].Normal.x, s.CurVerts[0].Normal.x);
}

}  // namespace
