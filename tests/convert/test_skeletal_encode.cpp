// The skeletal encoders: the game's kind of files made by our writers go through the rigged model
// and back, and a rigged model made here is written and posed by our reader, against linear blend
// skinning; a converted body loads as a character; skins beyond the limits are refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "../common/CharacterFixture.h"
#include "../common/TempDir.h"
#include "SkinFixtures.h"
#include "assembly/CharacterAssembly.h"
#include "convert/MDMEncode.h"
#include "convert/MDXEncode.h"
#include "convert/SkinFromModel.h"
#include "convert/SkinPosing.h"
#include "files/GameFileIndex.h"
#include "files/GameFileLookup.h"
#include "formats/AnimationIncludeWriter.h"

namespace {

// The MDX and MDM writer models of one skin with the reports that came with them. The mesh report
// is needed as long as the mesh is, because its VertexOrder is the way back from a written vertex
// to the skin's vertex.
struct TEncoded {
  TMDXWriterModel Mdx;
  TMDMWriterModel Mdm;
  TMDXEncodeReport SkeletonReport;
  TMeshEncodeReport MeshReport;
};

// Encodes skeleton and mesh from the same skin, so the mesh's bone numbers fit the skeleton beside
// it. The null stands where MeshOnAnExistingSkeletonByName passes a skeleton to fit. The checks
// are EXPECT and not ASSERT because gtest's ASSERT returns without a value, which a function
// returning TEncoded can't do; after a refusal the caller goes on with whatever was filled in.
TEncoded Encode(const TConvertSkin& skin, const TSkeletalEncodeOptions& options = {}) {
  TEncoded e;
  std::string why;
  EXPECT_TRUE(EncodeMDX(skin, options, e.Mdx, e.SkeletonReport, why)) << why;
  EXPECT_TRUE(EncodeMDM(skin, "", nullptr, e.Mdm, e.MeshReport, why)) << why;
  return e;
}

// The largest distance, over every frame and vertex, between the written model posed by our
// reader and want(frame, surface, skin vertex).
template <typename TWant>
float LargestError(const TMDCFile& written, const TMeshEncodeReport& report, std::int32_t frames, TWant want, std::int32_t* where = nullptr) {
  // Starting at zero with a strict comparison below means that the first of several equal errors
  // is reported, and that *where keeps the caller's value when nothing differs at all. Callers
  // therefore set it beforehand.
  float worst = 0.0f;
  for (std::int32_t f = 0; f < frames; ++f) {
    const auto posed = PosedByReader(written, f);
    for (std::size_t s = 0; s < posed.size(); ++s)
      for (std::size_t i = 0; i < posed[s].size(); ++i) {
        // Written vertex i need not be skin vertex i. VertexOrder[s][i] gives the skin's number
        // for it, and want must be asked with that number, or unrelated vertices would be
        // compared.
        const float d = Distance(posed[s][i], want(f, s, report.VertexOrder[s][i]));
        if (d > worst) {
          worst = d;
          if (where != nullptr) *where = f;
        }
      }
  }
  return worst;
}

// Takes a model in the game's format through ConvertSkinFromModel, Encode and the reader again,
// then compares in two ways: the skeleton's fields and rotations one by one, and the posed
// vertices as a whole. The second catches errors that add up along the bone chain though each bone
// is within its own tolerance.
TEST(SkeletalEncode, GameFilesGoThroughTheRiggedModelAndBack) {
  constexpr std::size_t kBones = 20, kFrames = 60;
  TTempDir dir;
  TMDMWriterModel mesh;
  mesh.Name = "test\\body.mdm";
  mesh.Surfaces = {ChainSurface(kBones, 30)};
  TMDMWriterTag tag;
  tag.Name = "tag_head";
  tag.Bone = 7;
  tag.Offset = {1, 2, 3};
  tag.Axis = {{{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}}};
  // The tag's bone and the bones above it, in ascending order. The written file has to come back
  // with the same list.
  tag.BoneReferences = {0, 1, 6, 7};
  mesh.Tags = {tag};
  TMDCFile original;
  std::string why;
  ASSERT_TRUE(LoadPair(dir, "body", WriteMDX(ChainSkeleton(kBones, kFrames)), WriteMDM(mesh), original, why)) << why;

  TConvertSkin skin;
  ASSERT_TRUE(ConvertSkinFromModel(original, skin, why)) << why;
  ASSERT_EQ(skin.Joints.size(), kBones);
  ASSERT_EQ(skin.Animations.size(), 1u);
  EXPECT_EQ(skin.Animations[0].Keys.size(), kFrames);
  const TEncoded e = Encode(skin);
  // The skin came from a model whose bones have torso weights, so they are taken from the joints.
  // MadeSkin's joints have none, and there the source is None.
  EXPECT_EQ(e.SkeletonReport.Torso, TTorsoWeightSource::Joints);
  EXPECT_LT(e.SkeletonReport.Stretch.Units, 1e-3f);

  // Both pairs are called "body", so the written one gets a directory of its own and leaves the
  // original's files alone.
  TTempDir out;
  TMDCFile written;
  ASSERT_TRUE(LoadPair(out, "body", WriteMDX(e.Mdx), WriteMDM(e.Mdm), written, why)) << why;
  // Bones, parents, torso weights, flags, the torso parent and the tag as the original has them.
  const TSkeleton& a = *original.Skeletal.Skeletons[0];
  const TSkeleton& b = *written.Skeletal.Skeletons[0];
  // These two stop the test on a mismatch, because the loops below index the written skeleton with
  // the original's counts.
  ASSERT_EQ(b.NumBones, a.NumBones);
  ASSERT_EQ(b.NumFrames, a.NumFrames);
  EXPECT_EQ(b.TorsoParent, a.TorsoParent);
  for (std::size_t i = 0; i < kBones; ++i) {
    EXPECT_EQ(MDCNameToString(b.Bones[i].Name), MDCNameToString(a.Bones[i].Name));
    EXPECT_EQ(b.Bones[i].Parent, a.Bones[i].Parent);
    EXPECT_EQ(b.Bones[i].TorsoWeight, a.Bones[i].TorsoWeight);
    EXPECT_EQ(b.Bones[i].Flags, a.Bones[i].Flags);
    // The distance to the parent is allowed a small difference, while names, parents, torso
    // weights and flags must match exactly.
    EXPECT_NEAR(b.Bones[i].ParentDist, a.Bones[i].ParentDist, 1e-4f);
  }
  // Every frame's rotations decode to the original's (the same short angles, or a triple of the
  // same matrix).
  for (std::int32_t f = 0; f < a.NumFrames; ++f)
    for (std::int32_t i = 0; i < a.NumBones; ++i) {
      const TCompressedBone x = a.BoneFrame(f, i), y = b.BoneFrame(f, i);
      const float ax[3] = {float(x.Angles[0]), float(x.Angles[1]), float(x.Angles[2])};
      const float ay[3] = {float(y.Angles[0]), float(y.Angles[1]), float(y.Angles[2])};
      TVec3 rx[3], ry[3];
      AnglesToRows(ax, rx);
      AnglesToRows(ay, ry);
      // The rows are unit vectors, so the distance between two of them is nearly the angle in
      // radians: 2e-4 is about 0.011 degrees.
      for (int r = 0; r < 3; ++r) EXPECT_LT(Distance(rx[r], ry[r]), 2e-4f) << "frame " << f << " bone " << i;
    }
  ASSERT_EQ(written.Skeletal.Mesh->Tags.size(), 1u);
  const TSkeletalTag& t = written.Skeletal.Mesh->Tags[0];
  EXPECT_EQ(MDCNameToString(t.Name), "tag_head");
  EXPECT_EQ(t.Bone, 7);
  EXPECT_EQ(t.BoneReferences, (std::vector<std::int32_t>{0, 1, 6, 7}));  // bone 6 hangs off bone 1

  // The mesh posed by the new skeleton where the original's lies, at every frame.
  std::vector<std::vector<std::vector<TVec3>>> want;
  // Indexed as frame, surface, vertex. The lookup below uses skin vertex numbers on the original's
  // posed vertices, so it counts on ConvertSkinFromModel keeping surfaces and vertices in the
  // file's order. Posing each frame once here also spares the lambda, which runs per vertex, from
  // posing the whole mesh again.
  for (std::int32_t f = 0; f < a.NumFrames; ++f) want.push_back(PosedByReader(original, f));
  std::int32_t where = 0;
  const float error = LargestError(
      written, e.MeshReport, a.NumFrames, [&](std::int32_t f, std::size_t s, std::uint32_t v) { return want[f][s][v]; }, &where);
  EXPECT_LT(error, 0.01f);
  // Goes into gtest's XML or JSON report, while the line printed below is for the console.
  RecordProperty("largest_error", std::to_string(error));
  std::printf("round trip through the rigged model: largest error %.6f units (frame %d)\n", error, where);
}

// A rigid rotation from three angles (short units, any real value): the reader's own matrices.
std::array<TVec3, 3> Rotation(float p, float y, float r) {
  const float a[3] = {p, y, r};
  TVec3 rows[3];
  AnglesToRows(a, rows);
  return {rows[0], rows[1], rows[2]};
}

// parent * local, both rigid, in the rows convention.
TConvertPose Compose(const TConvertPose& parent, const TVec3& origin, const std::array<TVec3, 3>& rows) {
  TConvertPose p;
  // The local origin is given in the parent's space, so the parent's whole pose applies to it,
  // rotation and translation.
  p.Origin = PoseApply(parent, origin);
  for (int i = 0; i < 3; ++i) {
    // The columns of the local rotation. Entry (i, c) of the product is the parent's row i times
    // local column c; with the factors swapped, the joint would turn about the parent's axes
    // instead of its own.
    const TVec3 col[3] = {TVec3{rows[0].x, rows[1].x, rows[2].x}, TVec3{rows[0].y, rows[1].y, rows[2].y}, TVec3{rows[0].z, rows[1].z, rows[2].z}};
    p.Rows[i] = TVec3{parent.Rows[i].x * col[0].x + parent.Rows[i].y * col[0].y + parent.Rows[i].z * col[0].z,
                      parent.Rows[i].x * col[1].x + parent.Rows[i].y * col[1].y + parent.Rows[i].z * col[1].z,
                      parent.Rows[i].x * col[2].x + parent.Rows[i].y * col[2].y + parent.Rows[i].z * col[2].z};
  }
  return p;
}

// A rigged model as a glTF import gives one: a tree of joints moving rigidly, each key turning
// every joint about its own origin; vertices at bind positions weighted to up to three joints,
// no stored offsets; a tag on a joint.
TConvertSkin MadeSkin(std::size_t joints, std::size_t keys) {
  TConvertSkin skin;
  skin.Name = "made";
  std::vector<TVec3> local;
  for (std::size_t j = 0; j < joints; ++j) {
    TConvertJoint joint;
    joint.Name = "joint" + std::to_string(j);
    // A binary tree in which a parent's number is below its child's: 1 and 2 hang off 0, 3 and 4
    // off 1, 5 and 6 off 2. The loops here and below rely on that order, since they read the
    // parent's finished pose while composing the child's.
    joint.Parent = j == 0 ? -1 : static_cast<std::int32_t>((j - 1) / 2);
    // The offset from the parent, used for the bind and again for every key. Bone lengths
    // therefore stay the same throughout, which EncodeMDX demands unless stretching is allowed. A
    // child's x is at least 1, so no bone has zero length.
    local.push_back(j == 0 ? TVec3{0, 0, 20} : TVec3{1.0f + static_cast<float>(j % 5), 0.5f, -0.25f * static_cast<float>(j % 3)});
    const auto rows = Rotation(ShortAngle(static_cast<std::uint32_t>(j)) * 0.1f, ShortAngle(static_cast<std::uint32_t>(j + 50)) * 0.1f, 0);
    joint.Bind = j == 0 ? Compose(TConvertPose{}, local[0], rows) : Compose(skin.Joints[static_cast<std::size_t>(joint.Parent)].Bind, local[j], rows);
    skin.Joints.push_back(joint);
  }
  TConvertSkinAnimation anim;
  anim.Name = "Wave Arms";
  anim.Fps = 15.0f;
  for (std::size_t k = 0; k < keys; ++k) {
    std::vector<TConvertPose> key(joints);
    for (std::size_t j = 0; j < joints; ++j) {
      // A separate seed for each key and joint as long as there are at most 100 joints or a single
      // key. Key 4 of joint 3 gives 403, and its three angles come from 403, 410 and 412.
      const auto s = static_cast<std::uint32_t>(100 * k + j);
      const auto rows = Rotation(ShortAngle(s), ShortAngle(s + 7), ShortAngle(s + 9));
      // The root alone travels, one unit along x per key, so key 4 has it at (4, 0, 20). The other
      // joints keep their local offset and just turn.
      key[j] = j == 0 ? Compose(TConvertPose{}, TVec3{static_cast<float>(k), 0, 20}, rows)
                      : Compose(key[static_cast<std::size_t>(skin.Joints[j].Parent)], local[j], rows);
    }
    anim.Keys.push_back(std::move(key));
  }
  skin.Animations.push_back(std::move(anim));
  TConvertSkinSurface surface;
  surface.Name = "u_body";
  for (std::size_t v = 0; v < 40; ++v) {
    TConvertSkinVertex vert;
    // Vertices go round the joints. With 31 joints, vertices 31 to 39 are back at joints 0 to 8;
    // with 7, each joint gets at least five.
    const std::size_t j = v % joints;
    const TVec3 at = skin.Joints[j].Bind.Origin;
    vert.Position = TVec3{at.x + 0.5f * static_cast<float>(v % 4), at.y - 1.0f, at.z + 0.25f * static_cast<float>(v % 7)};
    vert.Normal = TVec3{0, 0.6f, 0.8f};
    vert.TexCoord = {static_cast<float>(v) / 40.0f, 0.5f};
    vert.Weights.push_back({static_cast<std::int32_t>(j), 0.6f});
    if (v % 2 == 1) vert.Weights.push_back({static_cast<std::int32_t>((j + 1) % joints), 0.3f});
    // The root may be named already: with 7 joints, vertices 14 and 35 belong to joint 0 and so
    // list it twice. The encoders have to cope with one joint appearing more than once in a
    // vertex.
    if (v % 3 == 2) vert.Weights.push_back({0, 0.1f});
    double sum = 0.0;
    for (const auto& w : vert.Weights) sum += w.Weight;
    // The raw weights add up to 0.6, 0.7, 0.9 or 1.0 depending on which of the lines above
    // applied, and are scaled here to a sum of one. Vertex 1 has 0.6 and 0.3, which become 2/3 and
    // 1/3.
    for (auto& w : vert.Weights) w.Weight = static_cast<float>(w.Weight / sum);
    surface.Vertices.push_back(std::move(vert));
  }
  // Gives 13 triangles that share no corners, the last being 36, 37, 38. Vertex 39 is in none of
  // them.
  for (std::uint32_t t = 0; t + 2 < 40; t += 3) surface.Triangles.push_back({t, t + 1, t + 2});
  skin.Surfaces.push_back(std::move(surface));
  // Joint 3 is fixed here, so a skin needs at least four joints. The axes are a quarter turn about
  // y, not the identity, so a tag written without its rotation would be noticed.
  skin.Tags.push_back(TConvertSkinTag{"tag_head", 3, TVec3{0, 0, 2}, {TVec3{0, 0, 1}, TVec3{0, 1, 0}, TVec3{-1, 0, 0}}});
  return skin;
}

// Holds the written files against TSkinPoser, which poses the skin directly from its keys and
// never sees the encoded form. The same expected vertices serve for the MDM with its MDX and then
// for the MDS.
TEST(SkeletalEncode, MadeSkinPosedByOurReaderIsLinearBlendSkinning) {
  const TConvertSkin skin = MadeSkin(31, 25);
  const TEncoded e = Encode(skin);
  EXPECT_EQ(e.SkeletonReport.Torso, TTorsoWeightSource::None);
  EXPECT_FALSE(e.SkeletonReport.Notes.empty());
  TTempDir dir;
  TMDCFile written;
  std::string why;
  ASSERT_TRUE(LoadPair(dir, "made", WriteMDX(e.Mdx), WriteMDM(e.Mdm), written, why)) << why;
  const TSkinPoser poser(skin);
  std::vector<std::vector<TVec3>> lbs;
  // The poser writes all surfaces into one flat list per key. First(s) is where surface s begins
  // in it, hence First(s) + v in the lambdas below.
  for (const auto& key : skin.Animations[0].Keys) poser.Pose(key, lbs.emplace_back());
  std::int32_t where = 0;
  const float error = LargestError(
      written, e.MeshReport, 25, [&](std::int32_t f, std::size_t s, std::uint32_t v) { return lbs[f][poser.First(s) + v]; }, &where);
  EXPECT_LT(error, 0.01f);
  std::printf("made skin against linear blend skinning: largest error %.6f units (frame %d)\n", error, where);

  // The tag follows its joint as the key poses it.
  const TSkeleton& sk = *written.Skeletal.Skeletons[0];
  std::vector<TBonePose> bones;
  // Both picks passed to PoseBones are this one, going from frame 4 to frame 4, so the bones stand
  // exactly as in key 4 and can be compared with Keys[4][3].
  const TSkeletalFramePick pick{&sk, 4, 4, 0.0f};
  PoseBones(pick, pick, bones);
  // The flag is false for the MDM's tag, which sits on a bone, and true for the MDS's tag further
  // down, which is a bone itself.
  const TMDCTag tag = PoseTag(written.Skeletal.Mesh->Tags[0], false, bones);
  const TConvertPose& joint = skin.Animations[0].Keys[4][3];
  EXPECT_LT(Distance(tag.Origin, PoseApply(joint, TVec3{0, 0, 2})), 0.01f);
  EXPECT_LT(Distance(tag.Axis[0], PoseTurn(joint, TVec3{0, 0, 1})), 1e-3f);

  // Frames carry the game's sphere and cube, max corner first, around every posed vertex.
  for (std::size_t f = 0; f < e.Mdx.Frames.size(); ++f) {
    const TMDXWriterFrame& fr = e.Mdx.Frames[f];
    EXPECT_GT(fr.Bounds[0].x, fr.Bounds[1].x);
    // The radius counts from LocalOrigin and not from the model's origin. The small allowance
    // covers float rounding for vertices right on the sphere.
    for (const TVec3& p : lbs[f]) EXPECT_LE(Distance(p, fr.LocalOrigin), fr.Radius + 1e-3f);
  }

  // The same skin as one MDS, its tag a bone of its own.
  TMDSWriterModel mds;
  TMDXEncodeReport skeletonReport;
  TMeshEncodeReport meshReport;
  ASSERT_TRUE(EncodeMDS(skin, {}, mds, skeletonReport, meshReport, why)) << why;
  // The 31 joints keep their numbers 0 to 30 and the tag follows as bone 31, so vertex weights
  // need no renumbering. Its parent is joint 3, the one the tag was given in MadeSkin.
  ASSERT_EQ(mds.Bones.size(), 32u);
  EXPECT_EQ(mds.Bones[31].Name, "tag_head");
  EXPECT_EQ(mds.Bones[31].Flags, 1);
  EXPECT_EQ(mds.Bones[31].Parent, 3);
  TMDCFile single;
  TMDCLoadFailure failure;
  ASSERT_TRUE(LoadModelFile(single, dir.Write("made.mds", WriteMDS(mds)), &failure)) << failure.Reason;
  // The MDS has a mesh report of its own, and its vertex order has to be used here rather than the
  // one from the MDM.
  const float mdsError = LargestError(
      single, meshReport, 25, [&](std::int32_t f, std::size_t s, std::uint32_t v) { return lbs[f][poser.First(s) + v]; });
  EXPECT_LT(mdsError, 0.01f);
  const TSkeleton& msk = *single.Skeletal.Skeletons[0];
  const TSkeletalFramePick mpick{&msk, 4, 4, 0.0f};
  PoseBones(mpick, mpick, bones);
  const TMDCTag mtag = PoseTag(single.Skeletal.Mesh->Tags[0], true, bones);
  // Compared with the tag posed from the MDM, so both ways of storing a tag have to place it
  // alike.
  EXPECT_LT(Distance(mtag.Origin, tag.Origin), 0.01f);
  for (int r = 0; r < 3; ++r) EXPECT_LT(Distance(mtag.Axis[r], tag.Axis[r]), 1e-3f);
}

TEST(SkeletalEncode, TorsoFromAndStretch) {
  TConvertSkin skin = MadeSkin(7, 3);
  TSkeletalEncodeOptions options;
  options.TorsoFrom = "joint1";
  TMDXWriterModel mdx;
  TMDXEncodeReport report;
  std::string why;
  ASSERT_TRUE(EncodeMDX(skin, options, mdx, report, why)) << why;
  EXPECT_EQ(report.Torso, TTorsoWeightSource::TorsoFrom);
  // joint1's subtree: 1, 3, 4 (parents (j - 1) / 2).
  const std::vector<float> want{0, 1, 0, 1, 1, 0, 0};
  for (std::size_t j = 0; j < want.size(); ++j) EXPECT_EQ(mdx.Bones[j].TorsoWeight, want[j]) << j;
  // The torso parent is the joint above the one named in TorsoFrom: joint1 hangs off joint 0.
  EXPECT_EQ(report.TorsoParent, 0);

  // A joint pulled 0.5 units off its parent in one key: refused, written with --allow-stretch.
  TConvertPose& pulled = skin.Animations[0].Keys[2][5];
  // Keys hold poses in model space, so moving one joint does not carry others along. With 7
  // joints, joint 5 has no children (they would be 11 and 12), so only its own bone changes
  // length.
  pulled.Origin.z += 0.5f;
  ASSERT_FALSE(EncodeMDX(skin, {}, mdx, report, why));
  EXPECT_NE(why.find("joint5"), std::string::npos) << why;
  EXPECT_NE(why.find("--allow-stretch"), std::string::npos) << why;
  // Also clears TorsoFrom, leaving AllowStretch as the sole difference from the refused call.
  options = {};
  options.AllowStretch = true;
  ASSERT_TRUE(EncodeMDX(skin, options, mdx, report, why)) << why;
  EXPECT_GT(report.Stretch.Units, 0.1f);  // the part of 0.5 along the bone
  // Moving one end of a bone by 0.5 can't change its length by more than 0.5. How much less it is
  // depends on the angle between the bone and the z axis.
  EXPECT_LE(report.Stretch.Units, 0.5f);
  EXPECT_EQ(report.Stretch.Joint, "joint5");
  EXPECT_EQ(report.Stretch.Key, 2u);
}

TEST(SkeletalEncode, HostileSkinsAreRefusedWithTheirReason) {
  // Break spoils a fresh skin in one respect, and Why is a piece of text that the refusal must
  // contain. A plain function pointer is enough because the lambdas capture nothing.
  struct TCase {
    const char* Name;
    void (*Break)(TConvertSkin&);
    const char* Why;
  };
  // The size cases go one past the limit, such as 129 joints or 33 surfaces. Elsewhere the rest is
  // kept valid so that the intended check is the one to answer: the cycle of joints 1 and 2 leaves
  // joint 0 as the single root, and the 33 weights of 1/33 still add up to one. Numbers out of
  // range are measured against 7 joints (0 to 6) and 40 vertices (0 to 39).
  const TCase cases[] = {
      {"129 joints", [](TConvertSkin& s) { s = MadeSkin(129, 1); }, "at most 128"},
      {"a cycle", [](TConvertSkin& s) { s.Joints[1].Parent = 2; s.Joints[2].Parent = 1; }, "cycle"},
      {"two roots", [](TConvertSkin& s) { s.Joints[4].Parent = -1; }, "more than one root"},
      {"a long name", [](TConvertSkin& s) { s.Joints[2].Name = std::string(64, 'x'); }, "at most 63"},
      {"no name", [](TConvertSkin& s) { s.Joints[2].Name.clear(); }, "no name"},
      {"bind not finite", [](TConvertSkin& s) { s.Joints[3].Bind.Rows[1].y = NAN; }, "not finite"},
      {"zero weights", [](TConvertSkin& s) { for (auto& w : s.Surfaces[0].Vertices[5].Weights) w.Weight = 0; }, "sum to zero"},
      {"weight off the skeleton", [](TConvertSkin& s) { s.Surfaces[0].Vertices[1].Weights[0].Joint = 9; }, "outside the skeleton"},
      {"33 weights", [](TConvertSkin& s) { s.Surfaces[0].Vertices[0].Weights.assign(33, {0, 1.0f / 33}); }, "1 to 32"},
      {"corner outside", [](TConvertSkin& s) { s.Surfaces[0].Triangles[0][1] = 40; }, "names vertex 40"},
      {"6001 vertices", [](TConvertSkin& s) { s.Surfaces[0].Vertices.resize(6001, s.Surfaces[0].Vertices[0]); }, "at most 6000"},
      {"8193 triangles", [](TConvertSkin& s) { s.Surfaces[0].Triangles.resize(8193, {0, 1, 2}); }, "at most 8192"},
      {"33 surfaces", [](TConvertSkin& s) { s.Surfaces.resize(33, s.Surfaces[0]); }, "at most 32"},
      {"129 tags", [](TConvertSkin& s) { s.Tags.resize(129, s.Tags[0]); }, "at most 128"},
      {"tag off the skeleton", [](TConvertSkin& s) { s.Tags[0].Joint = 7; }, "outside the skeleton"},
      {"key of too few joints", [](TConvertSkin& s) { s.Animations[0].Keys[1].pop_back(); }, "poses 6 joints of 7"},
  };
  for (const TCase& c : cases) {
    TConvertSkin skin = MadeSkin(7, 3);
    c.Break(skin);
    TEncoded e;
    std::string whyMdx, whyMdm, whyMds;
    // Called directly and not through Encode, which would count the expected refusal as a failure.
    const bool mdx = EncodeMDX(skin, {}, e.Mdx, e.SkeletonReport, whyMdx);
    const bool mdm = EncodeMDM(skin, "", nullptr, e.Mdm, e.MeshReport, whyMdm);
    TMDSWriterModel mds;
    // An MDS holds skeleton and mesh together, so this encoder has to refuse every case by itself.
    EXPECT_FALSE(EncodeMDS(skin, {}, mds, e.SkeletonReport, e.MeshReport, whyMds)) << c.Name;
    // A fault in the joints may concern only the skeleton and one in the surfaces only the mesh,
    // so it is enough that one of the two refuses.
    EXPECT_FALSE(mdx && mdm) << c.Name;
    // The skeleton's reason comes first when both refuse, so in that case it is the one that must
    // contain the expected text.
    const std::string why = !mdx ? whyMdx : whyMdm;
    EXPECT_NE(why.find(c.Why), std::string::npos) << c.Name << ": " << why;
    EXPECT_NE(whyMds.find(c.Why), std::string::npos) << c.Name << ": " << whyMds;
  }
}

// Vertex weights and tags are to be moved from the skin's joint numbers to those of a skeleton
// that has the same names in another order and under other parents.
TEST(SkeletalEncode, MeshOnAnExistingSkeletonByName) {
  const TConvertSkin skin = MadeSkin(7, 2);
  TMeshSkeleton existing;
  existing.File = "animations/human/base/body.mdx";
  // In reverse, so joint j is bone 6 - j: joint6 becomes bone 0 and joint4 bone 2.
  for (const int j : {6, 5, 4, 3, 2, 1, 0}) existing.Bones.push_back("joint" + std::to_string(j));
  // Flat, with every bone directly under bone 0, unlike the skin's binary tree. This lets the
  // tag's references show which tree was followed.
  existing.Parents = {-1, 0, 0, 0, 0, 0, 0};
  TMDMWriterModel mdm;
  TMeshEncodeReport report;
  std::string why;
  ASSERT_TRUE(EncodeMDM(skin, "", &existing, mdm, report, why)) << why;
  EXPECT_EQ(mdm.Tags[0].Bone, 3);  // joint3
  // Bone 3 and its parent in the existing skeleton. The skin's own parents would have given 0, 1,
  // 3.
  EXPECT_EQ(mdm.Tags[0].BoneReferences, (std::vector<std::int32_t>{0, 3}));
  existing.Bones[2] = "elsewhere";  // joint4
  EXPECT_FALSE(EncodeMDM(skin, "", &existing, mdm, report, why));
  EXPECT_NE(why.find("\"joint4\" is not a bone of animations/human/base/body.mdx"), std::string::npos) << why;
}

TEST(SkeletalEncode, ConvertedBodyLoadsAsACharacterWithItsAnimationList) {
  // The medic's two-bone body and skeleton through the rigged model, its animation list written
  // as the .aninc the group includes.
  std::vector<TMemoryGameFile> game = MedicGame();
  TTempDir dir;
  TMDCFile body;
  std::string why;
  ASSERT_TRUE(LoadPair(dir, "body", WriteMDX(TwoBoneSkeleton()), BodyMdm(), body, why)) << why;
  TConvertSkin skin;
  ASSERT_TRUE(ConvertSkinFromModel(body, skin, why)) << why;
  // The capital letter is deliberate input: the list and the loaded character are both expected to
  // have "stand" in lower case.
  skin.Animations[0].Name = "Stand";
  skin.Animations[0].Fps = 10.0f;
  const TEncoded e = Encode(skin);
  // The list is built from the encoder's report, so its frame numbers are those of the MDX just
  // made.
  const std::string aninc = WriteAnimationInclude(GroupAnimations(e.SkeletonReport));
  // The line breaks at both ends pin the whole line, so an extra field would fail too. The 10 is
  // the Fps set above.
  EXPECT_NE(aninc.find("\nstand 0 2 2 10 0 0 0\n"), std::string::npos) << aninc;
  for (TMemoryGameFile& f : game) {
    if (f.Name == "animations/human/base/body.mdx") f.Bytes = WriteMDX(e.Mdx);
    if (f.Name == "models/players/axis/medic/body.mdm") f.Bytes = WriteMDM(e.Mdm);
    if (f.Name == "animations/human_base.anim")
      f.Bytes = Text("animgroup {\n animfile \"animations/human/base/body.mdx\" {\n  #include \"animations/human/base/body.aninc\"\n }\n}\n");
  }
  // Added after the loop, since growing the vector inside it would invalidate the reference f and
  // the loop's iterators. The index below is made from the finished list.
  game.push_back({"animations/human/base/body.aninc", Text(aninc)});
  const TGameFileIndex files(game, {});
  TMDCFile root;
  TCharacterAssembly a;
  ASSERT_TRUE(LoadCharacter(root, files, FindGameFile(files, kMedicChar), a, why)) << why;
  // The name can only be found through the group file's #include, so this shows that the written
  // list was read by the loader.
  EXPECT_EQ(a.Animation, "stand");
  ASSERT_GE(a.Parts.size(), 2u);
  EXPECT_EQ(a.Parts[1].Model, "models/players/hud/head.md3");
  EXPECT_EQ(a.Parts[1].Tag, "tag_head");
  // Frame 0 as the original body puts tag_head: (0, 4, 10) (see the character assembly test).
  ShowCharacterFrame(root, 0);
  // The part's path leads from the root model to the attachment, whose placement was set when
  // frame 0 was shown.
  const TModelAttachment* head = AttachmentAt(root, a.Parts[1].Path);
  ASSERT_NE(head, nullptr);
  EXPECT_LT(Distance(head->Placement.Origin, TVec3{0, 4, 10}), 0.01f);
}

}  // namespace
