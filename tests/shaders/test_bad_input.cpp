// Bad input beyond a fuzzer's reach: odd files in the game folder. Each gives the reader's
// outcome (skipped, refused, or an error recorded once) and nothing hangs.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "../textures/GLFixture.h"
#include "ScriptFixtures.h"
#include "shaders/ShaderTextures.h"
#include "shaders/shaderValues.h"
#include "textures/ImageWriters.h"

namespace {

TEST(BadInput, ThousandsOfScriptsAndAFiftyMegabyteOne) {
  TGameFolder game;
  for (int i = 0; i < 3000; ++i)
    game.Write("RTCW/scripts/s" + std::to_string(i) + ".shader", "block" + std::to_string(i) + "\n{\nsort 3\n}\n");
  std::string big;
  big.reserve(50u << 20);
  while (big.size() < (50u << 20)) big += "big/block\n{\n{\nmap textures/a.tga // comment\n}\n}\n";
  game.Write("RTCW/shaders/big.shader", big);
  const TShaderManager m = game.Manager();
  EXPECT_EQ(m.ScriptFiles.size(), 3001u);
  EXPECT_GE(m.FindShaderSource("block2999"), 0);
  // Fifty megabytes are more than the game's scripts may hold together: that one is left out,
  // unread, with one message, and every other script is read.
  EXPECT_LT(m.FindShaderSource("big/block"), 0);
  ASSERT_EQ(m.ScriptReadErrors.size(), 1u);
  EXPECT_NE(m.ScriptReadErrors[0].find("big.shader: not read, or not whole"), std::string::npos) << m.ScriptReadErrors[0];
}

TEST(BadInput, PipesAndLinkLoopsAreRefusedNotWaitedOn) {
  TGameFolder game;
  game.Write("RTCW/scripts/a.shader", "ok\n{\n}\n");
  std::filesystem::create_directories(game.Root / "RTCW/scripts");
  ASSERT_EQ(::mkfifo((game.Root / "RTCW/scripts/pipe.shader").c_str(), 0600), 0);
  std::filesystem::create_symlink("loop.shader", game.Root / "RTCW/scripts/loop.shader");
  // A file whose size reads 0 but whose content is not empty, through a link that leads out of
  // the game folder: the walk leaves the link out, so nothing of it is read.
  std::filesystem::create_symlink("/proc/self/status", game.Root / "RTCW/scripts/status.shader");
  const TShaderManager m = game.Manager();
  EXPECT_GE(m.FindShaderSource("ok"), 0);
  // The game folder's index holds regular files inside it only: the pipe, the loop and the link
  // out are no scripts.
  EXPECT_EQ(m.ScriptFiles.size(), 1u);
  EXPECT_TRUE(m.ScriptReadErrors.empty());
}

class BadPictures : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(HaveGL());
    BuildShaderValueTable();
  }
  TGameFolder Game;
};

TEST_F(BadPictures, FoldersLoopsAndUnreadableFilesLeaveTheSlotEmpty) {
  std::filesystem::create_directories(Game.Root / "RTCW/textures/folder.tga");
  std::filesystem::create_symlink("loop.tga", Game.Root / "RTCW/textures/loop.tga");
  TDecodedImage img{2, 2, 3, std::vector<std::uint8_t>(12, 200)};
  const auto tga = WriteTGA(img, false);
  Game.Write("RTCW/textures/locked.tga", std::string(tga.begin(), tga.end()));
  std::filesystem::permissions(Game.Root / "RTCW/textures/locked.tga", std::filesystem::perms::none);
  Game.Write("RTCW/scripts/test.shader",
             "s\n{\n{\nmap textures/folder.tga\n}\n{\nmap textures/loop.tga\n}\n{\nmap textures/locked.tga\n}\n}\n");
  TShaderManager m = Game.Manager();
  m.RequestShader("s");
  TMessageCapture messages;
  LoadRequestedShaders(m);
  const TShader& s = m.GetShader(0);
  EXPECT_EQ(s.Layers[0].Textures[0], 0u);
  EXPECT_EQ(s.Layers[1].Textures[0], 0u);
  // Root reads any file; others get no texture and no crash.
  if (::geteuid() != 0) {
    EXPECT_EQ(s.Layers[2].Textures[0], 0u);
  }
  int loadErrors = 0;
  for (const TShaderError& e : m.Errors.Items) loadErrors += e.Message.rfind("Error Loading Texture: ", 0) == 0;
  EXPECT_EQ(loadErrors, ::geteuid() != 0 ? 3 : 2);
  EXPECT_TRUE(messages.Texts.empty());
}

}  // namespace
