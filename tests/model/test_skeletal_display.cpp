// What the viewer shows of a skeletal model beyond its surfaces: the bone lines of "Show
// Skeleton", the "Detail" slider's collapsed triangles and their counts, and a skeleton chosen
// again from the mesh's choices.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "../common/TempDir.h"
#include "assembly/ModelFile.h"
#include "assembly/SkeletonChoice.h"
#include "model/SkeletalDetail.h"
#include "model/SkeletonLines.h"
#include "SkeletalFixtures.h"

namespace {

void ExpectNear(const TVec3& v, float x, float y, float z, const char* what) {
  EXPECT_NEAR(v.x, x, 1e-5f) << what;
  EXPECT_NEAR(v.y, y, 1e-5f) << what;
  EXPECT_NEAR(v.z, z, 1e-5f) << what;
}

TEST(SkeletalDisplay, BoneLinesFollowTheFrameShown) {
  TTempDir dir;
  dir.Write("body.mdx", WriteMDX(TwoBoneSkeleton()));
  TMDCFile m;
  TMDCLoadFailure failure;
  ASSERT_TRUE(LoadModelFile(m, dir.Write("body.mdm", WriteMDM(TwoBoneMesh())), &failure)) << failure.Reason;
  std::vector<TBoneLine> lines;
  SkeletonBoneLines(m, lines);
  ASSERT_EQ(lines.size(), 1u);  // the root has no parent to draw from
  ExpectNear(lines[0].From, 0, 0, 10, "frame 0 root");
  ExpectNear(lines[0].To, 0, 5, 10, "frame 0 child, yaw +90");
  SelectFrame(m, 1);
  SkeletonBoneLines(m, lines);
  ASSERT_EQ(lines.size(), 1u);
  ExpectNear(lines[0].From, 0, 0, 20, "frame 1 root");
  ExpectNear(lines[0].To, 5, 0, 20, "frame 1 child");

  // Played, then paused between two frames: the lines stay on the pose the surfaces show.
  m.Playing = true;
  AnimateModel(m, 0.025f);  // half a frame at 20 a second
  m.Playing = false;
  SkeletonBoneLines(m, lines);
  ASSERT_EQ(lines.size(), 1u);
  ExpectNear(lines[0].From, 0, 0, 15, "halfway, the root lerped");

  // A skeleton alone has no surfaces to skin: its lines are those of the bar position.
  TMDCFile alone;
  ASSERT_TRUE(LoadModelFile(alone, dir.Path.string() + "/body.mdx", &failure)) << failure.Reason;
  SkeletonBoneLines(alone, lines);
  ASSERT_EQ(lines.size(), 1u);
  ExpectNear(lines[0].To, 0, 5, 10, "skeleton alone, frame 0");

  TMDCFile vertexModel;
  SkeletonBoneLines(vertexModel, lines);
  EXPECT_TRUE(lines.empty());
}

TEST(SkeletalDisplay, DetailCollapsesTrianglesAndComesBack) {
  TTempDir dir;
  dir.Write("body.mdx", WriteMDX(TwoBoneSkeleton()));
  TMDMWriterModel mesh = TwoBoneMesh();
  // Four vertices, two triangles; vertex 3 collapses onto 2, vertex 2 onto 1.
  TMDMWriterSurface& s = mesh.Surfaces[0];
  s.Vertices.push_back(Vertex({Weight(1, 1.0f, {0, 1, 1})}));
  s.Triangles = {{0, 1, 2}, {0, 2, 3}};
  s.CollapseMap = {0, 0, 1, 2};
  s.MinLod = 2;
  TMDCFile m;
  TMDCLoadFailure failure;
  ASSERT_TRUE(LoadModelFile(m, dir.Write("body.mdm", WriteMDM(mesh)), &failure)) << failure.Reason;
  m.Surfaces[0].Visible = true;
  struct TCase {
    float Detail;
    std::uint64_t Vertices, Triangles;
  };
  const TCase cases[] = {
      {1.0f, 4, 2},
      {0.75f, 3, 1},                                   // 3 kept: triangle 0 2 3 becomes 0 2 2, dropped
      {0.0f, 2, 0},                                    // raised to minLod 2: both triangles collapse
      {std::numeric_limits<float>::quiet_NaN(), 4, 2},  // no number: full detail
      {0.5f, 2, 0},
      {7.0f, 4, 2},                                    // clamped to 1
  };
  for (const TCase& c : cases) {
    SetSkeletalDetail(m, c.Detail);
    const TDrawnCounts drawn = DrawnCounts(m);
    EXPECT_EQ(drawn.Vertices, c.Vertices) << c.Detail;
    EXPECT_EQ(drawn.Triangles, c.Triangles) << c.Detail;
    EXPECT_EQ(m.Surfaces[0].DrawVerts.size(), 3 * c.Triangles) << c.Detail;
    EXPECT_EQ(m.Surfaces[0].NumTriangles, c.Triangles) << c.Detail;
  }
  EXPECT_TRUE(m.Skeletal.FullTriangles.empty());  // nothing kept at full detail
  m.Surfaces[0].Visible = false;
  EXPECT_EQ(DrawnCounts(m).Triangles, 0u);  // hidden surfaces are not drawn
}

TEST(SkeletalDisplay, ASkeletonChosenAgainKeepsTheChoicesOrFailsUnchanged) {
  TTempDir dir;
  dir.Write("body.mdx", WriteMDX(TwoBoneSkeleton()));
  TMDXWriterModel one = TwoBoneSkeleton();
  one.Bones.resize(1);
  for (TMDXWriterFrame& f : one.Frames) f.Bones.resize(1);
  const std::string onePath = dir.Write("one.mdx", WriteMDX(one));
  TMDXWriterModel three = TwoBoneSkeleton();
  three.Frames.push_back(three.Frames[0]);
  dir.Write("three.mdx", WriteMDX(three));
  TMDCFile m;
  TMDCLoadFailure failure;
  const std::string meshPath = dir.Write("body.mdm", WriteMDM(TwoBoneMesh()));
  ASSERT_TRUE(LoadModelFile(m, meshPath, &failure)) << failure.Reason;
  ASSERT_EQ(m.Skeletal.SkeletonChoices.size(), 3u);  // body.mdx first, then by name
  EXPECT_EQ(PairedSkeletonChoice(m), 0);
  EXPECT_EQ(m.NumFrames, 2u);

  std::string why;
  EXPECT_FALSE(ChooseSkeleton(m, nullptr, 1, &why));
  EXPECT_NE(why.find(meshPath + " names bone 1, past the 1 bones of " + onePath), std::string::npos) << why;
  EXPECT_EQ(PairedSkeletonChoice(m), 0);
  EXPECT_EQ(m.NumFrames, 2u);
  EXPECT_FALSE(ChooseSkeleton(m, nullptr, 3, &why));  // past the choices

  ASSERT_TRUE(ChooseSkeleton(m, nullptr, 2, &why)) << why;
  EXPECT_EQ(m.NumFrames, 3u);
  EXPECT_EQ(m.Skeletal.SkeletonChoices.size(), 3u);
  EXPECT_EQ(PairedSkeletonChoice(m), 2);
}

// Posing the same frames again leaves the skinned arrays as they are; another skeleton with the
// same frame numbers, or frames swapped between the two arrays, must still be skinned anew.
TEST(SkeletalDisplay, TheArraysFollowTheSkeletonAndFrameShownWhenTheFramesRepeat) {
  TTempDir dir;
  TMDXWriterModel body = TwoBoneSkeleton();
  body.Frames.push_back(body.Frames[0]);
  dir.Write("body.mdx", WriteMDX(body));
  TMDXWriterModel raised = body;
  for (TMDXWriterFrame& f : raised.Frames) f.ParentOffset.z += 7.0f;
  const std::string raisedPath = dir.Write("raised.mdx", WriteMDX(raised));
  const std::string meshPath = dir.Write("body.mdm", WriteMDM(TwoBoneMesh()));
  TMDCLoadFailure failure;
  TMDCFile m, onRaised;
  ASSERT_TRUE(LoadModelFile(m, meshPath, &failure)) << failure.Reason;
  TModelLoadOptions options;
  options.Skeleton = raisedPath;
  ASSERT_TRUE(LoadModelFile(onRaised, meshPath, &failure, options)) << failure.Reason;
  const TMDCFile first = m;
  auto expectSame = [](const TMDCFile& a, const TMDCFile& b, const char* what) {
    ASSERT_EQ(a.Surfaces[0].CurVerts.size(), b.Surfaces[0].CurVerts.size()) << what;
    for (const auto arrays : {&TMDCSurface::CurVerts, &TMDCSurface::NextVerts})
      for (std::size_t v = 0; v < (a.Surfaces[0].*arrays).size(); ++v) {
        const TVec3 p = (a.Surfaces[0].*arrays)[v].Position, q = (b.Surfaces[0].*arrays)[v].Position;
        EXPECT_TRUE(p.x == q.x && p.y == q.y && p.z == q.z) << what << ", vertex " << v;
      }
  };
  std::string why;
  ASSERT_EQ(m.Skeletal.SkeletonChoices.size(), 2u);  // body.mdx, raised.mdx
  ASSERT_TRUE(ChooseSkeleton(m, nullptr, 1, &why)) << why;
  expectSame(m, onRaised, "on the raised skeleton");
  ASSERT_TRUE(ChooseSkeleton(m, nullptr, 0, &why)) << why;
  expectSame(m, first, "back on its own");
  SelectFrame(m, 1);  // frame 1 moves from the next array to the current one, frame 2 is skinned
  SelectFrame(m, 0);  // into the next; frame 0 into the current one again
  expectSame(m, first, "frame 0 again");
}

}  // namespace
