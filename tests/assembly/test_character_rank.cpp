// A character's rank: the medic wearing a rank accessory whose one surface no skin names, hidden
// until a rank picture of the game is worn; which pictures count as ranks and which of two of one
// name is taken.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../common/CharacterFixture.h"
#include "assembly/CharacterAssembly.h"
#include "assembly/CharacterRank.h"
#include "files/GameFileIndex.h"
#include "files/GameFileLookup.h"

namespace {

const TModelAttachment* RankPart(const TMDCFile& root, const TCharacterAssembly& a) {
  for (const TCharacterPart& p : a.Parts)
    if (p.Line == "md3_rank") return AttachmentAt(root, p.Path);
  return nullptr;
}

TEST(CharacterRank, TheRankSurfaceShowsOnlyWithARankPicture) {
  const TGameFileIndex files(RankedMedicGame(), {});
  const std::string medic = FindGameFile(files, kMedicChar);
  TMDCFile root;
  TCharacterAssembly a;
  std::string error;
  ASSERT_TRUE(LoadCharacter(root, files, medic, a, error)) << error;
  const TModelAttachment* rank = RankPart(root, a);
  ASSERT_NE(rank, nullptr);
  EXPECT_EQ(rank->RankSurfaces, (std::vector<std::uint32_t>{0}));  // "helmet" is named by the helmet's skin
  EXPECT_FALSE(rank->Model.Surfaces[0].Visible);
  EXPECT_TRUE(rank->Model.Surfaces[1].Visible);
  EXPECT_TRUE(HasRankSurfaces(root));
  EXPECT_EQ(a.Rank, "");

  WearRank(root, "models/players/axis/rank3");
  EXPECT_TRUE(rank->Model.Surfaces[0].Visible);
  EXPECT_EQ(rank->Model.Surfaces[0].SkinShader, "models/players/axis/rank3");
  EXPECT_EQ(rank->Model.Surfaces[0].Textures.size(), 1u);  // bound under the rank's picture
  WearRank(root, "");
  EXPECT_FALSE(rank->Model.Surfaces[0].Visible);
  EXPECT_EQ(rank->Model.Surfaces[0].SkinShader, "");

  // Asked for at the load, by name in any case, as --rank asks.
  ASSERT_TRUE(LoadCharacter(root, files, medic, a, error, {}, "RANK10")) << error;
  EXPECT_EQ(a.Rank, "rank10");
  rank = RankPart(root, a);
  ASSERT_NE(rank, nullptr);
  EXPECT_TRUE(rank->Model.Surfaces[0].Visible);
  EXPECT_EQ(rank->Model.Surfaces[0].SkinShader, "models/players/temperate/common/rank10");

  EXPECT_FALSE(LoadCharacter(root, files, medic, a, error, {}, "rank7"));
  EXPECT_EQ(error, "no rank named rank7 (the game holds: rank2, rank3, rank10)");
  EXPECT_FALSE(root.Loaded);

  // A character without a rank accessory wears none.
  const TGameFileIndex plain(MedicGame(), {});
  TMDCFile other;
  EXPECT_FALSE(LoadCharacter(other, plain, FindGameFile(plain, kMedicChar), a, error, {}, "rank2"));
  EXPECT_NE(error.find("wears no rank"), std::string::npos) << error;
  ASSERT_TRUE(LoadCharacter(other, plain, FindGameFile(plain, kMedicChar), a, error)) << error;
  EXPECT_FALSE(HasRankSurfaces(other));
}

TEST(CharacterRank, ThePicturesTheGameHoldsForRanks) {
  const TGameFileIndex files(RankedMedicGame(), {});
  TMDCFile root;
  TCharacterAssembly a;
  std::string error;
  ASSERT_TRUE(LoadCharacter(root, files, FindGameFile(files, kMedicChar), a, error)) << error;
  // By number; of the two rank3 the one beside the rank model; no model, no picture without a
  // number, none from gfx/ while models/players/ holds some, none from elsewhere.
  const std::vector<TRankPicture> ranks = FindRankPictures(files, root);
  ASSERT_EQ(ranks.size(), 3u) << RankNames(ranks);
  EXPECT_EQ(ranks[0].Picture, "models/players/temperate/common/rank2");
  EXPECT_EQ(ranks[1].Picture, "models/players/axis/rank3");
  EXPECT_EQ(ranks[2].Name, "rank10");
  EXPECT_EQ(FindRank(ranks, "models/players/axis/RANK3"), &ranks[1]);
  EXPECT_EQ(FindRank(ranks, "rank"), nullptr);

  // The status bar's icons when no player wears one.
  const TGameFileIndex icons(RankedMedicGame(false), {});
  const std::vector<TRankPicture> fallback = FindRankPictures(icons, root);
  ASSERT_EQ(fallback.size(), 1u);
  EXPECT_EQ(fallback[0].Picture, "gfx/hud/ranks/rank5");

  struct TCase {
    const char* Line;
    const char* Model;
    bool Rank;
  };
  for (const TCase& c : {TCase{"MD3_RANK", "models/players/axis/cap.md3", true},
                         TCase{"md3_hat", "models/players/axis/Rank_Cap.md3", true},
                         TCase{"md3_hat", "models/players/axis/helmet.md3", false},
                         TCase{"md3_hat", "models/players/rank_/rank_", false}})
    EXPECT_EQ(IsRankAccessory(c.Line, c.Model), c.Rank) << c.Line << " " << c.Model;
}

}  // namespace
