#include "engine/Torvik_Filesystem.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/Torvik_Types_Engine.h"

namespace fs = std::filesystem;

namespace {

void WriteFile(const fs::path& p) {
  fs::create_directories(p.parent_path());
  std::ofstream(p) << "x";
}

// Builds, in a fresh temporary folder:
//   prog/RTCW/...   the game folder beside a pretend executable (ProgramDir = prog)
//   cwd/...         the current folder while a test runs
// and restores the engine paths and the current folder afterwards.
class ResolveFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string templ = (fs::temp_directory_path() / "velkor-fs-XXXXXX").string();
    ASSERT_NE(::mkdtemp(templ.data()), nullptr);
    Root = templ;
    Game = Root / "prog" / "RTCW";
    Cwd = Root / "cwd";

    WriteFile(Game / "Textures" / "Wall.TGA");
    WriteFile(Game / "shared.tga");
    WriteFile(Cwd / "shared.tga");
    WriteFile(Cwd / "local" / "Only.JPG");
    fs::create_directories(Game / "onlyfolder");
    // Two names that differ only in case: the first in byte order must win.
    WriteFile(Game / "ties" / "a.tga");
    WriteFile(Game / "ties" / "A.tga");
    // An exact entry that is a file where a folder is needed must not stop the search.
    WriteFile(Game / "pics");
    WriteFile(Game / "PICS" / "x.tga");
    fs::create_symlink("loop", Game / "loop");
    fs::create_symlink("loopB", Game / "loopA");
    fs::create_symlink("loopA", Game / "loopB");
    fs::create_symlink("nowhere", Game / "dangling");
    fs::create_symlink("Textures/Wall.TGA", Game / "link.tga");

    SavedEngine = Engine.Main;
    SavedCwd = fs::current_path();
    SetEnginePaths((Root / "prog").string());
    fs::current_path(Cwd);
  }

  void TearDown() override {
    fs::current_path(SavedCwd);
    Engine.Main = SavedEngine;
    std::error_code ec;
    fs::remove_all(Root, ec);
  }

  fs::path Root, Game, Cwd, SavedCwd;
  TEngineMain SavedEngine;
};

}  // namespace

TEST_F(ResolveFileTest, ResolvesNamesUnderTheGameFolder) {
  const std::string g = Game.string() + "/";
  const struct {
    std::string Name;
    std::string Expected;
  } cases[] = {
      {"Textures\\Wall.TGA", g + "Textures/Wall.TGA"},           // exact
      {"textures\\wall.tga", g + "Textures/Wall.TGA"},           // folder and file case differ
      {"TEXTURES/WALL.tga", g + "Textures/Wall.TGA"},            // forward slashes too
      {"textures\\\\wall.tga", g + "Textures/Wall.TGA"},         // repeated separator
      {"textures\\.\\..\\TEXTURES\\wall.tga", g + "Textures/./../Textures/Wall.TGA"},
      {"ties\\a.TGA", g + "ties/A.tga"},                         // first match in byte order
      {"ties\\a.tga", g + "ties/a.tga"},                         // exact beats the tie rule
      {"pics\\x.tga", g + "PICS/x.tga"},                         // file "pics" is no folder
      {"LINK.tga", g + "link.tga"},                              // link to a file counts
  };
  for (const auto& c : cases) EXPECT_EQ(ResolveFileIgnoringCase(g + c.Name), c.Expected) << c.Name;
}

TEST_F(ResolveFileTest, RelativePathsStartAtTheCurrentFolder) {
  const std::string absolute = Cwd.string() + "\\local\\only.jpg";
  const struct {
    std::string Name;
    std::string Expected;
  } cases[] = {
      {"local/Only.JPG", "local/Only.JPG"},    // relative to cwd, returned as given
      {"local\\Only.JPG", "local/Only.JPG"},   // only the separators change
      {"LOCAL\\only.jpg", "local/Only.JPG"},   // real case on disk
      {absolute, Cwd.string() + "/local/Only.JPG"},
  };
  for (const auto& c : cases) EXPECT_EQ(ResolveFileIgnoringCase(c.Name), c.Expected) << c.Name;
}

TEST_F(ResolveFileTest, NonFilesAreNotFound) {
  const std::string names[] = {
      "onlyfolder", "ONLYFOLDER", "textures",  // folders
      "textures\\wall.tga\\",                  // trailing separator asks for a folder
      "loop", "loopa", "loopB\\x",             // link loops
      "dangling",                              // link to nothing
      "missing.tga", "",                       // absent, empty
      std::string("shared.tga\0.jpg", 15),     // an embedded NUL must not cut the name
  };
  for (const std::string& n : names) EXPECT_EQ(ResolveFileIgnoringCase(Game.string() + "/" + n), "") << n;
}

TEST_F(ResolveFileTest, ResolvePathFindsFoldersToo) {
  EXPECT_EQ(ResolvePathIgnoringCase(Game.string() + "/TEXTURES"), Game.string() + "/Textures");
  EXPECT_EQ(ResolveFileIgnoringCase(Game.string() + "/TEXTURES"), "");
  EXPECT_EQ(ResolvePathIgnoringCase("/"), "/");
  EXPECT_TRUE(IsDirectory(Game.string()));
  EXPECT_FALSE(IsRegularFile(Game.string()));
}

TEST(GameDirPrefix, AppendsOneBackslash) {
  const TEngineMain saved = Engine.Main;
  SetEnginePaths("/opt/viewer");
  EXPECT_EQ(GameDirPrefix(), "RTCW\\");
  Engine.Main = saved;
}

TEST(ToNativeSeparators, TurnsEveryBackslash) {
  EXPECT_EQ(ToNativeSeparators("a\\b\\\\c/d\\"), "a/b//c/d/");
}
