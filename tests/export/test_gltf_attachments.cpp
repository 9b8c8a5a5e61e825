// Models attached at tags, exported: each a child node of its tag's node with its own surface
// meshes, morph targets and tag nodes, its frames' channels in the one animation "frames"; a
// hidden one left out; the budget counting every model's file.
#include <gtest/gtest.h>

#include "../common/CharacterFixture.h"
#include "../model/Fixtures.h"
#include "assembly/CharacterAssembly.h"
#include "assembly/CharacterRank.h"
#include "assembly/HangModel.h"
#include "export/GltfExport.h"
#include "ExportFixtures.h"
#include "files/GameFileIndex.h"
#include "files/GameFileLookup.h"
#include "formats/MD3Writer.h"
#include "GltfRead.h"
#include "model/ModelAttachments.h"

namespace {

// The index of the node named name, -1 when there is none.
int NodeNamed(const TGltfRead& r, const std::string& name) {
  const nlohmann::json& nodes = r.Json["nodes"];
  for (std::size_t i = 0; i < nodes.size(); ++i)
    if (nodes[i].value("name", "") == name) return static_cast<int>(i);
  return -1;
}

bool IsChild(const TGltfRead& r, int parent, int child) {
  for (const auto& c : r.Json["nodes"][parent].value("children", nlohmann::json::array()))
    if (c.get<int>() == child) return true;
  return false;
}

TEST(GltfAttachments, AttachedModelsAreChildrenOfTheirTagNodes) {
  TGameFolder folder;
  TMDCFile body;
  ASSERT_TRUE(LoadFixture(folder, "models/body.mdc", AnimatedModel(), body));
  // A gun of three frames with a tag of its own, and a flash on it.
  TMD3WriterModel gun = SimpleMD3(3, {MD3FanSurface("barrel", 4, 3)});
  for (int f = 0; f < 3; ++f) gun.Tags.push_back({TMD3WriterTag{"tag_flash", {2, 0, 0}}});
  folder.Write("models/gun.md3", WriteMD3(gun));
  folder.Write("models/flash.mdc", WriteMDC(SimpleModel(1, {FanSurface("spark", 3, 1)})));
  const TGameFileIndex files((folder.Path() / kGameFolderName).string());
  TAttachRequest request;
  request.Tag = "TAG_HEAD";
  request.File = (folder.Path() / kGameFolderName / "models/gun.md3").string();
  const TAttachResult hung = HangModel(body, files, request);
  ASSERT_TRUE(hung.Attached) << hung.Failure;
  request.Parent = hung.Path;
  request.Tag = "tag_flash";
  request.File = (folder.Path() / kGameFolderName / "models/flash.mdc").string();
  ASSERT_TRUE(HangModel(body, files, request).Attached);

  auto exported = [&body] {
    std::vector<std::uint8_t> glb;
    std::string error;
    EXPECT_TRUE(ExportGlb(body, WholeModelRequest(body, "body"), glb, &error)) << error;
    KeepForValidator("attached", glb);
    return ParseGlb(glb);
  };
  const TGltfRead r = exported();
  const int tagHead = NodeNamed(r, "tag_head"), gunNode = NodeNamed(r, "gun"), barrel = NodeNamed(r, "barrel");
  const int tagFlash = NodeNamed(r, "tag_flash"), flashNode = NodeNamed(r, "flash"), spark = NodeNamed(r, "spark");
  ASSERT_GE(tagHead, 0);
  ASSERT_GE(gunNode, 0);
  EXPECT_TRUE(IsChild(r, tagHead, gunNode));
  EXPECT_TRUE(IsChild(r, gunNode, barrel));
  EXPECT_TRUE(IsChild(r, gunNode, tagFlash));
  EXPECT_TRUE(IsChild(r, tagFlash, flashNode));
  EXPECT_TRUE(IsChild(r, flashNode, spark));
  // The gun's three frames are its mesh's two targets, played in the one animation.
  const int mesh = r.Json["nodes"][barrel]["mesh"];
  EXPECT_EQ(r.Json["meshes"][mesh]["primitives"][0]["targets"].size(), 2u);
  ASSERT_EQ(r.Json["animations"].size(), 1u);
  const nlohmann::json& animation = r.Json["animations"][0];
  EXPECT_EQ(animation["name"], "frames");
  bool gunWeights = false;
  for (const auto& channel : animation["channels"]) {
    const int node = channel["target"]["node"];
    gunWeights = gunWeights || (node == barrel && channel["target"]["path"] == "weights");
    ASSERT_LT(channel["sampler"].get<std::size_t>(), animation["samplers"].size());
  }
  EXPECT_TRUE(gunWeights);
  // The gun's keys run over its own three frames at ten a second.
  for (const auto& channel : animation["channels"]) {
    if (channel["target"]["node"] != barrel) continue;
    const std::vector<double> times = r.Values(animation["samplers"][channel["sampler"].get<int>()]["input"]);
    ASSERT_EQ(times.size(), 3u);
    EXPECT_NEAR(times[2], 0.2, 1e-6);
  }
  // A hidden model is left out, with what hangs on it.
  body.Attachments[0].Model.Attachments[0].Visible = false;
  const TGltfRead hidden = exported();
  EXPECT_GE(NodeNamed(hidden, "gun"), 0);
  EXPECT_EQ(NodeNamed(hidden, "flash"), -1);
  body.Attachments[0].Visible = false;
  EXPECT_EQ(NodeNamed(exported(), "gun"), -1);
  // Every model's file counts toward the budget.
  const std::uint64_t own = ExportBudget(body).GeometryBytes;
  TMDCFile alone;
  ASSERT_TRUE(LoadFixture(folder, "models/alone.mdc", AnimatedModel(), alone));
  EXPECT_GT(own, ExportBudget(alone).GeometryBytes);
}

// A character: the head under the body's tag_head node, which follows the skeleton's pose (frame
// 0: tag_head at (0, 4, 10) in the file's axes); the helmet under the head's tag_mouth; the head's
// keys run over the two frames of its head animation.
TEST(GltfAttachments, ACharacterUnderItsPosedTagNodes) {
  const TGameFileIndex files(MedicGame(), {});
  TMDCFile body;
  TCharacterAssembly assembly;
  std::string error;
  ASSERT_TRUE(LoadCharacter(body, files, FindGameFile(files, kMedicChar), assembly, error)) << error;
  std::vector<std::uint8_t> glb;
  // As a skin: the tags under their bones' joints, the parts under the tags.
  ASSERT_TRUE(ExportGlb(body, WholeModelRequest(body, "medic"), glb, &error)) << error;
  KeepForValidator("character-skin", glb);
  {
    const TGltfRead skin = ParseGlb(glb);
    ASSERT_EQ(skin.Json["skins"].size(), 1u);
    const int tagHead = NodeNamed(skin, "tag_head");
    bool underJoint = false;
    for (const auto& joint : skin.Json["skins"][0]["joints"]) underJoint = underJoint || IsChild(skin, joint.get<int>(), tagHead);
    EXPECT_TRUE(underJoint);
    EXPECT_TRUE(IsChild(skin, tagHead, NodeNamed(skin, "head")));
    EXPECT_TRUE(IsChild(skin, NodeNamed(skin, "tag_back"), NodeNamed(skin, "backpack")));
  }
  // Baked: the tags under the root, following the posed tags frame by frame.
  TGltfExportRequest baked = WholeModelRequest(body, "medic");
  baked.Baked = true;
  ASSERT_TRUE(ExportGlb(body, baked, glb, &error)) << error;
  KeepForValidator("character", glb);
  const TGltfRead r = ParseGlb(glb);
  const int tagHead = NodeNamed(r, "tag_head"), head = NodeNamed(r, "head"), mouth = NodeNamed(r, "tag_mouth");
  const int helmet = NodeNamed(r, "helmet"), tagBack = NodeNamed(r, "tag_back"), backpack = NodeNamed(r, "backpack");
  ASSERT_GE(head, 0);
  ASSERT_GE(helmet, 0);
  EXPECT_TRUE(IsChild(r, 0, tagHead));
  EXPECT_TRUE(IsChild(r, tagHead, head));
  EXPECT_TRUE(IsChild(r, head, mouth));
  EXPECT_TRUE(IsChild(r, mouth, helmet));
  EXPECT_TRUE(IsChild(r, tagBack, backpack));
  const nlohmann::json& t = r.Json["nodes"][tagHead]["translation"];  // (x, z, -y) of (0, 4, 10)
  ASSERT_EQ(t.size(), 3u);
  EXPECT_NEAR(t[0].get<double>(), 0.0, 1e-5);
  EXPECT_NEAR(t[1].get<double>(), 10.0, 1e-5);
  EXPECT_NEAR(t[2].get<double>(), -4.0, 1e-5);
  const nlohmann::json& animation = r.Json["animations"][0];
  bool tagMoves = false;
  for (const auto& channel : animation["channels"]) {
    const int node = channel["target"]["node"];
    tagMoves = tagMoves || (node == tagHead && channel["target"]["path"] == "translation");
    if (node != mouth || channel["target"]["path"] != "translation") continue;
    EXPECT_EQ(r.Values(animation["samplers"][channel["sampler"].get<int>()]["input"]).size(), 2u);
  }
  EXPECT_TRUE(tagMoves);
}

// An attached model's surfaces are written as shown: a character's rank surface, hidden without
// a rank, is left out until one is worn.
TEST(GltfAttachments, AHiddenSurfaceOfAPartIsLeftOut) {
  const TGameFileIndex files(RankedMedicGame(), {});
  TMDCFile body;
  TCharacterAssembly assembly;
  std::string error;
  ASSERT_TRUE(LoadCharacter(body, files, FindGameFile(files, kMedicChar), assembly, error)) << error;
  std::vector<std::uint8_t> glb;
  TGltfExportReport hidden, worn;
  ASSERT_TRUE(ExportGlb(body, WholeModelRequest(body, "medic"), glb, &error, &hidden)) << error;
  WearRank(body, "models/players/axis/rank3");
  ASSERT_TRUE(ExportGlb(body, WholeModelRequest(body, "medic"), glb, &error, &worn)) << error;
  EXPECT_EQ(hidden.Surfaces, worn.Surfaces);
  EXPECT_EQ(hidden.SurfacesWritten + 1, worn.SurfacesWritten);
  EXPECT_EQ(worn.SurfacesWritten, worn.Surfaces);
}

}  // namespace
