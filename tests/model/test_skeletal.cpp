// Skeletal models: loading MDX, MDM and MDS files written by our own writers, posing them (the
// hand-worked two-bone case, the torso split, the lerp), detail levels, tags, and the pairing of a
// mesh with a skeleton through LoadModelFile.
#include <cmath>

#include <gtest/gtest.h>

#include "../common/MessageCapture.h"
#include "assembly/ModelFile.h"
#include "assembly/SkeletonPairing.h"
#include "files/GameFileIndex.h"
#include "files/GameFileLookup.h"
#include "Fixtures.h"
#include "LoadCases.h"
#include "model/SkeletalFrames.h"
#include "model/SkeletalPose.h"
#include "model/UnitMDM.h"
#include "model/UnitMDS.h"
#include "model/UnitMDX.h"
#include "SkeletalFixtures.h"
#include "SoldierGame.h"

namespace {

constexpr float kTol = 1e-5f;

void ExpectVec(const TVec3& v, float x, float y, float z, const std::string& what) {
  EXPECT_NEAR(v.x, x, kTol) << what;
  EXPECT_NEAR(v.y, y, kTol) << what;
  EXPECT_NEAR(v.z, z, kTol) << what;
}

// Writes the two-bone skeleton and mesh beside each other and loads the mesh on the skeleton.
struct TTwoBoneFiles {
  TTempDir Dir;
  std::string Skeleton, Mesh;
  explicit TTwoBoneFiles(const TMDXWriterModel& skeleton = TwoBoneSkeleton(), const TMDMWriterModel& mesh = TwoBoneMesh()) {
    Skeleton = Dir.Write("body.mdx", WriteMDX(skeleton));
    Mesh = Dir.Write("body.mdm", WriteMDM(mesh));
  }
};

TEST(Skeletal, TwoBonesTurnedYaw90PoseAsWorkedByHand) {
  TTwoBoneFiles files;
  TMDCFile m;
  TMDCLoadFailure failure;
  ASSERT_TRUE(LoadModelFile(m, files.Mesh, &failure)) << failure.Reason;  // finds body.mdx beside it
  EXPECT_EQ(m.Format, TModelFormat::MDM);
  ASSERT_EQ(m.NumFrames, 2u);
  ASSERT_EQ(m.NumSurfaces, 1u);
  const std::vector<TMDCVertex>& v = m.Surfaces[0].CurVerts;
  ExpectVec(v[0].Position, 0, -1, 10, "one weight on the root, offset (1, 0, 0)");
  ExpectVec(v[1].Position, 0, 2.5f, 10, "half on each bone");
  ExpectVec(v[2].Position, 0, 5, 11, "on the child, offset (0, 0, 1)");
  ExpectVec(v[0].Normal, 0, 0, 1, "normal (1, 0, 0) turned to (0, -1, 0), in view axes");
  ExpectVec(v[2].Normal, 0, 1, 0, "normal up stays up");
  // NextVerts holds frame 1: nothing turned, the root raised to z 20.
  const std::vector<TMDCVertex>& n = m.Surfaces[0].NextVerts;
  ExpectVec(n[0].Position, 1, 0, 20, "frame 1 root weight");
  ExpectVec(n[2].Position, 5, 0, 21, "frame 1 child weight");

  TMDCTag tag;
  ASSERT_TRUE(SkeletalTagPose(m, 0, 0, tag));
  ExpectVec(tag.Origin, 0, 4, 10, "tag 1 unit forward of the child");
  ExpectVec(tag.Axis[0], 0, -1, 0, "tag x");
  ExpectVec(tag.Axis[1], 1, 0, 0, "tag y");
  ExpectVec(tag.Axis[2], 0, 0, 1, "tag z");
  EXPECT_EQ(MDCNameToString(m.TagNames[0]), "tag_head");
}

TEST(Skeletal, TorsoWeightBlendsTheTorsoFrameIn) {
  struct TCase {
    float ChildTorso;
    TVec3 Child;   // the child's origin: legs frame 1 (root at z 20), torso frame 0
    TVec3 OnTop;   // vertex 2: (0, 0, 1) in the child's space
  };
  const float h = 5.0f * std::sqrt(0.5f);
  const TCase cases[] = {
      {0.0f, {5, 0, 20}, {5, 0, 21}},   // legs only
      {0.5f, {h, h, 20}, {h, h, 21}},   // yaw 45, direction halfway and renormalised
      {1.0f, {0, 5, 20}, {0, 5, 21}},   // the torso frame's angles and direction
  };
  for (const TCase& c : cases) {
    TTwoBoneFiles files(TwoBoneSkeleton(0.0f, c.ChildTorso));
    TMDCFile m;
    ASSERT_TRUE(LoadModelFile(m, files.Mesh));
    HoldTorsoBarFrame(m, 0);
    SelectFrame(m, 1);
    const std::vector<TMDCVertex>& v = m.Surfaces[0].CurVerts;
    const std::string what = "torso weight " + std::to_string(c.ChildTorso);
    ExpectVec(v[1].Position, 0.5f * c.Child.x, 0.5f * c.Child.y, 20, what);
    ExpectVec(v[2].Position, c.OnTop.x, c.OnTop.y, c.OnTop.z, what);
    ExpectVec(v[0].Position, 1, 0, 20, what + ": the root keeps the legs frame");
  }
}

TEST(Skeletal, LerpHalfwayTakesTheShorterWayAndRenormalises) {
  TMDXWriterModel w = TwoBoneSkeleton();
  w.Frames[0].Bones[0].Angles[1] = 31000;   // about +170 degrees
  w.Frames[1].Bones[0].Angles[1] = -31000;  // about -170: the short way passes 180
  TTempDir dir;
  const auto sk = ReadMDXSkeleton(WriteMDX(w), "two.mdx");
  ASSERT_NE(sk, nullptr);
  std::vector<TBonePose> bones;
  const TSkeletalFramePick half{sk.get(), 0, 1, 0.5f};
  PoseBones(half, half, bones);
  ASSERT_EQ(bones.size(), 2u);
  ExpectVec(bones[0].Rows[0], -1, 0, 0, "root facing 180 degrees");
  ExpectVec(bones[0].Origin, 0, 0, 15, "root origin lerped linearly");
  const float h = 5.0f * std::sqrt(0.5f);
  ExpectVec(bones[1].Origin, h, h, 15, "child direction between yaw 90 and 0, renormalised");
  ExpectVec(bones[1].Rows[0], std::sqrt(0.5f), std::sqrt(0.5f), 0, "child yaw 45");
}

TEST(Skeletal, CollapseMapAtAGivenCount) {
  TSkeletalSurface s;
  s.NumVerts = 5;
  s.CollapseMap = {0, 0, 1, 2, 3};
  const std::vector<TMDCTriangle> fan = {{{0, 1, 2}}, {{0, 2, 3}}, {{0, 3, 4}}};
  struct TCase {
    std::int32_t Count;
    std::size_t Triangles;
  };
  for (const TCase& c : {TCase{5, 3}, TCase{4, 2}, TCase{3, 1}, TCase{1, 0}}) {
    std::vector<TMDCTriangle> out;
    CollapseTriangles(s, fan, c.Count, out);
    EXPECT_EQ(out.size(), c.Triangles) << c.Count << " vertices";
    for (const TMDCTriangle& t : out)
      for (std::int32_t i : t.Indices) EXPECT_LT(i, c.Count);
  }
  EXPECT_EQ(LodVertexCount(5, 3, 0.5f), 3);  // raised to minLod
  EXPECT_EQ(LodVertexCount(5, 0, 0.8f), 4);
  EXPECT_EQ(LodVertexCount(5, 9, 0.1f), 5);  // capped at the vertex count
  EXPECT_EQ(LodVertexCount(5, 0, 2.0f), 5);
}

TEST(Skeletal, MDSPosesAsTheSameMeshOnTheSameSkeleton) {
  TTwoBoneFiles files;
  TMDCFile pair, mds;
  ASSERT_TRUE(LoadModelFile(pair, files.Mesh));
  TMDCLoadFailure failure;
  ASSERT_TRUE(LoadModelFile(mds, files.Dir.Write("body.mds", WriteMDS(TwoBoneMDS())), &failure)) << failure.Reason;
  EXPECT_EQ(mds.Format, TModelFormat::MDS);
  ASSERT_EQ(mds.NumFrames, pair.NumFrames);
  for (std::int32_t f = 0; f < 2; ++f) {
    SelectFrame(pair, f);
    SelectFrame(mds, f);
    const auto& a = pair.Surfaces[0].CurVerts;
    const auto& b = mds.Surfaces[0].CurVerts;
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
      EXPECT_EQ(a[i].Position.x, b[i].Position.x);
      EXPECT_EQ(a[i].Position.y, b[i].Position.y);
      EXPECT_EQ(a[i].Position.z, b[i].Position.z);
      EXPECT_EQ(a[i].Normal.x, b[i].Normal.x);
      EXPECT_EQ(a[i].Normal.z, b[i].Normal.z);
    }
  }
  // An MDS tag is its bone: the child's origin and rows.
  TMDCTag tag;
  ASSERT_TRUE(SkeletalTagPose(mds, 0, 0, tag));
  ExpectVec(tag.Origin, 0, 5, 10, "the child bone");
  ExpectVec(tag.Axis[0], 0, 1, 0, "its forward row");
}

TEST(Skeletal, PlayingFollowsTwentyFramesASecondAndLerps) {
  TTwoBoneFiles files;
  TMDCFile m;
  ASSERT_TRUE(LoadModelFile(m, files.Mesh));
  m.Playing = true;
  AnimateModel(m, 0.025f);  // half of a frame at 20 a second
  EXPECT_EQ(m.CurrentFrame, 0);
  EXPECT_EQ(m.NextFrame, 1);
  EXPECT_EQ(m.FrameTime, 0.0f);  // the arrays hold the lerped pose itself
  // The root's weight, halfway from yaw 90 at z 10 to yaw 0 at z 20: yaw 45 at z 15.
  const float r = std::sqrt(0.5f);
  ExpectVec(m.Surfaces[0].CurVerts[0].Position, r, -r, 15, "halfway");
  ExpectVec(m.Surfaces[0].NextVerts[0].Position, r, -r, 15, "both arrays alike");
  AnimateModel(m, 0.05f);
  EXPECT_EQ(m.CurrentFrame, 1);
  EXPECT_EQ(m.NextFrame, 0);
}

TEST(Skeletal, PairingNeedsASkeletonCoveringTheMeshBones) {
  TMDMWriterModel mesh = TwoBoneMesh();
  mesh.Surfaces[0].Vertices[2].Weights[0].Bone = 5;
  TTwoBoneFiles files(TwoBoneSkeleton(), mesh);
  TMDCFile alone;
  EXPECT_TRUE(LoadMDM(alone, files.Mesh));  // a mesh alone loads, with no frames
  EXPECT_EQ(alone.NumFrames, 0u);
  TMDCFile m;
  TMDCLoadFailure failure;
  EXPECT_FALSE(LoadModelFile(m, files.Mesh, &failure));
  EXPECT_NE(failure.Reason.find(files.Mesh + " names bone 5, past the 2 bones of " + files.Skeleton), std::string::npos)
      << failure.Reason;

  TTempDir lonely;
  EXPECT_FALSE(LoadModelFile(m, lonely.Write("body.mdm", WriteMDM(TwoBoneMesh())), &failure));
  EXPECT_NE(failure.Reason.find("no skeleton"), std::string::npos) << failure.Reason;

  // A skeleton named explicitly wins over the folder's.
  TModelLoadOptions options;
  options.Skeleton = files.Skeleton;
  EXPECT_TRUE(LoadModelFile(m, lonely.Write("other.mdm", WriteMDM(TwoBoneMesh())), &failure, options)) << failure.Reason;
  EXPECT_EQ(m.Skeletal.SkeletonChoices, std::vector<std::string>{files.Skeleton});
}

TEST(Skeletal, LoadModelFilePicksTheReaderByIdentThenExtension) {
  TTempDir dir;
  const auto mdx = WriteMDX(TwoBoneSkeleton());
  const std::vector<std::uint8_t> junk(200, 'x');
  const TLoadCase cases[] = {
      {"a.mdx", &mdx, true, TModelFormat::MDX, ""},      {"a.mdc", &mdx, true, TModelFormat::MDX, ""},
      {"j.MDX", &junk, false, TModelFormat::MDX, "MDX Header Error"},
      {"j.mdm", &junk, false, TModelFormat::MDM, "MDM Header Error"},
      {"j.Mds", &junk, false, TModelFormat::MDS, "MDS Header Error"},
  };
  // A skeleton loads as its frames, with no surfaces.
  ExpectLoadCases(dir, cases, [](const TMDCFile& m, const TLoadCase&) {
    EXPECT_EQ(m.NumFrames, 2u);
    EXPECT_TRUE(m.Surfaces.empty());
  });
  // A wrong version is the header error too, its text as for the vertex models.
  TMDXWriterModel v3 = TwoBoneSkeleton();
  v3.Version = 3;
  const std::string path = dir.Write("v3.mdx", WriteMDX(v3));
  TMessageCapture messages;
  TMDCFile m;
  EXPECT_FALSE(LoadMDX(m, path));
  ASSERT_EQ(messages.Texts.size(), 1u);
  EXPECT_EQ(messages.Texts[0], "Header Error:\r\rFilename: " + path + "\rID: MDXW\rVersion: 3");
}

// The soldier's game (SoldierGame) with b.mdx the two-bone skeleton's frames the other way
// round, and a third.
TGameFileIndex CharacterGame() {
  TMDXWriterModel b = TwoBoneSkeleton(0.0f, 1.0f);
  std::swap(b.Frames[0], b.Frames[1]);
  b.Frames.push_back(b.Frames[1]);
  return SoldierGame(b);
}

TEST(Skeletal, ACharacterGivesTheSkeletonAndItsNamedAnimations) {
  const TGameFileIndex game = CharacterGame();
  const std::string mesh = FindGameFile(game, "models/players/soldier/body.mdm");
  TMDCFile m;
  TMDCLoadFailure failure;
  ASSERT_TRUE(LoadGameModelFile(m, game, mesh, failure)) << failure.Reason;
  ASSERT_EQ(m.Skeletal.Animations.size(), 3u);
  EXPECT_EQ(m.Skeletal.AnimationGroup, "animations/soldier.anim");
  EXPECT_EQ(m.Skeletal.Skeletons[1], nullptr);  // b.mdx is read when an animation needs it
  EXPECT_EQ(m.NumFrames, 2u);                   // a.mdx played whole

  std::string why;
  ASSERT_TRUE(SelectSkeletalAnimations(m, &game, "BACK", "", &why)) << why;
  EXPECT_EQ(m.NumFrames, 2u);
  // Played backwards: bar frame 0 shows frame 1 (nothing turned, the root at z 20).
  ExpectVec(m.Surfaces[0].CurVerts[0].Position, 1, 0, 20, "reversed");

  // Legs and torso apart: the child (torso weight 1) follows wave on b.mdx, frame 1 of it being
  // a.mdx's frame 0 (the child turned and to the left).
  ASSERT_TRUE(SelectSkeletalAnimations(m, &game, "idle", "wave", &why)) << why;
  ASSERT_NE(m.Skeletal.Skeletons[1], nullptr);
  EXPECT_EQ(m.Skeletal.Animations[2].Anim.NumFrames, 2);
  ExpectVec(m.Surfaces[0].CurVerts[0].Position, 0, -1, 10, "legs: idle frame 0");
  ExpectVec(m.Surfaces[0].CurVerts[2].Position, 0, 5, 11, "torso: wave frame 0 = b.mdx frame 1");
  // wave plays at 5 frames a second, idle at 10: after 0.1 s the legs are on frame 1, the torso
  // halfway to its frame 1.
  m.Playing = true;
  AnimateModel(m, 0.1f);
  EXPECT_EQ(m.CurrentFrame, 1);
  EXPECT_FALSE(SelectSkeletalAnimations(m, &game, "run", "", &why));
  EXPECT_NE(why.find("no animation named run"), std::string::npos) << why;
}

}  // namespace
