// The game folder found from where a model file lies, for a model opened without --game.
#include "files/ModelGameFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../common/TempDir.h"
#include "engine/FileData.h"

namespace fs = std::filesystem;

namespace {

class ModelGameFolderTest : public ::testing::Test {
 protected:
  std::string File(const std::string& relative) const {
    const fs::path p = Dir.Path / relative;
    fs::create_directories(p.parent_path());
    EXPECT_TRUE(SaveBytes(p.string(), {1, 2, 3}));
    return p.string();
  }
  void Folder(const std::string& relative) const { fs::create_directories(Dir.Path / relative); }
  std::string In(const std::string& relative) const { return (Dir.Path / relative).lexically_normal().string(); }
  TTempDir Dir;
};

TEST_F(ModelGameFolderTest, TheNearestFolderWithGameDataOrAboveModels) {
  File("g1/pak0.pk3");
  Folder("g2/scripts");
  File("g4/ZZ_Mod.PK3");
  Folder("g5/models");
  File("g6/scripts");  // a file of that name is no scripts folder
  Folder("g6/a.pk3");  // nor a folder an archive
  const struct {
    std::string Model, GameFolder;  // GameFolder "" for none inside the test's folder
  } cases[] = {
      {"g1/models/mapobjects/lamp.md3", "g1"},     // both rules meet
      {"g2/stuff/deep/box.mdc", "g2"},              // a scripts folder, no models component
      {"g3/Models/players/helmet_1.md3", "g3"},     // above models, in any case
      {"g4/box.mdc", "g4"},                         // an archive beside the model
      {"g5/inner/models/x/y.md3", "g5/inner"},      // the nearest wins
      {"g6/box.mdc", ""},
      {"plain/box.mdc", ""},
      {"g1/models/models/z.md3", "g1/models"},      // the nearest models component
      {"g7/Characters/axis/medic.char", "g7"},      // above characters, a character file's
  };
  for (const auto& c : cases) {
    const std::string found = FindModelGameFolder(File(c.Model));
    if (c.GameFolder.empty()) {
      // Folders above the test's one (the system's temporary folder) are not ours to judge.
      EXPECT_EQ(found.rfind(Dir.Path.string(), 0), std::string::npos) << c.Model << ": " << found;
    } else {
      EXPECT_EQ(found, In(c.GameFolder)) << c.Model;
    }
  }
  // No file, no game folder: a game path, a folder, a missing file.
  EXPECT_EQ(FindModelGameFolder("models/mapobjects/lamp.md3"), "");
  EXPECT_EQ(FindModelGameFolder(In("g1")), "");
  EXPECT_EQ(FindModelGameFolder(In("g1/models/missing.md3")), "");
  EXPECT_EQ(FindModelGameFolder(""), "");
}

TEST_F(ModelGameFolderTest, ChoosingTheGameFolder) {
  const std::string model = File("game/models/box.mdc");
  EXPECT_EQ(ChooseGameFolder("named", model, "fallback"), "named");  // --game wins
  EXPECT_EQ(ChooseGameFolder("", model, "fallback"), In("game"));
  EXPECT_EQ(ChooseGameFolder("", "models/box.mdc", "fallback"), "fallback");  // a game path
  EXPECT_EQ(ChooseGameFolder("", "", "fallback"), "fallback");
}

}  // namespace
