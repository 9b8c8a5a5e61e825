// velkor-inspect character on a game folder holding the medic in an archive: the document's
// shape, the parts, their placements down body -> head -> hat, what is missing, and failures.
#include <gtest/gtest.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "../common/CharacterFixture.h"
#include "RunReportTool.h"

namespace {

// ordered_json iterates in insertion order, not sorted by name, so comparing this list pins the
// order in which the tool writes the fields as well as their names.
std::vector<std::string> Keys(const nlohmann::ordered_json& object) {
  std::vector<std::string> keys;
  for (auto it = object.begin(); it != object.end(); ++it) keys.push_back(it.key());
  return keys;
}

TEST(InspectCharacter, PartsPlacementsAndWhatIsMissing) {
  TTempDir dir;
  std::filesystem::create_directories(dir.Path / "game");
  dir.Write("game/pak0.pk3", MedicPk3());
  const std::string game = (dir.Path / "game").string();
  TRun run = RunReportTool("character --game " + game + " " + kMedicChar + " --frames 0,1", dir);
  ASSERT_EQ(run.Status, 0) << run.Err;
  const nlohmann::ordered_json doc = nlohmann::ordered_json::parse(run.Out);
  EXPECT_EQ(Keys(doc), (std::vector<std::string>{"file", "loaded", "error", "animation", "torso", "rank", "ranks", "parts",
                                                 "missing"}));
  // The key list above shows that rank is present, so a null here means the field was written
  // without a value, not left out.
  EXPECT_TRUE(doc["rank"].is_null());
  EXPECT_EQ(doc["ranks"], nlohmann::ordered_json::array());  // the medic wears no rank accessory
  EXPECT_TRUE(doc["error"].is_null());
  EXPECT_EQ(doc["animation"], "stand");
  // A part whose model cannot be found does not fail the run: it is listed here while the status
  // stays 0 and error stays null.
  EXPECT_EQ(doc["missing"], nlohmann::ordered_json::array({"models/players/axis/belt.md3"}));
  const auto& parts = doc["parts"];
  // Stops the test on a wrong count, because doc is const and indexing a const JSON array past its
  // end is undefined.
  ASSERT_EQ(parts.size(), 4u);
  EXPECT_EQ(Keys(parts[0]), (std::vector<std::string>{"model", "skin", "parent", "tag", "frames"}));
  EXPECT_TRUE(parts[0]["parent"].is_null());
  EXPECT_TRUE(parts[0]["tag"].is_null());
  EXPECT_TRUE(parts[3]["skin"].is_null());  // the backpack wears its own shaders
  EXPECT_EQ(parts[2]["model"], "models/players/axis/helmet.md3");
  // The parent is an index into this same parts array: 1 is the head, which hangs on the body at
  // 0, the root with null parent and tag.
  EXPECT_EQ(parts[2]["parent"], 1);
  EXPECT_EQ(parts[2]["tag"], "tag_mouth");
  const auto& hat = parts[2]["frames"];
  ASSERT_EQ(hat.size(), 2u);
  EXPECT_EQ(Keys(hat[0]), (std::vector<std::string>{"frame", "origin", "axis"}));
  EXPECT_EQ(hat[1]["frame"], 1);
  const std::array<double, 3> origin{8, 0, 24};
  // Each row is a unit vector, together a quarter turn about y: the first row points along z, the
  // third along -x, and the second stays on y.
  const std::array<std::array<double, 3>, 3> axis{{{0, 0, 1}, {0, 1, 0}, {-1, 0, 0}}};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_NEAR(hat[1]["origin"][i].get<double>(), origin[i], 1e-4);
    for (std::size_t j = 0; j < 3; ++j) EXPECT_NEAR(hat[1]["axis"][i][j].get<double>(), axis[i][j], 1e-4);
  }
  EXPECT_EQ(parts[0]["frames"][0]["axis"], nlohmann::ordered_json::parse("[[1,0,0],[0,1,0],[0,0,1]]"));

  // The same medic with a rank accessory: the ranks offered, one worn, one the game lacks.
  std::filesystem::create_directories(dir.Path / "ranked");
  dir.Write("ranked/pak0.pk3", MedicPk3(RankedMedicGame()));
  const std::string ranked = (dir.Path / "ranked").string();
  run = RunReportTool("character --game " + ranked + " --rank rank3 " + kMedicChar, dir);
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(nlohmann::ordered_json::parse(run.Out)["rank"], "rank3");
  // The ranks follow their numbers; a plain text sort would put rank10 before rank2.
  EXPECT_EQ(nlohmann::ordered_json::parse(run.Out)["ranks"], nlohmann::ordered_json::array({"rank2", "rank3", "rank10"}));
  run = RunReportTool("character --game " + ranked + " --rank general " + kMedicChar, dir);
  // An unknown rank gives status 1, yet standard output still holds a whole document, which the
  // next line parses for its error.
  EXPECT_EQ(run.Status, 1);
  EXPECT_NE(nlohmann::ordered_json::parse(run.Out)["error"].get<std::string>().find("no rank named general"), std::string::npos);

  run = RunReportTool("character --game " + game + " --animation run " + kMedicChar, dir);
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(nlohmann::ordered_json::parse(run.Out)["animation"], "run");
  // Frames 0 and 1 were accepted above; 2 is refused as a usage error, with the same status as a
  // call without arguments. A character that cannot be loaded gives 1 instead.
  EXPECT_EQ(RunReportTool("character --game " + game + " " + kMedicChar + " --frames 2", dir).Status, 2);
  EXPECT_EQ(RunReportTool("character", dir).Status, 2);
  run = RunReportTool("character --game " + game + " characters/none.char", dir);
  EXPECT_EQ(run.Status, 1);
  const auto failed = nlohmann::ordered_json::parse(run.Out);
  EXPECT_FALSE(failed["loaded"].get<bool>());
  EXPECT_TRUE(failed["error"].is_string());
  EXPECT_TRUE(failed["parts"].empty());
}

}  // namespace
