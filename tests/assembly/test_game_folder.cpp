// A game folder as a player has it, loaded as "Load Model" does in a headless context: models,
// scripts and pictures from .pk3 archives beside loose files, names in files that try to leave
// the game folder, and archive members that cannot be read.
#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "../common/ArchiveFixtures.h"
#include "../model/Fixtures.h"
#include "../model/SkeletalFixtures.h"
#include "../textures/GLFixture.h"
#include "assembly/ModelLoad.h"
#include "engine/FileData.h"
#include "engine/Torvik_Types_Engine.h"
#include "files/GameFileIndex.h"
#include "files/GameFolder.h"
#include "formats/SkinFiles.h"
#include "model/ModelSkin.h"
#include "shaders/ShaderTextures.h"
#include "shaders/shaderValues.h"
#include "textures/ImageWriters.h"
#include "textures/TextureReadback.h"
#include "view/ThreeDView_Engine.h"

namespace fs = std::filesystem;

namespace {

// A 2 x 2 TGA whose red channel is red: the tests tell the sources of a picture by it.
std::vector<std::uint8_t> Picture(std::uint8_t red) {
  return WriteTGA(TDecodedImage{2, 2, 3, {red, 0, 0, red, 0, 0, red, 0, 0, red, 0, 0}}, false);
}

int Red(std::uint32_t texture) {
  TDecodedImage image;
  if (texture == 0 || !ReadTextureRGBA(texture, 0, image) || image.Pixels.empty()) return -1;
  return image.Pixels[0];
}

// A program folder prog/ with its game folder prog/RTCW, and a folder outside/ beside them.
class GameFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(HaveGL());
    BuildShaderValueTable();
    std::string templ = (fs::temp_directory_path() / "velkor-game-XXXXXX").string();
    ASSERT_NE(::mkdtemp(templ.data()), nullptr);
    Root = templ;
    Game = Root / "prog" / kGameFolderName;
    Outside = Root / "outside";
    fs::create_directories(Game);
    fs::create_directories(Outside);
    Saved = Engine.Main;
  }
  void TearDown() override {
    Engine.ShaderManager.reset();
    Engine.Files.reset();
    Engine.Main = Saved;
    std::error_code ec;
    fs::remove_all(Root, ec);
  }
  void Put(const std::string& path, const std::vector<std::uint8_t>& bytes) const {
    fs::create_directories((Game / path).parent_path());
    ASSERT_TRUE(SaveBytes((Game / path).string(), bytes));
  }
  void Put(const std::string& path, const std::string& text) const { Put(path, Pk3Bytes(text)); }
  // Indexes the game folder and makes the shader manager over it, as the viewer's start-up does.
  TShaderManager& Open() {
    SetEnginePaths((Root / "prog").string());
    OpenGameFolder();
    Engine.ShaderManager =
        MakeEngineOwned<TShaderManager>(Engine.Main.ProgramDir + "\\" + kGameFolderName + "\\", *Engine.Files);
    return *Engine.ShaderManager;
  }
  fs::path Root, Game, Outside;
  TEngineMain Saved;
};

TEST_F(GameFolder, AModelFromAnArchiveWithItsScriptAndPictures) {
  Put("textures/x/a.tga", Picture(10));
  Put("pak0.pk3", WritePk3({StoredMember("textures/x/a.tga", Picture(20)), StoredMember("textures/x/b.tga", Picture(21)),
                            StoredMember("models/plain/skin.tga", Picture(40)),
                            StoredMember("models/test/m.mdc", ModelNaming({"models/test/shaded", "models\\plain\\skin.tga",
                                                                           "/models/plain/skin.tga"}))}));
  Put("z_over.pk3", WritePk3({StoredMember("Textures/X/B.TGA", Picture(30)),
                              StoredMember("scripts/test.shader",
                                           "models/test/shaded\n{\n{\nmap textures/x/a.tga\n}\n{\nmap textures/x/b\n}\n}\n")}));
  TShaderManager& manager = Open();
  const std::string locator = ResolveUserModelPath("models/test/m.mdc");
  EXPECT_EQ(locator, (Game / "pak0.pk3/models/test/m.mdc").string());

  TMDCFile model;
  const TModelLoadResult load = LoadModelAndShaders(model, manager, locator);
  ASSERT_TRUE(load.Loaded);
  EXPECT_EQ(load.ShaderFailure, "");
  ASSERT_EQ(model.NumSurfaces, 3u);
  const TMDCTexture& shaded = model.Surfaces[0].Textures[0];
  ASSERT_GE(shaded.ShaderIndex, 0);
  const TShader& shader = manager.GetShader(shaded.ShaderIndex);
  EXPECT_EQ(Red(shader.Layers[0].Textures[0]), 10);  // the loose file before the archives
  EXPECT_EQ(Red(shader.Layers[1].Textures[0]), 30);  // the last archive's name first
  EXPECT_EQ(Red(model.Surfaces[1].Textures[0].TextureId), 40);  // a plain picture from an archive
  EXPECT_EQ(Red(model.Surfaces[2].Textures[0].TextureId), 40);  // its leading "/" dropped, as the game does
  EXPECT_TRUE(manager.Errors.Items.empty());

  // The GL-free load reads the same member through the program's index.
  TMDCFile again;
  EXPECT_TRUE(LoadMDC(again, locator));
}

TEST_F(GameFolder, NamesFromFilesNeverLeaveTheGame) {
  // outside/secret.tga is a good picture, reachable from the game folder as ../../outside and
  // from the current folder by its bare name.
  ASSERT_TRUE(SaveBytes((Outside / "secret.tga").string(), Picture(99)));
  const std::string absolute = (Outside / "secret").string();
  Put("scripts/leave.shader", "models/test/leave\n{\n{\nmap ../../outside/secret.tga\n}\n{\nmap " + absolute +
                                  ".tga\n}\n{\nmap secret.tga\n}\n}\n");
  Put("models/test/leave.mdc", ModelNaming({"models/test/leave", "..\\..\\outside\\secret", absolute, "secret"}));
  TShaderManager& manager = Open();

  // Every open and every folder listing in outside/ is seen.
  const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(::inotify_add_watch(watch, Outside.c_str(), IN_OPEN | IN_ACCESS), 0);
  const fs::path savedCwd = fs::current_path();
  fs::current_path(Outside);
  TMDCFile model;
  const TModelLoadResult load = LoadModelAndShaders(model, manager, (Game / "models/test/leave.mdc").string());
  fs::current_path(savedCwd);
  char events[4096];
  EXPECT_EQ(::read(watch, events, sizeof events), -1) << "a file or folder outside the game was opened";

  ASSERT_TRUE(load.Loaded);
  const TShader& shader = manager.GetShader(model.Surfaces[0].Textures[0].ShaderIndex);
  for (int stage = 0; stage < 3; ++stage) EXPECT_EQ(shader.Layers[stage].Textures[0], 0u) << stage;
  EXPECT_EQ(manager.Errors.Count(), 4);  // each stage, and the shader with none
  for (std::uint32_t s = 1; s < model.NumSurfaces; ++s) {
    EXPECT_EQ(model.Surfaces[s].Textures[0].ShaderIndex, -1) << s;
    EXPECT_EQ(model.Surfaces[s].Textures[0].TextureId, 0u) << s;
  }
  // The watch works: opening the picture ourselves is seen.
  std::ifstream(Outside / "secret.tga").get();
  EXPECT_GT(::read(watch, events, sizeof events), 0);
  ::close(watch);
}

TEST_F(GameFolder, MembersThatCannotBeReadCountAsMissing) {
  std::vector<std::uint8_t> bad = Picture(50), only = Picture(51), script = Pk3Bytes("broken/script\n{\n}\n"),
                            model = ModelNaming({"models/test/hostile"});
  std::vector<std::uint8_t> pak0 = WritePk3({StoredMember("textures/x/bad.tga", bad), StoredMember("textures/x/only.tga", only),
                                             StoredMember("scripts/broken.shader", script),
                                             StoredMember("models/test/broken.mdc", model)});
  for (const auto* member : {&bad, &only, &script, &model}) ASSERT_TRUE(CorruptStoredMember(pak0, *member));
  Put("pak0.pk3", pak0);
  Put("zz_mod.pk3", "not an archive at all");
  Put("textures/x/bad.jpg", WriteJPG(TDecodedImage{8, 8, 3, std::vector<std::uint8_t>(8 * 8 * 3, 128)}, 90));
  Put("scripts/hostile.shader", "models/test/hostile\n{\n{\nmap textures/x/bad.tga\n}\n{\nmap textures/x/only.tga\n}\n"
                                "{\nmap textures/x/only.tga\n}\n}\n");
  TShaderManager& manager = Open();
  // What the window shows once at start-up: the archive that did not open, the script that
  // could not be read.
  const std::vector<std::string> startup = GameFolderErrors();
  ASSERT_EQ(startup.size(), 2u);
  EXPECT_EQ(startup[0], "zz_mod.pk3: not a zip archive");
  EXPECT_EQ(startup[1].rfind("cannot read scripts/broken.shader from pak0.pk3: ", 0), 0u) << startup[1];

  TMessageCapture messages;
  manager.RequestShader("models/test/hostile");
  LoadRequestedShaders(manager);
  const TShader& shader = manager.GetShader(0);
  // bad.tga counts as missing, so the next candidate, the loose bad.jpg, loads.
  EXPECT_NE(shader.Layers[0].Textures[0], 0u);
  EXPECT_EQ(shader.Layers[1].Textures[0], 0u);
  EXPECT_EQ(shader.Layers[2].Textures[0], 0u);
  ASSERT_EQ(messages.Texts.size(), 2u);  // only.tga, named twice, once
  EXPECT_EQ(messages.Texts[0].rfind("cannot read textures/x/bad.tga from pak0.pk3: ", 0), 0u) << messages.Texts[0];
  EXPECT_EQ(messages.Texts[1].rfind("cannot read textures/x/only.tga from pak0.pk3: ", 0), 0u) << messages.Texts[1];
  LoadRequestedShaders(manager);  // the next load tries the missing picture again, once
  EXPECT_EQ(messages.Texts.size(), 3u);

  TMDCFile m;
  try {
    LoadModelAndShaders(m, manager, ResolveUserModelPath("models/test/broken.mdc"));
    ADD_FAILURE() << "no exception";
  } catch (const EInOutError& e) {
    EXPECT_EQ(std::string(e.what()).rfind("cannot read models/test/broken.mdc from pak0.pk3: ", 0), 0u) << e.what();
  }
  EXPECT_FALSE(m.Loaded);
}

// A skin binds as the load does: a shader of the name it gives, else a picture under that name
// (here from an archive), else white; a surface it does not name keeps its own binding, and
// "(model's own)" restores every surface without reading the model again.
TEST_F(GameFolder, ASkinBindsItsShadersAndTheModelsOwnComeBack) {
  Put("scripts/test.shader", "models/test/shaded\n{\n{\nmap textures/x/a.tga\n}\n}\n"
                             "models/test/other\n{\n{\nmap textures/x/b.tga\n}\n}\n");
  Put("textures/x/a.tga", Picture(10));
  Put("textures/x/b.tga", Picture(11));
  Put("models/plain/skin.tga", Picture(40));
  Put("pak0.pk3", WritePk3({StoredMember("models/skins/red.tga", Picture(50))}));
  Put("models/test/m.mdc", ModelNaming({"models/test/shaded", "models/plain/skin.tga", "models/plain/skin.tga",
                                        "models/test/shaded", "models/plain/skin.tga"}));
  Put("models/test/m_red.skin", "// the red team\ns0,\t\"models/skins/red.tga\"\nS1,models/test/other\n"
                                "s2,models/nowhere/missing\ntag_head,models/hat.md3\ns4,models/nowhere/missing\n");
  TShaderManager& manager = Open();
  TMDCFile model;
  const std::string file = (Game / "models/test/m.mdc").string();
  ASSERT_TRUE(LoadModelAndShaders(model, manager, file).Loaded);
  const std::vector<TSkinFile> skins = FindModelSkins(manager.GameFiles(), file);
  ASSERT_EQ(skins.size(), 1u);
  TModelSkin skin;
  std::string error;
  ASSERT_TRUE(ReadSkinFile(&manager.GameFiles(), skins[0].Locator, skin, error)) << error;

  auto shaderRed = [&](std::size_t s) {
    const TMDCTexture& t = model.Surfaces[s].Textures[0];
    return t.ShaderIndex < 0 ? -2 : Red(manager.GetShader(t.ShaderIndex).Layers[0].Textures[0]);
  };
  auto pictureRed = [&](std::size_t s) {
    const TMDCTexture& t = model.Surfaces[s].Textures[0];
    return t.ShaderIndex >= 0 ? -2 : Red(t.TextureId);
  };
  auto expectOwn = [&] {
    EXPECT_EQ(shaderRed(0), 10);
    EXPECT_EQ(pictureRed(1), 40);
    EXPECT_EQ(pictureRed(2), 40);
    EXPECT_EQ(shaderRed(3), 10);
    EXPECT_EQ(pictureRed(4), 40);
  };
  expectOwn();
  EXPECT_EQ(ApplySkin(model, manager, &skin), "");
  EXPECT_EQ(pictureRed(0), 50);                  // a picture under the skin's name
  EXPECT_EQ(shaderRed(1), 11);                   // a shader of the skin's name, case ignored
  for (std::size_t s : {2, 4}) {
    EXPECT_EQ(model.Surfaces[s].Textures[0].ShaderIndex, -1) << s;
    EXPECT_EQ(model.Surfaces[s].Textures[0].TextureId, 0u) << s;  // nothing of that name: white
  }
  EXPECT_EQ(shaderRed(3), 10);                   // not named: its own
  EXPECT_EQ(ApplySkin(model, manager, nullptr), "");
  expectOwn();
  // The missing picture is remembered as missing; a second wearing is white again.
  EXPECT_EQ(ApplySkin(model, manager, &skin), "");
  EXPECT_EQ(model.Surfaces[2].Textures[0].TextureId, 0u);
  // A new load wears the model's own shaders.
  ASSERT_TRUE(LoadModelAndShaders(model, manager, file).Loaded);
  expectOwn();
}

// An MD3 surface stored without shader references (real helmets have them) draws nothing of
// its own; a skin that names it binds its shader to it as one reference, in an MD3 as in an MDC.
TEST_F(GameFolder, ASkinBindsSurfacesStoredWithoutShaders) {
  Put("scripts/test.shader", "models/test/shaded\n{\n{\nmap textures/x/a.tga\n}\n}\n");
  Put("textures/x/a.tga", Picture(10));
  Put("models/test/strap.tga", Picture(60));
  TMD3WriterSurface shell = MD3FanSurface("shell", 3, 1);
  TMD3WriterSurface strap = MD3FanSurface("strap", 3, 1);
  TMD3WriterSurface visor = MD3FanSurface("visor", 3, 1);
  strap.Shaders.clear();
  visor.Shaders.clear();
  Put("models/test/helmet.md3", WriteMD3(SimpleMD3(1, {shell, strap, visor})));
  TShaderManager& manager = Open();
  TMDCFile model;
  ASSERT_TRUE(LoadModelAndShaders(model, manager, (Game / "models/test/helmet.md3").string()).Loaded);
  EXPECT_TRUE(model.Surfaces[1].Textures.empty());
  TModelSkin skin;
  ASSERT_TRUE(ParseSkin("strap,models/test/strap.tga\nvisor,models/test/shaded\n", skin));
  EXPECT_EQ(ApplySkin(model, manager, &skin), "");
  ASSERT_EQ(model.Surfaces[1].Textures.size(), 1u);
  EXPECT_EQ(model.Surfaces[1].Textures[0].ShaderIndex, -1);
  EXPECT_EQ(Red(model.Surfaces[1].Textures[0].TextureId), 60);  // a picture under the skin's name
  ASSERT_EQ(model.Surfaces[2].Textures.size(), 1u);
  ASSERT_GE(model.Surfaces[2].Textures[0].ShaderIndex, 0);
  EXPECT_EQ(model.Surfaces[2].Textures[0].ShaderName, "models\\test\\shaded");
  EXPECT_EQ(model.Surfaces[0].Textures.size(), 1u);  // a surface with its reference keeps one binding
  // "(model's own)": the bare surfaces have no binding again.
  EXPECT_EQ(ApplySkin(model, manager, nullptr), "");
  EXPECT_TRUE(model.Surfaces[1].Textures.empty());
  EXPECT_TRUE(model.Surfaces[2].Textures.empty());
}

TEST_F(GameFolder, AMeshNamingNoShaderStartsWithItsFirstSkinOnTheSkeletonBesideIt) {
  Put("models/players/test/body.tga", Picture(90));
  Put("models/players/test/body.mdm", WriteMDM(TwoBoneMesh()));
  Put("models/players/test/body.mdx", WriteMDX(TwoBoneSkeleton()));
  Put("models/players/test/body_red.skin", "u_body,models/players/test/body.tga\n");
  Put("models/players/test/other.skin", "u_body,models/players/test/none.tga\n");
  TShaderManager& manager = Open();
  TMDCFile model;
  const TModelLoadResult load = LoadModelAndShaders(model, manager, ResolveUserModelPath("models/players/test/body.mdm"));
  ASSERT_TRUE(load.Loaded) << load.Failure;
  EXPECT_EQ(model.Format, TModelFormat::MDM);
  EXPECT_NE(load.SkinFile.find("body_red.skin"), std::string::npos) << load.SkinFile;
  EXPECT_EQ(model.SkinFile, load.SkinFile);
  ASSERT_EQ(model.Surfaces[0].Textures.size(), 1u);
  EXPECT_EQ(Red(model.Surfaces[0].Textures[0].TextureId), 90);
  // A named animation the mesh's files do not give fails the load, saying so.
  TModelLoadChoices choices;
  choices.Play.Animation = "relaxed_idle_2h_1";
  const TModelLoadResult named = LoadModelAndShaders(model, manager, ResolveUserModelPath("models/players/test/body.mdm"), {}, choices);
  EXPECT_FALSE(named.Loaded);
  EXPECT_NE(named.Failure.find("no animation named relaxed_idle_2h_1"), std::string::npos) << named.Failure;
}

}  // namespace
