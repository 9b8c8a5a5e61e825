// What the viewer draws on a surface, as the export finds it without OpenGL: which stage gives
// the picture, how its alpha and culling become a material's, and the lookups of picture files.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "../common/ArchiveFixtures.h"
#include "ExportFixtures.h"
#include "export/SurfaceLook.h"
#include "model/ModelSkin.h"
#include "shaders/Torvik_Shader_System.h"
#include "textures/ImageWriters.h"

namespace {

TDecodedImage Solid(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
  TDecodedImage img{4, 2, 4, {}};
  for (int i = 0; i < 8; ++i) img.Pixels.insert(img.Pixels.end(), {r, g, b, a});
  return img;
}

// The looks of a model written to file in folder: one still triangle per surface name and
// shader reference.
std::vector<TSurfaceLook> LooksOf(const TGameFolder& folder, const std::string& file,
                                  const std::vector<std::pair<std::string, std::string>>& surfaces) {
  TMDCWriterModel m;
  m.FrameOrigins = {{0, 0, 0}};
  for (const auto& [name, shader] : surfaces) m.Surfaces.push_back(StillTriangle(name, shader));
  TMDCFile model;
  EXPECT_TRUE(LoadFixture(folder, file, m, model));
  TShaderManager manager = folder.Manager();
  return ResolveModelLooks(model, manager);
}

struct TLookCase {
  const char* Body;  // the shader block's body; "" for no block at all
  const char* Picture;
  TLookAlpha Alpha;
  float Cutoff;
  bool Invert;
  TLookSide Side;
  bool Clamp;
  bool NoMipmaps;
};

TEST(SurfaceLook, TheStageAndSettingsTheViewerDraws) {
  const TLookCase cases[] = {
      {"{\nmap models/test/a.tga\n}", "models\\test\\a.tga", TLookAlpha::Opaque, 0.5f, false, TLookSide::Outside, false, false},
      {"cull none\n{\nmap models/test/a.tga\nalphafunc gt0\n}", "models\\test\\a.tga", TLookAlpha::Mask, 0.5f / 255, false,
       TLookSide::Both, false, false},
      {"cull back\n{\nclampmap models/test/a.tga\nalphafunc lt128\n}", "models\\test\\a.tga", TLookAlpha::Mask,
       0.5f + 0.5f / 255, true, TLookSide::Inside, true, false},
      {"cull twosided\n{\nmap models/test/a.tga\nalphafunc ge128\nblendfunc blend\n}", "models\\test\\a.tga",
       TLookAlpha::Mask, 0.5f, false, TLookSide::Both, false, false},
      // "$" pictures and pictures that do not exist give way to the next stage for the picture;
      // what it covers is the first stage's, drawn opaque.
      {"{\nmap $lightmap\n}\n{\nmap models/test/missing.tga\n}\n{\nmap models/test/b.jpg\nblendfunc add\n}",
       "models\\test\\b.jpg", TLookAlpha::Opaque, 0.5f, false, TLookSide::Outside, false, false},
      // An opaque stage with an environment map added over it stays opaque; a first stage that
      // blends or multiplies with what is behind is a blend.
      {"{\nmap models/test/a.tga\n}\n{\nmap models/test/b.jpg\ntcgen environment\nblendfunc add\n}",
       "models\\test\\a.tga", TLookAlpha::Opaque, 0.5f, false, TLookSide::Outside, false, false},
      {"{\nmap models/test/a.tga\nblendfunc blend\n}\n{\nmap models/test/b.jpg\nblendfunc add\n}",
       "models\\test\\a.tga", TLookAlpha::Blend, 0.5f, false, TLookSide::Outside, false, false},
      {"{\nmap models/test/b.jpg\nblendfunc filter\n}", "models\\test\\b.jpg", TLookAlpha::Blend, 0.5f, false,
       TLookSide::Outside, false, false},
      {"{\nmap models/test/a.tga\nblendfunc gl_one gl_zero\n}", "models\\test\\a.tga", TLookAlpha::Opaque, 0.5f, false,
       TLookSide::Outside, false, false},
      {"{\nanimmap 5 models/test/b.jpg models/test/a.tga\n}", "models\\test\\b.jpg", TLookAlpha::Opaque, 0.5f, false,
       TLookSide::Outside, false, false},
      {"nomipmap\n{\nmap clamp models/test/a.tga\n}", "models\\test\\a.tga", TLookAlpha::Opaque, 0.5f, false,
       TLookSide::Outside, true, true},
      // The game's implicit lines, as the binding makes their one stage: opaque; alpha-tested at
      // GE128 from both sides; blended from both sides.
      {"implicitMap models/test/a.tga", "models\\test\\a.tga", TLookAlpha::Opaque, 0.5f, false, TLookSide::Outside,
       false, false},
      {"implicitMask models/test/a.tga", "models\\test\\a.tga", TLookAlpha::Mask, 0.5f, false, TLookSide::Both, false,
       false},
      {"implicitBlend models/test/b.jpg", "models\\test\\b.jpg", TLookAlpha::Blend, 0.5f, false, TLookSide::Both, false,
       false},
      {"diffusemap models/test/b.jpg", "models\\test\\b.jpg", TLookAlpha::Opaque, 0.5f, false, TLookSide::Outside, false,
       true},
      // No block: the picture under the reference's own name, as the binding loads it.
      {"", "models/test/plain.tga", TLookAlpha::Opaque, 0.5f, false, TLookSide::Outside, false, false},
  };
  TGameFolder folder;
  folder.Write("models/test/a.tga", WriteTGA(Solid(200, 10, 10, 100), false));
  folder.Write("models/test/b.jpg", WriteJPG(Solid(10, 200, 10, 255), 90));
  folder.Write("models/test/plain.bmp", WriteBMP(Solid(10, 10, 200, 255)));
  std::string script;
  TMDCWriterModel m;
  m.FrameOrigins = {{0, 0, 0}};
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const std::string name = "models/test/case" + std::to_string(i);
    if (*cases[i].Body) script += name + "\n{\n" + cases[i].Body + "\n}\n";
    m.Surfaces.push_back(StillTriangle("s" + std::to_string(i), *cases[i].Body ? name : "models/test/plain.tga"));
  }
  folder.WriteText("scripts/test.shader", script);
  TMDCFile model;
  ASSERT_TRUE(LoadFixture(folder, "models/test/looks.mdc", m, model));
  TShaderManager manager = folder.Manager();
  const std::vector<TSurfaceLook> looks = ResolveModelLooks(model, manager);
  ASSERT_EQ(looks.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const TLookCase& c = cases[i];
    const TSurfaceLook& look = looks[i];
    SCOPED_TRACE("case " + std::to_string(i));
    ASSERT_TRUE(look.Picture);
    EXPECT_EQ(look.PictureName, c.Picture);
    EXPECT_EQ(look.HasShader, *c.Body != 0);
    EXPECT_EQ(look.Alpha, c.Alpha);
    EXPECT_FLOAT_EQ(look.AlphaCutoff, c.Cutoff);
    EXPECT_EQ(look.InvertAlpha, c.Invert);
    EXPECT_EQ(look.Side, c.Side);
    EXPECT_EQ(look.Clamp, c.Clamp);
    EXPECT_EQ(look.NoMipmaps, c.NoMipmaps);
    EXPECT_EQ(look.Picture->Channels, 4u);
  }
  EXPECT_EQ(looks[4].Problems.size(), 1u);  // the missing picture is said
  EXPECT_EQ(looks[0].Picture, looks[1].Picture);  // one picture, read once
  EXPECT_EQ(looks[0].Picture->Pixels[3], 100);    // the TGA's alpha as stored
}

TEST(SurfaceLook, TheFileTheFrontEndTakesAndPicturesThatAreNotThere) {
  TGameFolder folder;
  // A stage naming c.jpg finds the stem through the .jpg, and the front end then takes the
  // .tga beside it, as the viewer's loaders do.
  folder.Write("models/test/c.jpg", WriteJPG(Solid(0, 0, 255, 255), 90));
  folder.Write("models/test/C.tga", WriteTGA(Solid(255, 0, 0, 255), false));
  folder.Write("models/test/broken.tga", std::vector<std::uint8_t>(30, 7));
  folder.WriteText("scripts/test.shader",
                   "models/test/twin\n{\n{\nmap models/test/c.jpg\n}\n}\n"
                   "models/test/broken\n{\n{\nmap models/test/broken.tga\n}\n}\n"
                   "models/test/none\n{\nsurfaceparm nodraw\n}\n");
  const std::vector<TSurfaceLook> looks =
      LooksOf(folder, "models/test/files.mdc",
              {{"models/test/twin", "models/test/twin"},
               {"models/test/broken", "models/test/broken"},
               {"models/test/none", "models/test/none"},
               {"models/test/nothing", "models/test/nothing"},
               {"bare", ""}});  // no shader reference at all
  ASSERT_EQ(looks.size(), 5u);
  ASSERT_TRUE(looks[0].Picture);
  EXPECT_EQ(std::filesystem::path(looks[0].PictureFile).filename(), "C.tga");
  EXPECT_EQ(looks[0].Picture->Pixels[0], 255);
  for (std::size_t i = 1; i < 5; ++i) EXPECT_FALSE(looks[i].Picture) << i;
  EXPECT_EQ(looks[1].Problems.size(), 1u);  // does not decode
  EXPECT_TRUE(looks[2].HasShader);
  EXPECT_TRUE(looks[2].Problems.empty());  // a shader without pictures: white, nothing to say
  EXPECT_FALSE(looks[3].HasShader);
  EXPECT_EQ(looks[3].Problems.size(), 1u);  // neither shader nor picture of that name
  EXPECT_EQ(looks[4].ShaderName, "");
}

TEST(SurfaceLook, PicturesFromArchivesAndNamesThatLeaveTheGame) {
  TGameFolder folder;
  folder.Write("pak0.pk3", WritePk3({StoredMember("models/test/inpak.tga", WriteTGA(Solid(0, 255, 0, 255), false))}));
  // A good picture beside the game folder, which names from the model or script must not reach.
  ASSERT_TRUE(SaveBytes((folder.Path() / "secret.tga").string(), WriteTGA(Solid(9, 9, 9, 255), false)));
  folder.WriteText("scripts/test.shader",
                   "models/test/archived\n{\n{\nmap models/test/inpak.tga\n}\n}\n"
                   "models/test/leave\n{\n{\nmap ../secret.tga\n}\n{\nmap " + (folder.Path() / "secret").string() +
                       ".tga\n}\n}\n");
  const std::vector<TSurfaceLook> looks = LooksOf(
      folder, "models/test/archives.mdc", {{"a", "models/test/archived"}, {"b", "models/test/leave"}, {"c", "..\\secret"}});
  ASSERT_EQ(looks.size(), 3u);
  ASSERT_TRUE(looks[0].Picture);
  EXPECT_EQ(looks[0].PictureFile, (folder.Path() / kGameFolderName / "pak0.pk3/models/test/inpak.tga").string());
  EXPECT_EQ(looks[0].Picture->Pixels[1], 255);
  EXPECT_FALSE(looks[1].Picture);
  EXPECT_EQ(looks[1].Problems.size(), 2u);  // each stage's name finds nothing
  EXPECT_FALSE(looks[2].Picture);
}

// One archive member named by several entries of the central directory, by stages and plain
// references alike, is read and decoded once: one picture for all of them; so is a member that
// does not decode, and each name that leads to it fails.
TEST(SurfaceLook, AMemberUnderManyNamesIsReadOnce) {
  TGameFolder folder;
  const std::vector<std::uint8_t> good = WriteTGA(Solid(0, 0, 255, 255), false), broken(5000, 7);
  std::vector<std::uint8_t> pak = WritePk3({{"models/test/good.tga", good, TPk3Method::Deflate, ""},
                                            {"models/test/broken.tga", broken, TPk3Method::Deflate, ""}});
  pak = WithMoreNames(pak, "models/test/good.tga", {"models/test/alias.tga", "textures/x/other.tga"});
  pak = WithMoreNames(pak, "models/test/broken.tga", {"models/test/alias2.tga"});
  ASSERT_FALSE(pak.empty());
  folder.Write("pak0.pk3", pak);
  folder.WriteText("scripts/test.shader",
                   "models/test/s1\n{\n{\nmap models/test/good.tga\n}\n}\n"
                   "models/test/s2\n{\n{\nmap textures/x/other.tga\n}\n}\n"
                   "models/test/s3\n{\n{\nmap models/test/alias2.tga\n}\n}\n");
  TMDCWriterModel m;
  m.FrameOrigins = {{0, 0, 0}};
  const char* references[] = {"models/test/s1", "models/test/s2", "models/test/alias", "models/test/s3",
                              "models/test/broken"};
  for (const char* r : references) m.Surfaces.push_back(StillTriangle(r, r));
  TMDCFile model;
  ASSERT_TRUE(LoadFixture(folder, "models/test/names.mdc", m, model));
  TShaderManager manager = folder.Manager();
  const std::uint64_t before = manager.GameFiles().BytesRead();
  const std::vector<TSurfaceLook> looks = ResolveModelLooks(model, manager);
  EXPECT_EQ(manager.GameFiles().BytesRead() - before, good.size() + broken.size());
  ASSERT_EQ(looks.size(), 5u);
  ASSERT_TRUE(looks[0].Picture);
  EXPECT_EQ(looks[1].Picture, looks[0].Picture);
  EXPECT_EQ(looks[2].Picture, looks[0].Picture);
  EXPECT_EQ(std::filesystem::path(looks[1].PictureFile).filename(), "other.tga");  // the name that found it
  EXPECT_FALSE(looks[3].Picture);
  EXPECT_FALSE(looks[4].Picture);
}

// With a skin on, a surface the skin names looks as the skin's shader or picture; the others
// keep their own (velkor-export --skin, and "Export glTF…" with a skin chosen).
TEST(SurfaceLook, ASkinsShadersGiveTheLooks) {
  TGameFolder folder;
  folder.Write("models/test/red.tga", WriteTGA(Solid(255, 0, 0, 255), false));
  folder.Write("models/test/green.tga", WriteTGA(Solid(0, 255, 0, 255), false));
  folder.WriteText("scripts/test.shader", "models/test/alpha\n{\n{\nmap models/test/green.tga\nalphafunc ge128\n}\n}\n");
  TMDCWriterModel m;
  m.FrameOrigins = {{0, 0, 0}};
  for (const char* name : {"a", "b", "c"}) m.Surfaces.push_back(StillTriangle(name, "models/test/red.tga"));
  // Surfaces stored without shader references: the skin's shader binds to the one it names.
  for (const char* name : {"bare", "unnamed"}) m.Surfaces.push_back(StillTriangle(name, ""));
  TMDCFile model;
  ASSERT_TRUE(LoadFixture(folder, "models/test/skinned.mdc", m, model));
  TModelSkin skin;
  ASSERT_TRUE(ParseSkin("A,models/test/alpha\nb,\"models/test/green.tga\"\nbare,models/test/alpha\n", skin));
  AssignSkin(model, &skin);
  TShaderManager manager = folder.Manager();
  const std::vector<TSurfaceLook> looks = ResolveModelLooks(model, manager);
  ASSERT_EQ(looks.size(), 5u);
  EXPECT_EQ(looks[3].ShaderName, "models\\test\\alpha");
  ASSERT_TRUE(looks[3].Picture);
  EXPECT_EQ(looks[3].Alpha, TLookAlpha::Mask);
  EXPECT_EQ(looks[4].ShaderName, "");
  EXPECT_FALSE(looks[4].Picture);
  EXPECT_EQ(looks[0].ShaderName, "models\\test\\alpha");
  EXPECT_TRUE(looks[0].HasShader);
  EXPECT_EQ(looks[0].Alpha, TLookAlpha::Mask);
  ASSERT_TRUE(looks[1].Picture && looks[2].Picture);
  EXPECT_EQ(looks[1].ShaderName, "models\\test\\green");
  EXPECT_EQ(looks[1].Picture->Pixels[1], 255);  // green
  EXPECT_EQ(looks[2].Picture->Pixels[0], 255);  // its own red
}

}  // namespace
