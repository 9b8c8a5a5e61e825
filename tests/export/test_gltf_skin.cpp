// A skeletal model exported as a glTF skin, read back and skinned the way glTF does it (the
// joints' animated TRS composed down the node hierarchy, times the inverse bind matrices, blended
// by WEIGHTS_0), then compared with the game's own pose of every frame.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>

#include <sys/wait.h>

#include <cstdio>

#include "../common/ArchiveFixtures.h"
#include "../common/TempDir.h"
#include "../model/SkeletalFixtures.h"
#include "../model/SoldierGame.h"
#include "assembly/ModelFile.h"
#include "assembly/SkeletonPairing.h"
#include "export/GltfAxes.h"
#include "export/GltfExport.h"
#include "export/GltfSkinFit.h"
#include "files/GameFileIndex.h"
#include "files/GameFileLookup.h"
#include "files/Pk3Writer.h"
#include "GltfRead.h"
#include "model/SkeletalPose.h"
#include "model/UnitMDX.h"

namespace {

constexpr int kChainBones = 5;
constexpr int kChainFrames = 30;
constexpr int kAgreeFrame = 17;  // the frame in which the weights' offsets were made to agree, but for a little noise

// Five bones (a root, a spine of two, a branch of two), every angle turning from frame to frame.
TMDXWriterModel ChainSkeleton() {
  TMDXWriterModel m;
  m.Name = "test\\chain.mdx";
  m.Bones = {{"root", -1, 0, 0, 0}, {"spine", 0, 0, 4, 0}, {"neck", 1, 1, 3, 0}, {"arm", 1, 1, 5, 0}, {"hand", 3, 1, 2.5f, 0}};
  for (int f = 0; f < kChainFrames; ++f) {
    TMDXWriterFrame frame;
    frame.ParentOffset = {0.2f * f, 0.0f, 10.0f};
    for (int b = 0; b < kChainBones; ++b)
      frame.Bones.push_back(BoneFrame(static_cast<std::int16_t>(300 * f + 1000 * b), static_cast<std::int16_t>(500 * f - 700 * b),
                                      static_cast<std::int16_t>(-200 * f + 300 * b), static_cast<std::int16_t>(2000 * b + 100 * f),
                                      static_cast<std::int16_t>(3000 * b - 150 * f)));
    m.Frames.push_back(frame);
  }
  return m;
}

// Vertices of one to five weights whose offsets put every weight of a vertex on one point in
// frame kAgreeFrame, plus up to 0.05 units of noise; vertex 3 has five bones (cut to four),
// vertex 6 names one bone twice. One tag on the hand.
TMDMWriterModel ChainMesh(const TSkeleton& sk) {
  std::vector<TBonePose> bones;
  const TSkeletalFramePick pick{&sk, kAgreeFrame, kAgreeFrame, 0.0f};
  PoseBones(pick, pick, bones);
  const std::vector<std::vector<std::pair<int, float>>> weights = {
      {{0, 1.0f}},           {{1, 0.6f}, {2, 0.4f}}, {{2, 0.5f}, {3, 0.3f}, {4, 0.2f}}, {{0, 0.3f}, {1, 0.25f}, {2, 0.2f}, {3, 0.15f}, {4, 0.1f}},
      {{3, 0.5f}, {4, 0.5f}}, {{4, 1.0f}},           {{2, 0.5f}, {2, 0.5f}},           {{0, 0.7f}, {4, 0.3f}}};
  TMDMWriterSurface s;
  s.Name = "u_body";
  for (std::size_t v = 0; v < weights.size(); ++v) {
    const TVec3 point{1.0f + static_cast<float>(v), 0.5f * static_cast<float>(v % 3), 12.0f + static_cast<float>(v)};
    TMDMWriterVertex vertex;
    vertex.Normal = {0, 0, 1};
    vertex.S = 0.1f * static_cast<float>(v);
    for (std::size_t k = 0; k < weights[v].size(); ++k) {
      const TBonePose& b = bones[static_cast<std::size_t>(weights[v][k].first)];
      const TVec3 d{point.x - b.Origin.x, point.y - b.Origin.y, point.z - b.Origin.z};
      const float noise = 0.05f * std::sin(static_cast<float>(7 * v + 3 * k));
      // M^T d: the point in the bone's space.
      const TVec3 offset{b.Rows[0].x * d.x + b.Rows[1].x * d.y + b.Rows[2].x * d.z + noise,
                         b.Rows[0].y * d.x + b.Rows[1].y * d.y + b.Rows[2].y * d.z,
                         b.Rows[0].z * d.x + b.Rows[1].z * d.y + b.Rows[2].z * d.z - noise};
      vertex.Weights.push_back(Weight(weights[v][k].first, weights[v][k].second, offset));
    }
    s.Vertices.push_back(vertex);
  }
  s.Triangles = {{0, 1, 2}, {2, 3, 4}, {4, 5, 6}, {6, 7, 0}};
  s.BoneReferences = {0, 1, 2, 3, 4};
  TMDMWriterModel m;
  m.Name = "test\\chain.mdm";
  m.Surfaces = {s};
  TMDMWriterTag tag;
  tag.Name = "tag_weapon";
  tag.Bone = 4;
  tag.Offset = {1, 2, 3};
  tag.Axis = {{{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}}};
  tag.BoneReferences = {0, 1, 3, 4};
  m.Tags = {tag};
  return m;
}

struct TChainFiles {
  TTempDir Dir;
  std::string Mdx, Mdm;
  TChainFiles() {
    const std::vector<std::uint8_t> mdx = WriteMDX(ChainSkeleton());
    Mdx = Dir.Write("chain.mdx", mdx);
    const auto sk = ReadMDXSkeleton(mdx, Mdx, nullptr);
    Mdm = Dir.Write("chain.mdm", WriteMDM(ChainMesh(*sk)));
  }
};

void LoadChain(const TChainFiles& files, TMDCFile& model) {
  TModelLoadOptions options;
  options.Skeleton = files.Mdx;
  TMDCLoadFailure failure;
  ASSERT_TRUE(LoadModelFile(model, files.Mdm, &failure, options)) << failure.Reason;
}

using TMat4 = std::array<double, 16>;  // column-major, as glTF

TMat4 Multiply(const TMat4& a, const TMat4& b) {
  TMat4 m{};
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r)
      for (int k = 0; k < 4; ++k) m[4 * c + r] += a[4 * k + r] * b[4 * c + k];
  return m;
}

TMat4 Trs(const double* t, const double* q) {
  const double x = q[0], y = q[1], z = q[2], w = q[3];
  return {1 - 2 * (y * y + z * z), 2 * (x * y + z * w),     2 * (x * z - y * w),     0,
          2 * (x * y - z * w),     1 - 2 * (x * x + z * z), 2 * (y * z + x * w),     0,
          2 * (x * z + y * w),     2 * (y * z - x * w),     1 - 2 * (x * x + y * y), 0,
          t[0],                    t[1],                    t[2],                    1};
}

// glTF's skinning of the read-back file at key k of animation a, per vertex of mesh node mesh.
std::vector<TVec3> SkinnedAtKey(const TGltfRead& r, int a, std::size_t k, const nlohmann::json& meshNode) {
  const nlohmann::json& nodes = r.Json["nodes"];
  std::vector<std::array<double, 3>> t(nodes.size());
  std::vector<std::array<double, 4>> q(nodes.size());
  for (std::size_t n = 0; n < nodes.size(); ++n) {
    for (int i = 0; i < 3; ++i) t[n][i] = nodes[n].contains("translation") ? nodes[n]["translation"][i].get<double>() : 0.0;
    for (int i = 0; i < 4; ++i) q[n][i] = nodes[n].contains("rotation") ? nodes[n]["rotation"][i].get<double>() : (i == 3 ? 1.0 : 0.0);
  }
  const nlohmann::json& animation = r.Json["animations"][a];
  for (const auto& channel : animation["channels"]) {
    const std::vector<double> out = r.Values(animation["samplers"][channel["sampler"].get<int>()]["output"]);
    const int node = channel["target"]["node"];
    if (channel["target"]["path"] == "translation") {
      for (int i = 0; i < 3; ++i) t[node][static_cast<std::size_t>(i)] = out[3 * k + static_cast<std::size_t>(i)];
    } else if (channel["target"]["path"] == "rotation") {
      for (int i = 0; i < 4; ++i) q[node][static_cast<std::size_t>(i)] = out[4 * k + static_cast<std::size_t>(i)];
    }
  }
  // Global matrices, parents first (the scene's roots down).
  std::vector<TMat4> global(nodes.size());
  std::vector<std::pair<int, TMat4>> stack;
  const TMat4 identity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  for (const auto& root : r.Json["scenes"][0]["nodes"]) stack.push_back({root.get<int>(), identity});
  while (!stack.empty()) {
    const auto [n, parent] = stack.back();
    stack.pop_back();
    global[static_cast<std::size_t>(n)] = Multiply(parent, Trs(t[static_cast<std::size_t>(n)].data(), q[static_cast<std::size_t>(n)].data()));
    for (const auto& child : nodes[n].value("children", nlohmann::json::array()))
      stack.push_back({child.get<int>(), global[static_cast<std::size_t>(n)]});
  }
  const nlohmann::json& skin = r.Json["skins"][meshNode["skin"].get<int>()];
  const std::vector<double> ibm = r.Values(skin["inverseBindMatrices"]);
  const nlohmann::json& attributes = r.Json["meshes"][meshNode["mesh"].get<int>()]["primitives"][0]["attributes"];
  const std::vector<double> positions = r.Values(attributes["POSITION"]);
  const std::vector<double> weights = r.Values(attributes["WEIGHTS_0"]);
  const nlohmann::json& jointsAccessor = r.Json["accessors"][attributes["JOINTS_0"].get<int>()];
  EXPECT_EQ(jointsAccessor["componentType"], 5121);  // unsigned bytes for a skeleton of few bones
  const nlohmann::json& view = r.Json["bufferViews"][jointsAccessor["bufferView"].get<int>()];
  std::vector<TVec3> out;
  for (std::size_t v = 0; v < positions.size() / 3; ++v) {
    double p[3] = {0, 0, 0};
    for (std::size_t j = 0; j < 4; ++j) {
      const std::size_t joint = r.Bin[view.value("byteOffset", std::size_t{0}) + 4 * v + j];
      TMat4 ib;
      std::copy_n(&ibm[16 * joint], 16, ib.begin());
      const TMat4 m = Multiply(global[skin["joints"][joint].get<std::size_t>()], ib);
      const double w = weights[4 * v + j];
      for (int i = 0; i < 3; ++i)
        p[i] += w * (m[static_cast<std::size_t>(i)] * positions[3 * v] + m[static_cast<std::size_t>(4 + i)] * positions[3 * v + 1] +
                     m[static_cast<std::size_t>(8 + i)] * positions[3 * v + 2] + m[static_cast<std::size_t>(12 + i)]);
    }
    out.push_back(TVec3{static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2])});
  }
  return out;
}

double Distance(const TVec3& a, const TVec3& b) {
  return std::sqrt(double{a.x - b.x} * (a.x - b.x) + double{a.y - b.y} * (a.y - b.y) + double{a.z - b.z} * (a.z - b.z));
}

TGltfRead ExportSkin(TMDCFile& model, const TGltfExportRequest& request, const std::string& keepAs, TGltfExportReport& report) {
  std::vector<std::uint8_t> glb;
  std::string error;
  EXPECT_TRUE(ExportGlb(model, request, glb, &error, &report)) << error;
  KeepForValidator(keepAs, glb);
  return ParseGlb(glb);
}

// The bind frame of a skeleton of 262 144 frames is found coarse to fine: a few hundred posings,
// each a pass over every weight, not the 2 302 of trying every frame within a step of the best
// sample. The child's direction turns once round over the frames (each short angle held for four
// frames), and the vertex's two weights agree where it points along x, first at frame 131 072.
TEST(GltfSkin, TheBindFrameOfAVeryLongSkeletonTakesAFewHundredPosings) {
  TMDXWriterModel sk = TwoBoneSkeleton();
  constexpr std::int32_t kFrames = 262144;
  sk.Frames.clear();
  for (std::int32_t f = 0; f < kFrames; ++f) {
    TMDXWriterFrame frame;
    frame.Bones = {BoneFrame(0, 0, 0), BoneFrame(0, 0, 0, 0, static_cast<std::int16_t>(-32768 + f / 4))};
    sk.Frames.push_back(frame);
  }
  TMDMWriterModel mesh = TwoBoneMesh();
  mesh.Tags.clear();
  mesh.Surfaces[0].Vertices = {Vertex({Weight(0, 0.5f, {5, 0, 0}), Weight(1, 0.5f)}), Vertex({Weight(0, 1.0f)}),
                               Vertex({Weight(1, 1.0f)})};
  const TTempDir dir;
  TModelLoadOptions options;
  options.Skeleton = dir.Write("long.mdx", WriteMDX(sk));
  TMDCFile model;
  TMDCLoadFailure failure;
  ASSERT_TRUE(LoadModelFile(model, dir.Write("long.mdm", WriteMDM(mesh)), &failure, options)) << failure.Reason;
  const TSkinBindFit fit = FindBindFrame(*model.Skeletal.Mesh, *model.Skeletal.Skeletons[0]);
  EXPECT_EQ(fit.Frame, 131072);
  EXPECT_NEAR(fit.Cost, 0.0, 1e-6);
  EXPECT_LE(fit.FramesTried, 3 * kBindFrameSamples);
}

TEST(GltfSkin, LinearBlendSkinningFromTheBindFrameFollowsTheGamesPose) {
  const TChainFiles files;
  TMDCFile model;
  LoadChain(files, model);
  TGltfExportReport report;
  const TGltfRead r = ExportSkin(model, WholeModelRequest(model, "chain"), "skin-chain", report);

  // The bind frame is the one the offsets were made to agree in, and the weights' positions lie
  // no farther apart there than the noise put them.
  ASSERT_TRUE(report.Skin.Written);
  EXPECT_EQ(report.Skin.BindFrame, kAgreeFrame);
  EXPECT_LT(report.Skin.BindSpread, 0.15f);
  EXPECT_EQ(report.Skin.Joints, 5u);
  EXPECT_EQ(report.Skin.VerticesCut, 1u);
  ASSERT_EQ(r.Json["skins"].size(), 1u);
  EXPECT_EQ(r.Json["skins"][0]["joints"].size(), 5u);
  // Without a group: one animation of the whole skeleton, named after it, at 20 frames a second.
  ASSERT_EQ(r.Json["animations"].size(), 1u);
  EXPECT_EQ(r.Json["animations"][0]["name"], "chain");
  EXPECT_EQ(r.Json["animations"][0]["channels"].size(), 2u * 5u);
  const std::vector<double> times = r.Values(r.Json["animations"][0]["samplers"][0]["input"]);
  ASSERT_EQ(times.size(), static_cast<std::size_t>(kChainFrames));
  EXPECT_FLOAT_EQ(static_cast<float>(times[3]), 3.0f / 20.0f);

  const nlohmann::json* meshNode = nullptr;
  for (const auto& node : r.Json["nodes"])
    if (node.contains("mesh")) meshNode = &node;
  ASSERT_NE(meshNode, nullptr);
  // glTF's skinning against the game's pose of every frame: the single-weight vertices (0 and 5)
  // and the one on a single bone named twice (6) exactly; the others within what their weights'
  // disagreement in the bind frame allows, the one cut from five bones to four (3) a little more.
  double worst = 0.0;
  for (std::size_t f = 0; f < kChainFrames; ++f) {
    DecodeSurfaceFrame(model.Surfaces[0], false, model, static_cast<std::int32_t>(f));
    const std::vector<TVec3> skinned = SkinnedAtKey(r, 0, f, *meshNode);
    ASSERT_EQ(skinned.size(), model.Surfaces[0].CurVerts.size());
    for (std::size_t v = 0; v < skinned.size(); ++v) {
      const double d = Distance(skinned[v], FileToGltf(model.Surfaces[0].CurVerts[v].Position));
      if (v == 0 || v == 5 || v == 6) {
        EXPECT_LT(d, 1e-3) << "frame " << f << " vertex " << v;
      } else if (v != 3) {
        // A vertex's blend lies among its weights' positions: it is off by no more than they lie apart.
        EXPECT_LT(d, report.Skin.BindSpread + 1e-3) << "frame " << f << " vertex " << v;
      }
      worst = std::max(worst, d);
    }
  }
  EXPECT_GT(worst, 1e-3);  // the noise shows
  EXPECT_LT(worst, 1.0);
  // The export's own measure (every key, there being fewer than it samples) says the same.
  EXPECT_EQ(report.Skin.Deviation.Frames, static_cast<std::uint32_t>(kChainFrames));
  EXPECT_NEAR(report.Skin.Deviation.Max, worst, 1e-3);
  EXPECT_LE(report.Skin.Deviation.P99, report.Skin.Deviation.Max);
  RecordProperty("lbs_max_deviation", std::to_string(worst));

  // The tag hangs under the hand's joint, at its offset in the bone's space (in glTF's axes).
  const nlohmann::json& nodes = r.Json["nodes"];
  for (std::size_t n = 0; n < nodes.size(); ++n) {
    if (nodes[n]["name"] != "tag_weapon") continue;
    bool underHand = false;
    for (const auto& parent : nodes)
      for (const auto& child : parent.value("children", nlohmann::json::array()))
        underHand = underHand || (child.get<std::size_t>() == n && parent["name"] == "hand");
    EXPECT_TRUE(underHand);
    EXPECT_EQ(nodes[n]["translation"], nlohmann::json::array({1.0, 3.0, -2.0}));
  }
}

// A group whose animation files are names of one archive member's data: the skeleton is read,
// and held, once. Past the bytes the skeletons may hold together, the export is refused with the
// reason, never written with animations left out.
TEST(GltfSkin, TheAnimationsSkeletonsAreReadOnceEachAndWithinOneBudget) {
  TMDXWriterModel b = TwoBoneSkeleton(0.0f, 1.0f);
  b.Frames.push_back(b.Frames[0]);
  const std::vector<std::uint8_t> aBytes = WriteMDX(TwoBoneSkeleton(0.0f, 1.0f)), bBytes = WriteMDX(b);
  std::string anim = "animgroup {\n animfile animations/a.mdx {\n  idle 0 2 0 10 0 0 0\n }\n";
  for (const char* name : {"b", "c", "d", "e"})
    anim += std::string(" animfile animations/") + name + ".mdx {\n  " + name + "_wave 1 2 0 5 0 0 0\n }\n";
  anim += "}\n";
  const std::vector<std::uint8_t> archive = WithMoreNames(
      WritePk3({StoredMember("characters/soldier.char", "characterDef { mesh models/players/soldier/body.mdm "
                                                        "animationgroup animations/soldier.anim }"),
                StoredMember("animations/soldier.anim", anim), DeflatedMember("animations/a.mdx", aBytes),
                DeflatedMember("animations/b.mdx", bBytes),
                DeflatedMember("models/players/soldier/body.mdm", WriteMDM(TwoBoneMesh()))}),
      "animations/b.mdx", {"animations/c.mdx", "animations/d.mdx", "animations/e.mdx"});
  const TGameFileIndex game({}, {{"pak0.pk3", archive}});
  const std::string body = FindGameFile(game, "models/players/soldier/body.mdm");
  TMDCFile model;
  TMDCLoadFailure failure;
  ASSERT_TRUE(LoadGameModelFile(model, game, body, failure)) << failure.Reason;
  ASSERT_EQ(model.Skeletal.Skeletons.size(), 5u);

  const std::uint64_t before = game.BytesRead();
  const TAnimationSkeletonsRead read = ReadAnimationSkeletons(model, &game);
  EXPECT_TRUE(read.Ok());
  EXPECT_EQ(read.Unread, 0u) << read.Reasons;
  EXPECT_EQ(game.BytesRead() - before, bBytes.size());  // four names, one read
  for (std::size_t i = 2; i < 5; ++i) EXPECT_EQ(model.Skeletal.Skeletons[i], model.Skeletal.Skeletons[1]);
  TGltfExportReport report;
  const TGltfRead r = ExportSkin(model, WholeModelRequest(model, "body"), "skin-shared-skeleton", report);
  EXPECT_EQ(r.Json["animations"].size(), 5u);
  EXPECT_TRUE(report.Skin.LeftOut.empty());

  // The paired skeleton alone fills the budget: the next one is refused and not held.
  TMDCFile tight;
  ASSERT_TRUE(LoadGameModelFile(tight, game, body, failure)) << failure.Reason;
  const TAnimationSkeletonsRead refused = ReadAnimationSkeletons(tight, &game, aBytes.size());
  EXPECT_FALSE(refused.Ok());
  EXPECT_NE(refused.Reasons.find("the skeletons of the animations would hold more than " + std::to_string(aBytes.size()) +
                                 " bytes together"),
            std::string::npos)
      << refused.Reasons;
  EXPECT_EQ(tight.Skeletal.Skeletons[1], nullptr);
}

TEST(GltfSkin, EveryNamedAnimationOfTheGroupOrTheOnePlayed) {
  TMDXWriterModel b = TwoBoneSkeleton(0.0f, 1.0f);
  b.Frames.push_back(b.Frames[0]);
  const TGameFileIndex game = SoldierGame(b);
  TMDCFile model;
  TMDCLoadFailure failure;
  ASSERT_TRUE(LoadGameModelFile(model, game, FindGameFile(game, "models/players/soldier/body.mdm"), failure))
      << failure.Reason;

  // b.mdx not read yet: its animation is left out, and says why.
  TGltfExportReport report;
  TGltfRead r = ExportSkin(model, WholeModelRequest(model, "body"), "skin-group-unread", report);
  ASSERT_EQ(r.Json["animations"].size(), 2u);
  ASSERT_EQ(report.Skin.LeftOut.size(), 1u);
  EXPECT_NE(report.Skin.LeftOut[0].find("wave"), std::string::npos);

  const TAnimationSkeletonsRead read = ReadAnimationSkeletons(model, &game);
  EXPECT_EQ(read.Unread, 0u) << read.Reasons;
  r = ExportSkin(model, WholeModelRequest(model, "body"), "skin-group", report);
  ASSERT_EQ(r.Json["animations"].size(), 3u);
  EXPECT_TRUE(report.Skin.LeftOut.empty());
  {
    // The same as a .gltf with its .bin beside it.
    const TTempDir out;
    std::string error;
    ASSERT_TRUE(ExportGltf(model, WholeModelRequest(model, "body"), (out.Path / "body.gltf").string(), &error)) << error;
    EXPECT_EQ(ReadGltf(out.Path / "body.gltf").Json["animations"].size(), 3u);
    KeepFolderForValidator("skin-group-gltf", out.Path);
  }
  const std::vector<std::pair<std::string, double>> want = {{"idle", 10}, {"back", 20}, {"wave", 5}};
  for (std::size_t a = 0; a < want.size(); ++a) {
    const nlohmann::json& animation = r.Json["animations"][a];
    EXPECT_EQ(animation["name"], want[a].first);
    const std::vector<double> times = r.Values(animation["samplers"][0]["input"]);
    ASSERT_EQ(times.size(), 2u);
    EXPECT_FLOAT_EQ(static_cast<float>(times[1]), static_cast<float>(1.0 / want[a].second));
  }
  // "back" plays backwards: its first key is frame 1, where the root stands at z 20 (glTF's y).
  int rootTranslation = -1;
  for (const auto& channel : r.Json["animations"][1]["channels"])
    if (r.Json["nodes"][channel["target"]["node"].get<int>()]["name"] == "root" && channel["target"]["path"] == "translation")
      rootTranslation = r.Json["animations"][1]["samplers"][channel["sampler"].get<int>()]["output"];
  ASSERT_GE(rootTranslation, 0);
  EXPECT_FLOAT_EQ(static_cast<float>(r.Values(rootTranslation)[1]), 20.0f);

  // Only what is played, frames 1 to 1 of it.
  std::string why;
  ASSERT_TRUE(SelectSkeletalAnimations(model, &game, "wave", "", &why)) << why;
  TGltfExportRequest one = WholeModelRequest(model, "body");
  one.AllAnimations = false;
  one.FirstFrame = one.LastFrame = 1;
  r = ExportSkin(model, one, "skin-one-animation", report);
  ASSERT_EQ(r.Json["animations"].size(), 1u);
  EXPECT_EQ(r.Json["animations"][0]["name"], "wave");
  EXPECT_EQ(report.Skin.Keys, 1u);

  // Baked and skinned, the animation played lasts as long: both keyed at its own 5 a second.
  TGltfExportRequest played = WholeModelRequest(model, "body");
  played.AllAnimations = false;
  r = ExportSkin(model, played, "skin-played", report);
  const std::vector<double> skinned = r.Values(r.Json["animations"][0]["samplers"][0]["input"]);
  played.Baked = true;
  r = ExportSkin(model, played, "skin-played-baked", report);
  const std::vector<double> morphed = r.Values(r.Json["animations"][0]["samplers"][0]["input"]);
  ASSERT_EQ(skinned.size(), 2u);
  EXPECT_EQ(morphed, skinned);
  EXPECT_FLOAT_EQ(static_cast<float>(morphed.back()), 0.2f);

  // Baked: the poses as morph targets, no skin.
  TGltfExportRequest baked = WholeModelRequest(model, "body");
  baked.Baked = true;
  r = ExportSkin(model, baked, "skin-baked", report);
  EXPECT_FALSE(r.Json.contains("skins"));
  EXPECT_FALSE(report.Skin.Written);
  ASSERT_EQ(r.Json["meshes"].size(), 1u);
  EXPECT_EQ(r.Json["meshes"][0]["primitives"][0]["targets"].size(), 1u);
}

TEST(GltfSkin, AVertexKeepsItsFourLargestWeightsRenormalised) {
  struct TCase {
    const char* What;
    std::vector<TBoneWeight> Weights;
    std::vector<std::pair<std::uint16_t, float>> Want;
    bool Cut;
  };
  const float nan = std::nanf("");
  const std::vector<TCase> cases = {
      {"one", {{3, 1.0f, {}}}, {{3, 1.0f}}, false},
      {"one bone twice", {{2, 0.25f, {}}, {5, 0.5f, {}}, {2, 0.25f, {}}}, {{2, 0.5f}, {5, 0.5f}}, false},
      {"five, the smallest dropped", {{0, 0.1f, {}}, {1, 0.3f, {}}, {2, 0.2f, {}}, {3, 0.25f, {}}, {4, 0.15f, {}}},
       {{1, 0.3f / 0.9f}, {3, 0.25f / 0.9f}, {2, 0.2f / 0.9f}, {4, 0.15f / 0.9f}}, true},
      {"negative and not a number left out", {{1, -0.5f, {}}, {2, nan, {}}, {3, 0.5f, {}}}, {{3, 1.0f}}, false},
      {"nothing usable: the first bone", {{7, 0.0f, {}}, {8, -1.0f, {}}}, {{7, 1.0f}}, false},
  };
  for (const TCase& c : cases) {
    TSkeletalSurface s;
    s.Weights = c.Weights;
    const TSkeletalVertex v{{}, 0, static_cast<std::uint32_t>(c.Weights.size())};
    const TGltfVertexWeights w = GltfVertexWeights(s, v);
    EXPECT_EQ(w.Cut, c.Cut) << c.What;
    float sum = 0.0f;
    for (std::size_t j = 0; j < kGltfJointsPerVertex; ++j) {
      sum += w.Weights[j];
      if (j < c.Want.size()) {
        EXPECT_EQ(w.Joints[j], c.Want[j].first) << c.What << " " << j;
        EXPECT_NEAR(w.Weights[j], c.Want[j].second, 1e-6) << c.What << " " << j;
      } else {
        EXPECT_EQ(w.Weights[j], 0.0f) << c.What << " " << j;
      }
    }
    EXPECT_NEAR(sum, 1.0f, 1e-7) << c.What;
  }
}

}  // namespace

namespace {

// Runs velkor-export with args; its standard output.
std::string RunExportTool(const std::string& args, int& status) {
  std::string out;
  FILE* pipe = ::popen((std::string(VELKOR_EXPORT) + " " + args + " 2>/dev/null").c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
  const int raw = ::pclose(pipe);
  status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return out;
}

TEST(GltfSkin, VelkorExportSaysWhereItBoundAndHowCloseItStays) {
  const TChainFiles files;
  const std::string out = (files.Dir.Path / "out.glb").string();
  int status = -1;
  const std::string said = RunExportTool("--skeleton " + files.Mdx + " " + files.Mdm + " " + out, status);
  EXPECT_EQ(status, 0);
  EXPECT_NE(said.find("a skin of 5 joints bound in frame 17 of " + files.Mdx), std::string::npos) << said;
  EXPECT_NE(said.find("linear blend skinning departs from the game's pose by at most 0.75 units"), std::string::npos) << said;
  EXPECT_NE(said.find("1 vertices weighted to more than four bones"), std::string::npos) << said;
  std::vector<std::uint8_t> glb;
  ReadFileBytes(out, glb);
  EXPECT_EQ(ParseGlb(glb).Json["skins"].size(), 1u);

  RunExportTool("--baked --frames 2-4 --skeleton " + files.Mdx + " " + files.Mdm + " " + out, status);
  EXPECT_EQ(status, 0);
  ReadFileBytes(out, glb);
  const nlohmann::json baked = ParseGlb(glb).Json;
  EXPECT_FALSE(baked.contains("skins"));
  EXPECT_EQ(baked["meshes"][0]["primitives"][0]["targets"].size(), 2u);
}

}  // namespace

namespace {

TEST(GltfSkin, AnMdsTagTurnsWithItsBoneAndASkeletonAloneIsItsJoints) {
  TTempDir dir;
  TMDCFile mds;
  ASSERT_TRUE(LoadModelFile(mds, dir.Write("body.mds", WriteMDS(TwoBoneMDS()))));
  TGltfExportReport report;
  TGltfRead r = ExportSkin(mds, WholeModelRequest(mds, "body"), "skin-mds", report);
  ASSERT_EQ(r.Json["skins"].size(), 1u);
  // The tag is the child bone: a node under that joint, its rows as its axes, so turned per key.
  const nlohmann::json& nodes = r.Json["nodes"];
  int tag = -1, joint = -1;
  for (std::size_t n = 0; n < nodes.size(); ++n) {
    if (nodes[n]["name"] == "child.1") tag = static_cast<int>(n);
    if (nodes[n]["name"] == "child") joint = static_cast<int>(n);
  }
  ASSERT_GE(tag, 0);
  ASSERT_GE(joint, 0);
  EXPECT_EQ(nodes[joint]["children"], nlohmann::json::array({tag}));
  // Every joint carries its bone's torso weight and flags (the child is the MDS's tag bone).
  EXPECT_EQ(nodes[joint]["extras"], (nlohmann::json{{"flags", 1}, {"torsoWeight", 0.0}}));
  bool turned = false;
  for (const auto& channel : r.Json["animations"][0]["channels"])
    turned = turned || (channel["target"]["node"] == tag && channel["target"]["path"] == "rotation");
  EXPECT_TRUE(turned);

  // A skeleton without a mesh: its joints and their animation, no skin, no mesh.
  TMDCFile mdx;
  ASSERT_TRUE(LoadModelFile(mdx, dir.Write("two.mdx", WriteMDX(TwoBoneSkeleton()))));
  r = ExportSkin(mdx, WholeModelRequest(mdx, "two"), "skin-skeleton-alone", report);
  EXPECT_FALSE(r.Json.contains("skins"));
  EXPECT_FALSE(r.Json.contains("meshes"));
  ASSERT_EQ(r.Json["animations"].size(), 1u);
  EXPECT_EQ(r.Json["animations"][0]["channels"].size(), 4u);
}

}  // namespace
