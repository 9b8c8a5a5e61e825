// What a downloaded model and its pictures may cost a load, as "Load Model" (and the model
// browser's preview, the same call) does it in a headless context over a game held in memory:
// a picture file is read once per load and made into one texture however many spellings name it,
// the texture budget is given back when a later load needs it, and a model is bounded by what
// it draws and by the bytes it took in its archive. Costs are asserted as bytes read from the
// game's files and textures made, never as time.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "../common/ArchiveFixtures.h"
#include "../model/Fixtures.h"
#include "../model/SkeletalFixtures.h"
#include "../textures/GLFixture.h"
#include "assembly/ModelLoad.h"
#include "engine/Torvik_Types_Engine.h"
#include "files/GameFileIndex.h"
#include "model/ModelReadSupport.h"
#include "shaders/ShaderTextures.h"
#include "shaders/shaderValues.h"
#include "textures/ImageWriters.h"
#include "textures/TextureBudget.h"

namespace {

using TBytes = std::vector<std::uint8_t>;

// A side x side TGA, every pixel of the given red.
TBytes Picture(std::uint32_t side, std::uint8_t red) {
  TDecodedImage image{side, side, 3, std::vector<std::uint8_t>(std::size_t{side} * side * 3, 0)};
  for (std::size_t i = 0; i < image.Pixels.size(); i += 3) image.Pixels[i] = red;
  return WriteTGA(image, false);
}

// count spellings of one game path: its letters in the cases of the bits of i, and, after the
// first component, i % 4 "." components (dot is "./" or ".\\").
std::vector<std::string> Spellings(const std::string& path, int count, const char* dot) {
  std::vector<std::string> out;
  const std::size_t first = path.find_first_of("/\\") + 1;
  for (int i = 0; i < count; ++i) {
    std::string s = path;
    int bit = 0;
    for (char& c : s)
      if (c >= 'a' && c <= 'z' && ((i >> bit++) & 1)) c = static_cast<char>(c - 'a' + 'A');
    std::string dots;
    for (int d = 0; d < i % 4; ++d) dots += dot;
    out.push_back(s.insert(first, dots));
  }
  return out;
}

// A game of one archive, pak0.pk3, held in memory, with the program's scripts and a manager
// over it; no folder on disk is scanned.
class LoadCosts : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(HaveGL());
    BuildShaderValueTable();
    Saved = Engine.Main;
    SetEnginePaths("/nonexistent-velkor-program-folder");
  }
  void TearDown() override { Engine.Main = Saved; }
  TShaderManager& Open(std::vector<TPk3WriteMember> members) { return Open(WritePk3(members)); }
  TShaderManager& Open(const TBytes& archive) {
    EXPECT_FALSE(archive.empty());
    ArchiveSize = archive.size();
    Files = std::make_unique<TGameFileIndex>(std::vector<TMemoryGameFile>{},
                                             std::vector<TMemoryGameFile>{{"pak0.pk3", archive}});
    Manager = std::make_unique<TShaderManager>("", *Files, false);
    return *Manager;
  }
  TModelLoadResult Load(TMDCFile& model, const std::string& member) {
    return LoadModelAndShaders(model, *Manager, "pak0.pk3/" + member);
  }
  std::unique_ptr<TGameFileIndex> Files;
  std::unique_ptr<TShaderManager> Manager;
  std::size_t ArchiveSize = 0;
  TEngineMain Saved;
};

// One 32 MiB member that its decoder refuses (an all-zero TGA header), named by 50 spellings
// and 20 more names of the central directory in a script's stages, and as many in the model's
// plain references: read once, one message.
TEST_F(LoadCosts, AFailedPictureIsReadOnceHoweverItIsNamed) {
  const TBytes big(32u << 20, 0);
  std::vector<std::string> stageNames = Spellings("textures/x/big.tga", 50, "./"), stageAliases, plainAliases;
  std::vector<std::string> references = Spellings("models\\x\\big", 50, ".\\");
  for (int i = 0; i < 20; ++i) {
    stageAliases.push_back("textures/y/b" + std::to_string(i) + ".tga");
    stageNames.push_back(stageAliases.back());
    plainAliases.push_back("models/y/b" + std::to_string(i) + ".tga");
    references.push_back("models\\y\\b" + std::to_string(i));
  }
  std::string script = "models/test/spelled\n{\n";
  for (const std::string& s : stageNames) script += "{\nmap " + s + "\n}\n";
  script += "}\n";
  references.push_back("models/test/spelled");
  TBytes archive = WritePk3({DeflatedMember("textures/x/big.tga", big), DeflatedMember("models/x/big.tga", big),
                             DeflatedMember("scripts/spelled.shader", Pk3Bytes(script)),
                             DeflatedMember("models/test/m.mdc", ModelNaming(references))});
  archive = WithMoreNames(WithMoreNames(archive, "textures/x/big.tga", stageAliases), "models/x/big.tga", plainAliases);
  Open(archive);
  EXPECT_LT(ArchiveSize, 200u * 1024);
  const std::uint64_t before = Files->BytesRead();
  TMessageCapture messages;
  TMDCFile model;
  ASSERT_TRUE(Load(model, "models/test/m.mdc").Loaded);
  // Each of the two pictures once: 64 MiB, where each name read 32 MiB again before.
  EXPECT_EQ(Files->BytesRead() - before - model.FileBytes->size(), 2 * big.size());
  EXPECT_EQ(messages.Texts.size(), 2u);  // one per picture file, not one per spelling
  EXPECT_EQ(Manager->TextureUses.size(), 0u);
}

// Thirty broken pictures, each read once: ten messages, and one that counts the other twenty.
TEST_F(LoadCosts, ALoadShowsAFewMessagesHoweverManyPicturesFail) {
  std::vector<TPk3WriteMember> members;
  std::vector<std::string> references;
  for (int i = 0; i < 30; ++i) {
    members.push_back(DeflatedMember("models/x/b" + std::to_string(i) + ".tga", TBytes(100, 0)));
    references.push_back("models\\x\\b" + std::to_string(i));
  }
  members.push_back(DeflatedMember("models/test/m.mdc", ModelNaming(references)));
  Open(members);
  TMessageCapture messages;
  TMDCFile model;
  const std::uint64_t before = Files->BytesRead();
  ASSERT_TRUE(Load(model, "models/test/m.mdc").Loaded);
  EXPECT_EQ(Files->BytesRead() - before - model.FileBytes->size(), 30u * 100);
  ASSERT_EQ(messages.Texts.size(), kMaxBindingMessages + 1);
  EXPECT_EQ(messages.Texts.back(), "20 more messages of this command were not shown.");
}

// 200 spellings of one plain picture make one texture, charged once.
TEST_F(LoadCosts, OneTexturePerFileFoundNotPerSpelling) {
  std::vector<std::string> references = Spellings("models\\x\\skin", 100, ".\\");
  for (const std::string& s : Spellings("models\\x\\skin.jpg", 100, ".\\")) references.push_back(s);
  Open({DeflatedMember("models/x/skin.tga", Picture(64, 200)), DeflatedMember("models/test/m.mdc", ModelNaming(references))});
  TMDCFile model;
  ASSERT_TRUE(Load(model, "models/test/m.mdc").Loaded);
  std::set<std::uint32_t> textures;
  for (std::uint32_t s = 0; s < model.NumSurfaces; ++s) textures.insert(model.Surfaces[s].Textures[0].TextureId);
  EXPECT_EQ(textures.size(), 1u);
  EXPECT_NE(*textures.begin(), 0u);
  EXPECT_EQ(Manager->TextureUses.size(), 1u);
  EXPECT_EQ(Manager->TextureBudget.Used(), TextureMemoryBytes(64, 64, true));
}

// A model whose pictures want more than the whole budget gets what fits, with one message; the
// next model's pictures load all the same, in the memory the first one's are given back from.
TEST_F(LoadCosts, OneModelCannotSpendTheTextureBudgetOfTheNext) {
  std::vector<TPk3WriteMember> members;
  std::vector<std::string> greedy;
  for (int i = 0; i < 40; ++i) {
    members.push_back(DeflatedMember("models/a/p" + std::to_string(i) + ".tga", Picture(64, static_cast<std::uint8_t>(i))));
    greedy.push_back("models\\a\\p" + std::to_string(i));
  }
  members.push_back(DeflatedMember("models/b/own.tga", Picture(64, 250)));
  members.push_back(DeflatedMember("models/test/greedy.mdc", ModelNaming(greedy)));
  members.push_back(DeflatedMember("models/test/next.mdc", ModelNaming({"models\\b\\own"})));
  TShaderManager& manager = Open(members);
  const std::uint64_t one = TextureMemoryBytes(64, 64, true);
  manager.TextureBudget = TTextureBudget(10 * one);  // room for ten of the forty

  TMessageCapture messages;
  TMDCFile model;
  ASSERT_TRUE(Load(model, "models/test/greedy.mdc").Loaded);
  std::uint32_t loaded = 0;
  for (std::uint32_t s = 0; s < model.NumSurfaces; ++s) loaded += model.Surfaces[s].Textures[0].TextureId != 0;
  EXPECT_EQ(loaded, 10u);
  EXPECT_EQ(messages.Captions, std::vector<std::string>{kTextureMemoryCaption});

  ASSERT_TRUE(Load(model, "models/test/next.mdc").Loaded);
  EXPECT_NE(model.Surfaces[0].Textures[0].TextureId, 0u);
  EXPECT_EQ(messages.Texts.size(), 1u);
  EXPECT_LE(manager.TextureBudget.Used(), manager.TextureBudget.Limit());
  EXPECT_EQ(manager.TextureUses.size(), 10u);  // one given back, its table entry with it
  EXPECT_EQ(manager.TextureTable.size(), 10u);

  // The greedy model again: it is bounded the same way and takes back what it needs.
  ASSERT_TRUE(Load(model, "models/test/greedy.mdc").Loaded);
  loaded = 0;
  for (std::uint32_t s = 0; s < model.NumSurfaces; ++s) loaded += model.Surfaces[s].Textures[0].TextureId != 0;
  EXPECT_EQ(loaded, 10u);
}

// An MD3 of one triangle repeated: past the triangle cap it fails whatever its bytes; deflated
// a thousand-fold its compressed size counts against the budget: past 528-fold it is refused
// unread, under it it fails before its arrays are made; stored, the same model loads.
TEST_F(LoadCosts, AModelIsBoundedByWhatItDrawsAndByItsCompressedSize) {
  auto repeated = [](std::size_t triangles, std::int32_t corner) {
    TMD3WriterSurface s = MD3FanSurface("s", 3, 1);
    s.Triangles.assign(triangles, {0, corner, 2 * corner});
    return WriteMD3(SimpleMD3(1, {s}));
  };
  // Triangles (0, 1, 2) deflate about 500-fold, (0, 0, 0) about a thousand-fold.
  const TBytes over = repeated(kMaxModelTriangles + 1, 1), bomb = repeated(2000000, 0), under = repeated(400000, 1);
  const TBytes archive = WritePk3({DeflatedMember("models/bomb.md3", bomb), DeflatedMember("models/under.md3", under),
                                   {"models/stored.md3", under, TPk3Method::Store, ""}});
  EXPECT_LT(archive.size() - under.size(), 100u * 1024);  // the two deflated ones take a few dozen KB
  Files = std::make_unique<TGameFileIndex>(std::vector<TMemoryGameFile>{{"models/over.md3", over}},
                                           std::vector<TMemoryGameFile>{{"pak0.pk3", archive}});
  Manager = std::make_unique<TShaderManager>("", *Files, false);

  TMDCFile model;
  TModelLoadResult load = LoadModelAndShaders(model, *Manager, "models/over.md3");
  EXPECT_FALSE(load.Loaded);
  EXPECT_EQ(load.Failure, "the model has more than 1000000 triangles, the most a model may draw");

  // 24 MB in 25 KB: not one byte is inflated for it.
  const std::uint64_t read = Files->BytesRead();
  load = Load(model, "models/bomb.md3");
  EXPECT_FALSE(load.Loaded);
  EXPECT_EQ(Files->BytesRead(), read);
  EXPECT_EQ(load.Failure.rfind("the file's bytes would need more memory than the file's compressed size justifies", 0), 0u)
      << load.Failure;

  // 4.8 MB in 9 KB: refused at the triangles' charge, before the 100 MB of their arrays are made.
  load = Load(model, "models/under.md3");
  EXPECT_FALSE(load.Loaded);
  EXPECT_EQ(load.Failure.rfind("the triangles would need more memory than the file's compressed size justifies", 0), 0u)
      << load.Failure;
  const TModelLoadResult stored = Load(model, "models/stored.md3");
  EXPECT_TRUE(stored.Loaded) << stored.Failure;
}

// A skeleton counts as a model's bytes: one that inflates a thousand-fold from its archive is
// refused before it is inflated, and a mesh with no other skeleton fails to load.
TEST_F(LoadCosts, ASkeletonIsBoundedByItsCompressedSizeAsAModelIs) {
  TMDXWriterModel bomb = TwoBoneSkeleton();
  TMDXWriterFrame still;
  still.Bounds[0] = still.Bounds[1] = {};
  still.Radius = 0;
  TMDXWriterBoneFrame zero;
  zero.Unused = 0;
  still.Bones = {zero, zero};
  bomb.Frames.assign(100000, still);  // 7.6 MB of zeros, a few KB deflated
  const TBytes mdx = WriteMDX(bomb), mdm = WriteMDM(TwoBoneMesh());
  Open(WritePk3({DeflatedMember("models/players/body.mdx", mdx), DeflatedMember("models/players/body.mdm", mdm)}));
  EXPECT_LT(ArchiveSize, 20u * 1024);

  TMDCFile model;
  const TModelLoadResult load = Load(model, "models/players/body.mdm");
  EXPECT_FALSE(load.Loaded);
  EXPECT_EQ(Files->BytesRead(), mdm.size() + 96);  // the mesh and the skeleton's header; not one of its frames
  EXPECT_NE(load.Failure.find("pak0.pk3/models/players/body.mdx: the file's bytes would need more memory than the file's "
                              "compressed size justifies"),
            std::string::npos)
      << load.Failure;
}

// A mod's character (sorting before the game's own) names the game's body with a group of eight
// names of one large 1-bone skeleton: the candidates are judged by their header (96 bytes, once
// for all eight names) before the body's own skeleton is taken; not one of the large skeleton's
// frames is read.
TEST_F(LoadCosts, SkeletonCandidatesAreJudgedByTheirHeaderOnceAMember) {
  TMDXWriterModel wide = TwoBoneSkeleton();
  wide.Bones.resize(1);
  TMDXWriterFrame still;
  still.Bones = {BoneFrame(0, 0, 0)};
  wide.Frames.assign(100000, still);  // 6.4 MB, stored
  const TBytes big = WriteMDX(wide), mdx = WriteMDX(TwoBoneSkeleton()), mdm = WriteMDM(TwoBoneMesh());
  const std::string character = "characterDef { mesh models/players/m/body.mdm animationgroup animations/mod.anim }";
  const std::string own = "characterDef { mesh models/players/m/body.mdm animationgroup animations/own.anim }";
  const std::string ownAnim = "animgroup {\n animfile models/players/m/body.mdx {\n  idle 0 2 0 10 0 0 0\n }\n}\n";
  std::string anim = "animgroup {\n";
  for (int i = 0; i < 8; ++i) anim += " animfile animations/big" + std::to_string(i) + ".mdx {\n  idle 0 2 0 10 0 0 0\n }\n";
  anim += "}\n";
  const TBytes mod = WithMoreNames(WritePk3({StoredMember("characters/a_mod.char", character), StoredMember("animations/mod.anim", anim),
                                             StoredMember("animations/big0.mdx", big)}),
                                   "animations/big0.mdx",
                                   {"animations/big1.mdx", "animations/big2.mdx", "animations/big3.mdx", "animations/big4.mdx",
                                    "animations/big5.mdx", "animations/big6.mdx", "animations/big7.mdx"});
  const TBytes game = WritePk3({StoredMember("models/players/m/body.mdm", mdm), StoredMember("models/players/m/body.mdx", mdx),
                                StoredMember("characters/soldier.char", own), StoredMember("animations/own.anim", ownAnim)});
  Files = std::make_unique<TGameFileIndex>(std::vector<TMemoryGameFile>{},
                                           std::vector<TMemoryGameFile>{{"pak0.pk3", game}, {"z_mod.pk3", mod}});
  Manager = std::make_unique<TShaderManager>("", *Files, false);

  TMDCFile model;
  const TModelLoadResult load = Load(model, "models/players/m/body.mdm");
  ASSERT_TRUE(load.Loaded) << load.Failure;
  EXPECT_EQ(model.Skeletal.SkeletonFiles, (std::vector<std::string>{"pak0.pk3/models/players/m/body.mdx"}));
  const std::uint64_t whole = mdm.size() + mdx.size() + character.size() + anim.size() + own.size() + ownAnim.size();
  EXPECT_EQ(Files->BytesRead(), whole + 2 * 96);  // a header for the eight names, and the fitting one's
}

}  // namespace
