// The "Visible Surfaces" list of an assembly, part by part: the medic wearing a rank, each part
// named by its game path with its tag, its surfaces with their flags and what they draw, a
// picture the game lacks marked missing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../common/CharacterFixture.h"
#include "assembly/CharacterAssembly.h"
#include "assembly/CharacterRank.h"
#include "ExportFixtures.h"
#include "export/PartSurfaces.h"
#include "files/GameFileLookup.h"
#include "shaders/Torvik_Shader_System.h"
#include "textures/ImageWriters.h"

namespace {

TEST(PartSurfaces, EveryPartOfACharacterWithItsSurfaces) {
  TGameFolder folder;
  folder.Write("pak0.pk3", MedicPk3(RankedMedicGame(true, WriteTGA(TDecodedImage{1, 1, 3, {9, 9, 9}}, false))));
  TShaderManager manager = folder.Manager();
  const TGameFileIndex& files = manager.GameFiles();
  TMDCFile root;
  TCharacterAssembly a;
  std::string error;
  ASSERT_TRUE(LoadCharacter(root, files, FindGameFile(files, kMedicChar), a, error, {}, "rank2")) << error;
  const std::string body = FindGameFile(files, "models/players/axis/medic/body.mdm");
  std::vector<TSurfacePart> parts = AssemblySurfaces(root, body, manager);

  // Depth first, each part before what hangs on it.
  struct TWant {
    const char* Name;
    const char* Tag;
    std::size_t Surfaces;
  };
  const TWant want[] = {{"models/players/axis/medic/body.mdm", "", root.Surfaces.size()},
                        {"models/players/hud/head.md3", "tag_head", 1},
                        {"models/players/axis/helmet.md3", "tag_mouth", 1},
                        {kRankModel, "tag_mouth", 2},
                        {"models/players/axis/backpack.md3", "tag_back", 1}};
  ASSERT_EQ(parts.size(), std::size(want));
  for (std::size_t i = 0; i < parts.size(); ++i) {
    EXPECT_EQ(parts[i].Name, want[i].Name);
    EXPECT_EQ(parts[i].Tag, want[i].Tag) << i;
    EXPECT_EQ(parts[i].Surfaces.size(), want[i].Surfaces) << i;
    const TMDCFile* model = ModelAt(root, parts[i].Path);
    ASSERT_NE(model, nullptr);
    for (const TPartSurface& s : parts[i].Surfaces) EXPECT_EQ(s.Visible, model->Surfaces[s.Index].Visible);
  }
  EXPECT_TRUE(parts[0].Path.empty());
  // The body's picture is not in this game; the rank's is, and draws the rank surface.
  const TPartSurface& bodySurface = parts[0].Surfaces[0];
  EXPECT_EQ(bodySurface.Look.Missing, (std::vector<std::string>{"models/players/axis/medic/body.tga"}));
  const TPartSurface& rank = parts[3].Surfaces[0];
  EXPECT_EQ(rank.Name, "rank");
  EXPECT_TRUE(rank.Visible);
  EXPECT_TRUE(rank.Look.Missing.empty());
  EXPECT_NE(rank.Look.PictureFile.find("rank2.tga"), std::string::npos) << rank.Look.PictureFile;

  // Without the rank its surface is listed unchecked; a model alone is one part.
  WearRank(root, "");
  EXPECT_FALSE(AssemblySurfaces(root, body, manager)[3].Surfaces[0].Visible);
  root.Attachments.clear();
  parts = AssemblySurfaces(root, "/somewhere/else/body.mdm", manager);
  ASSERT_EQ(parts.size(), 1u);
  EXPECT_EQ(parts[0].Name, "body.mdm");
}

}  // namespace
