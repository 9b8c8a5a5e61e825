// Requesting shaders and loading their pictures, in a real headless context.
#include <gtest/gtest.h>

#include "../common/MessageCapture.h"
#include "../textures/GLFixture.h"
#include "ScriptFixtures.h"
#include "engine/Torvik_Filesystem.h"
#include "shaders/ShaderText.h"
#include "shaders/ShaderTextures.h"
#include "shaders/shaderValues.h"
#include "textures/ImageWriters.h"

namespace {

// Builds a 2 x 2 picture of three channels (2 * 2 * 3 = 12 bytes) and returns it as the bytes of a
// TGA file. Only the first channel takes r; the other two stay 0.
std::vector<std::uint8_t> Picture(std::uint8_t r) {
  TDecodedImage img{2, 2, 3, std::vector<std::uint8_t>(12, 0)};
  for (int i = 0; i < 4; ++i) img.Pixels[3 * i] = r;
  return WriteTGA(img, false);
}

class ShaderTextures : public ::testing::Test {
 protected:
  // A failed ASSERT_TRUE returns from SetUp at once, and gtest then skips the test body, so no
  // test here runs GL calls without a context.
  void SetUp() override {
    ASSERT_TRUE(HaveGL());
    BuildShaderValueTable();
  }
  // Writes a small picture below the game folder's RTCW directory, so the relative path is the one
  // a script uses. This member hides the free function of the same name, which is why the call
  // needs the leading colons.
  void Picture(const std::string& relative, std::uint8_t r = 200) {
    const auto bytes = ::Picture(r);
    Game.Write("RTCW/" + relative, std::string(bytes.begin(), bytes.end()));
  }
  // Writes the script, makes a manager, passes the requests on in the order given, then loads. The
  // manager comes back with its shaders and recorded errors for the test to inspect. A test that
  // must change the manager before loading, or expects the load to throw, does these steps itself.
  TShaderManager Load(const std::string& script, const std::vector<std::string>& requests) {
    Game.Write("RTCW/scripts/test.shader", script);
    TShaderManager m = Game.Manager();
    for (const std::string& r : requests) m.RequestShader(r);
    LoadRequestedShaders(m);
    return m;
  }
  // Flattens each error to "shader stage message", so one comparison checks the indexes, the text
  // and the order of the errors together.
  std::vector<std::string> ErrorLines(const TShaderManager& m) {
    std::vector<std::string> lines;
    for (const TShaderError& e : m.Errors.Items)
      lines.push_back(std::to_string(e.ShaderIndex) + " " + std::to_string(e.Stage) + " " + e.Message);
    return lines;
  }
  TGameFolder Game;
};

TEST_F(ShaderTextures, RequestsAreCleanedSortedAndUnique) {
  TShaderManager m = Game.Manager();
  // Four requests leave three entries. The first two name one path: capitals are lowered, slashes
  // become backslashes and the extension is dropped, so they meet as one string. "A" arrives after
  // "b" yet ends up first.
  m.RequestShader("Models/Players/Hud/Head.TGA");
  m.RequestShader("models\\players\\hud\\head");
  m.RequestShader("b");
  m.RequestShader("A");
  EXPECT_EQ(m.Requested, (std::vector<std::string>{"a", "b", "models\\players\\hud\\head"}));
}

TEST_F(ShaderTextures, ShadersFollowTheSortedRequestOrder) {
  // Both the script and the requests put b before a, so index 0 for a can only come from the
  // sorting. The request that no script defines adds no shader, hence a count of 2.
  const TShaderManager m = Load("b\n{\n}\na\n{\n}\n", {"b", "a", "missing"});
  ASSERT_EQ(m.Count(), 2);
  EXPECT_EQ(m.GetShader(0).Name, "a");
  EXPECT_EQ(m.GetShader(1).Name, "b");
  // The capital finds shader b, so the search does not depend on case; an absent name gives -1.
  EXPECT_EQ(m.FindShader("B"), 1);
  EXPECT_EQ(m.FindShader("missing"), -1);
}

TEST_F(ShaderTextures, PicturesLoadOnceAcrossStagesShadersAndLoads) {
  Picture("textures/x/shared.tga");
  // One file is spelled three ways: with its real extension, with capitals and another extension,
  // and with none. All three must lead to the same texture.
  const std::string script =
      "s1\n{\n{\nmap textures/x/shared.tga\n}\n{\nmap textures/x/SHARED.jpg\n}\n}\n"
      "s2\n{\n{\nmap textures/x/shared\n}\n}\n";
  TShaderManager m = Load(script, {"s1", "s2"});
  const std::uint32_t t = m.GetShader(0).Layers[0].Textures[0];
  ASSERT_NE(t, 0u);
  EXPECT_EQ(m.GetShader(0).Layers[1].Textures[0], t);
  EXPECT_EQ(m.GetShader(1).Layers[0].Textures[0], t);
  EXPECT_TRUE(m.Errors.Items.empty());
  LoadRequestedShaders(m);  // a second "Load Model": no picture is loaded again
  EXPECT_EQ(m.GetShader(0).Layers[0].Textures[0], t);
  EXPECT_TRUE(m.GetShader(0).Layers[0].HasTexture);
}

TEST_F(ShaderTextures, ExtensionOfTheScriptOnlyLocatesTheFile) {
  TDecodedImage img{8, 8, 3, std::vector<std::uint8_t>(8 * 8 * 3, 90)};
  const auto jpg = WriteJPG(img, 95);
  // Only the JPEG exists on disk while the script asks for a .tga, so the load has to try another
  // extension, and must do so without recording an error.
  Game.Write("RTCW/textures/x/y.jpg", std::string(jpg.begin(), jpg.end()));
  const TShaderManager m = Load("s\n{\n{\nmap textures/x/y.tga\n}\n}\n", {"s"});
  EXPECT_NE(m.GetShader(0).Layers[0].Textures[0], 0u);
  EXPECT_TRUE(m.Errors.Items.empty());
}

TEST_F(ShaderTextures, MissingPicturesAndNamedImagesRecordErrors) {
  const TShaderManager m =
      Load("s\n{\n{\nmap textures/x/y.tga\n}\n}\nlight\n{\n{\nmap $lightmap\n}\n}\n", {"s", "light"});
  // A picture that fails to load is reported with its stage counted from 1, so Layers[0] appears
  // as 1, followed by a line with stage 0 for the shader that got no picture. The light shader has
  // only the second kind of line, because its $lightmap is not looked for as a file.
  EXPECT_EQ(ErrorLines(m), (std::vector<std::string>{"0 0 Error No Textures Loaded",
                                                     "1 1 Error Loading Texture: textures\\x\\y.tga",
                                                     "1 0 Error No Textures Loaded"}));
  const TLayer& lightStage = m.GetShader(0).Layers[0];  // "light" sorts first
  EXPECT_TRUE(lightStage.NamedImage);
  EXPECT_EQ(lightStage.Textures[0], 0u);
  EXPECT_EQ(lightStage.Colour[0], 255);
}

TEST_F(ShaderTextures, DiffuseMapFallBacks) {
  Picture("textures/x/d.tga", 77);
  Picture("textures/x/b.tga", 78);
  // Sorting gives bumped index 0, only index 1 and single index 2, which is how the shaders are
  // fetched below.
  const TShaderManager m = Load(
      "only\n{\ndiffusemap textures/x/d\n}\n"
      "single\n{\ndiffusemap textures/x/d.tga\n{\nmap textures/x/gone.tga\n}\n}\n"
      "bumped\n{\nbumpmap textures/x/b\ndiffusemap textures/x/d\n}\n",
      {"only", "single", "bumped"});
  const TShader& only = m.GetShader(1);
  // The script gives this shader no stage, so the one counted here was made from its diffuse map.
  ASSERT_EQ(only.LayerCount, 1);
  EXPECT_EQ(only.Layers[0].DepthFunc, kGL_LEQUAL);  // an opaque stage with the stage defaults
  EXPECT_NE(only.Layers[0].Textures[0], 0u);
  // A bump map that loads does not keep the diffuse map from drawing.
  const TShader& bumped = m.GetShader(0);
  EXPECT_NE(bumped.BumpTexture, 0u);
  ASSERT_EQ(bumped.LayerCount, 1);
  // Both shaders name picture d, and a picture is loaded once, so equal texture numbers prove that
  // the stage draws the diffuse map and not the bump map.
  EXPECT_EQ(bumped.Layers[0].Textures[0], only.Layers[0].Textures[0]);
  const TShader& single = m.GetShader(2);
  // The stage's own picture, gone.tga, does not exist, so the stage takes over the shader's
  // diffuse texture.
  EXPECT_EQ(single.Layers[0].Textures[0], single.DiffuseTexture);
  EXPECT_NE(single.DiffuseTexture, 0u);
}

TEST_F(ShaderTextures, AnimmapFillsItsSlotsUpToEight) {
  for (int i = 0; i < 10; ++i) Picture("textures/a/f" + std::to_string(i) + ".tga", static_cast<std::uint8_t>(i));
  std::string names;
  // Each name brings its own leading space, which also separates the first one from the 5 in the
  // script below.
  for (int i = 0; i < 10; ++i) names += " textures/a/f" + std::to_string(i) + ".tga";
  const TShaderManager m = Load("three\n{\n{\nanimmap 5 textures/a/f0 textures/a/f1 textures/a/f2\n}\n}\n"
                                "ten\n{\n{\nanimmap 5" + names + "\n}\n}\n",
                                {"three", "ten"});
  // "ten" sorts before "three", so it is shader 0.
  const TLayer& ten = m.GetShader(0).Layers[0];
  const TLayer& three = m.GetShader(1).Layers[0];
  for (int k = 0; k < 3; ++k) EXPECT_NE(three.Textures[k], 0u) << k;
  EXPECT_EQ(three.Textures[3], 0u);
  // Slots 0 to 7 take f0 to f7. The names f8 and f9 are left over and, as the last check shows,
  // cause no error.
  for (int k = 0; k < 8; ++k) EXPECT_NE(ten.Textures[k], 0u) << k;
  EXPECT_TRUE(m.Errors.Items.empty());
}

TEST_F(ShaderTextures, ParseFailureStopsBeforeAnyPictureLoads) {
  Picture("textures/x/ok.tga");
  // Shader a is complete and its picture exists; shader b fails because its sort has no value
  // after it.
  Game.Write("RTCW/scripts/test.shader", "a\n{\n{\nmap textures/x/ok\n}\n}\nb\n{\nsort\n}\n");
  TShaderManager m = Game.Manager();
  m.RequestShader("a");
  m.RequestShader("b");
  EXPECT_ANY_THROW(LoadRequestedShaders(m));
  // Both shaders are in the manager after the exception, but a has no texture: pictures wait until
  // the parsing of the requested shaders has succeeded.
  ASSERT_EQ(m.Count(), 2);
  EXPECT_EQ(m.GetShader(0).Layers[0].Textures[0], 0u);
}

// The manager's pictures are charged to its one budget for the program's life: a picture past
// the ceiling is not loaded (an ordinary texture error), with one message per load, and is tried
// again by the next load.
TEST_F(ShaderTextures, PicturesPastTheMemoryCeilingAreNotLoaded) {
  Picture("textures/a.tga");
  Picture("textures/b.tga");
  Picture("textures/c.tga");
  Game.Write("RTCW/scripts/test.shader",
             "s\n{\n{\nmap textures/a.tga\n}\n{\nmap textures/b.tga\n}\n{\nmap textures/c.tga\n}\n}\n");
  TShaderManager m = Game.Manager();
  // The ceiling is set to exactly two pictures of this size, so the first two fill it to the last
  // byte and the third cannot fit.
  const std::uint64_t each = TextureMemoryBytes(2, 2, true);
  m.TextureBudget = TTextureBudget(2 * each);
  m.RequestShader("s");
  // The capture has to exist before the load, or the memory message would not be recorded.
  TMessageCapture messages;
  LoadRequestedShaders(m);
  const TShader& s = m.GetShader(0);
  EXPECT_NE(s.Layers[0].Textures[0], 0u);
  EXPECT_NE(s.Layers[1].Textures[0], 0u);
  EXPECT_EQ(s.Layers[2].Textures[0], 0u);
  // Only the third stage fails, reported as 3. The shader has other pictures, so there is no line
  // about having none.
  EXPECT_EQ(ErrorLines(m), (std::vector<std::string>{"0 3 Error Loading Texture: textures\\c.tga"}));
  EXPECT_EQ(m.TextureBudget.Used(), 2 * each);
  ASSERT_EQ(messages.Captions, (std::vector<std::string>{"Texture Memory"}));
  EXPECT_NE(messages.Texts[0].find("c.tga\": its texture needs"), std::string::npos) << messages.Texts[0];
  LoadRequestedShaders(m);  // the next "Load Model": a and b come from the table, c is refused again
  EXPECT_EQ(messages.Texts.size(), 2u);
  // The use is unchanged after the second load: the refused picture is not charged, and the two
  // already loaded are not charged again.
  EXPECT_EQ(m.TextureBudget.Used(), 2 * each);
}

}  // namespace
