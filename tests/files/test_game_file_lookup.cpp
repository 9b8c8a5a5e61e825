// Lookups by name and reads by locator: what the readers of models, scripts and pictures use.
#include "files/GameFileLookup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../common/ArchiveFixtures.h"
#include "GameFolderFixture.h"
#include "engine/FileData.h"
#include "engine/Torvik_Types_Engine.h"
#include "files/GameFolder.h"

namespace {

std::string ReadText(const TGameFileIndex* files, const std::string& locator) {
  std::vector<std::uint8_t> bytes;
  ReadGameFileBytes(files, locator, bytes);
  return std::string(bytes.begin(), bytes.end());
}

class GameFileLookupTest : public TGameFolderTest {
 protected:
  void SetUp() override {
    TGameFolderTest::SetUp();
    Put("textures/Loose.tga", "loose");
    Put("pak0.pk3", WritePk3({StoredMember("textures/inpak.tga", "pak0"), StoredMember("models/m.mdc", "pak0 model"),
                              StoredMember("textures/loose.tga", "hidden by the loose file")}));
    Put("pak1.pk3", WritePk3({StoredMember("Models/M.MDC", "pak1 model")}));
    // A file beside the game folder, which no name from a model or script may reach.
    const std::filesystem::path outside = Root / "secret.tga";
    ASSERT_TRUE(SaveBytes(outside.string(), Pk3Bytes("secret")));
    Outside = outside.string();
  }
  std::string Outside;
};

TEST_F(GameFileLookupTest, NamesAreGamePathsOnly) {
  const TGameFileIndex files(Game.string());
  const std::string g = Game.string() + "/";
  const struct {
    std::string Name, Locator;
  } cases[] = {
      {"textures\\LOOSE.TGA", g + "textures/Loose.tga"},  // a loose file wins, in its own spelling
      {"textures/inpak.tga", g + "pak0.pk3/textures/inpak.tga"},
      {"models/m.mdc", g + "pak1.pk3/Models/M.MDC"},      // the later archive wins
      {"./textures//inpak.tga", g + "pak0.pk3/textures/inpak.tga"},
      {"../secret.tga", ""},                              // names that leave the game folder
      {"textures/../../secret.tga", ""},
      {"..\\secret.tga", ""},
      {Outside, ""},                                      // an absolute path, even of a real file
      {"\\secret.tga", ""},                               // one leading separator dropped: still in the game
      {"/textures/inpak.tga", g + "pak0.pk3/textures/inpak.tga"},
      {"\\textures\\LOOSE.TGA", g + "textures/Loose.tga"},
      {"//textures/inpak.tga", ""},
      {"/../secret.tga", ""},
      {"C:/secret.tga", ""},
      {"pak0.pk3", ""},                                   // an archive is no game file
      {"textures/missing.tga", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(FindGameFile(files, c.Name), c.Locator) << c.Name;
}

TEST_F(GameFileLookupTest, LocatorsReadTheirOwnFile) {
  const TGameFileIndex files(Game.string());
  for (const TGameFileEntry* e : files.List()) {
    const std::string locator = GameFileLocator(files, *e);
    EXPECT_EQ(FindGameFileLocator(files, locator), e) << locator;
    EXPECT_EQ(ReadText(&files, locator), ReadText(&files, FindGameFile(files, e->Name))) << locator;
  }
  EXPECT_EQ(ReadText(&files, Game.string() + "/pak1.pk3/Models/M.MDC"), "pak1 model");
  // A member that another source replaces has no locator; as a path on disk it names nothing.
  const std::string replaced = Game.string() + "/pak0.pk3/models/m.mdc";
  EXPECT_EQ(FindGameFileLocator(files, replaced), nullptr);
  EXPECT_THROW(ReadText(&files, replaced), EInOutError);
  // Any other path is a file on disk, read as such.
  EXPECT_EQ(ReadText(&files, Outside), "secret");
  EXPECT_EQ(ReadText(nullptr, Game.string() + "/textures/Loose.tga"), "loose");

  // An index built from memory has locators of its own, read without the disk.
  const TGameFileIndex memory({{"a/b.txt", Pk3Bytes("memory")}}, {{"p.pk3", WritePk3({StoredMember("c.txt", "member")})}});
  EXPECT_EQ(FindGameFile(memory, "A\\B.TXT"), "a/b.txt");
  EXPECT_EQ(ReadText(&memory, "a/b.txt"), "memory");
  EXPECT_EQ(ReadText(&memory, FindGameFile(memory, "c.txt")), "member");
}

TEST_F(GameFileLookupTest, AMemberThatCannotBeReadThrowsItsMessage) {
  const std::vector<std::uint8_t> content = Pk3Bytes("a member whose CRC will not match");
  std::vector<std::uint8_t> archive = WritePk3({StoredMember("models/broken.mdc", content)});
  ASSERT_TRUE(CorruptStoredMember(archive, content));
  Put("zz.pk3", archive);
  const TGameFileIndex files(Game.string());
  try {
    ReadText(&files, FindGameFile(files, "models/broken.mdc"));
    ADD_FAILURE() << "no exception";
  } catch (const EInOutError& e) {
    EXPECT_EQ(std::string(e.what()).rfind("cannot read models/broken.mdc from zz.pk3: ", 0), 0u) << e.what();
  }
}

// The program's own index: built from the engine paths, and what a user's path argument finds.
TEST_F(GameFileLookupTest, TheProgramsGameFolderAndAUsersPath) {
  const TEngineMain saved = Engine.Main;
  Put("zz_mod.pk3", "not an archive");
  SetEngineGameFolder(Game.string() + "/");
  EXPECT_EQ(Engine.Main.GameDir, "game");
  OpenGameFolder();
  ASSERT_TRUE(Engine.Files);
  EXPECT_EQ(Engine.Files->Errors(), (std::vector<std::string>{"zz_mod.pk3: not a zip archive"}));
  // A file on disk wins; else a game path; else nothing. The game-path rule holds here too.
  EXPECT_EQ(ResolveUserModelPath(Outside), Outside);
  EXPECT_EQ(ResolveUserModelPath("models/m.mdc"), Game.string() + "/pak1.pk3/Models/M.MDC");
  EXPECT_EQ(ResolveUserModelPath("models/none.mdc"), "");
  std::vector<std::uint8_t> bytes;
  ReadProgramFileBytes(ResolveUserModelPath("MODELS\\m.mdc"), bytes);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "pak1 model");
  Engine.Files.reset();
  Engine.Main = saved;
}

}  // namespace
