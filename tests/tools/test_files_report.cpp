// The report tool on a game folder with archives: `files` (the winner of every game path, its
// source and size, unreadable archives, --match) and a model named by its game path.
#include <gtest/gtest.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "../model/Fixtures.h"
#include "RunReportTool.h"
#include "engine/FileData.h"
#include "files/Pk3Writer.h"

namespace {

namespace fs = std::filesystem;

struct TListed {
  std::string Name, Source;
  std::uint64_t Size;
  bool operator==(const TListed&) const = default;
};

std::vector<TListed> Listed(const nlohmann::json& doc) {
  std::vector<TListed> files;
  for (const auto& f : doc["files"]) files.push_back({f["name"], f["source"], f["size"]});
  return files;
}

void Put(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  fs::create_directories(path.parent_path());
  ASSERT_TRUE(SaveBytes(path.string(), bytes));
}

class FilesReportTool : public ::testing::Test {
 protected:
  // A loose model that wins over an archived one; z_mod.pk3 over pak0.pk3, whatever the case of
  // the names; a member named with "\" and one whose name is not UTF-8; an archive that is none.
  void SetUp() override {
    Game = Dir.Path / "game";
    Put(Game / "Models" / "A.mdc", Loose);
    Put(Game / "pak0.pk3",
        WritePk3({{"models/a.mdc", Pk3Bytes("archived a"), TPk3Method::Deflate, ""},
                  {"models/b.mdc", Pk3Bytes("older b"), TPk3Method::Deflate, ""},
                  {"models/caf\xE9.mdc", Pk3Bytes("e"), TPk3Method::Store, ""},
                  {"scripts/x.shader", Pk3Bytes("x\n{\n}\n"), TPk3Method::Deflate, ""}}));
    Put(Game / "z_mod.pk3", WritePk3({{"models/B.MDC", Model, TPk3Method::Deflate, ""},
                                      {"models\\c.mdc", Pk3Bytes("c"), TPk3Method::Store, ""}}));
    Put(Game / "zz_bad.pk3", Pk3Bytes("this is no zip archive"));
  }
  TTempDir Dir;
  fs::path Game;
  const std::vector<std::uint8_t> Loose = Pk3Bytes("loose");
  const std::vector<std::uint8_t> Model = WriteMDC(SimpleModel(2, {FanSurface("s", 4, 2)}));
};

TEST_F(FilesReportTool, ListsTheWinnerOfEveryGamePathWithItsSource) {
  const TRun run = RunReportTool("files --game " + Game.string(), Dir);
  EXPECT_EQ(run.Status, 1) << run.Err;  // zz_bad.pk3 could not be read; the rest is listed
  EXPECT_NE(run.Out.find("\"models/caf\\u00e9.mdc\""), std::string::npos);  // the byte as Latin-1
  const auto doc = nlohmann::json::parse(run.Out);
  EXPECT_EQ(doc["game"], Game.string());
  EXPECT_EQ(doc["archives"], nlohmann::json({"z_mod.pk3", "pak0.pk3"}));
  const std::vector<TListed> expected{{"Models/A.mdc", "", Loose.size()},
                                      {"models/B.MDC", "z_mod.pk3", Model.size()},
                                      {"models/c.mdc", "z_mod.pk3", 1},
                                      {"models/caf\xC3\xA9.mdc", "pak0.pk3", 1},
                                      {"scripts/x.shader", "pak0.pk3", 6}};
  EXPECT_EQ(Listed(doc), expected);
  EXPECT_EQ(doc["errors"], nlohmann::json({"zz_bad.pk3: not a zip archive"}));
}

TEST_F(FilesReportTool, MatchTakesAGlobOnTheNameInAnyCase) {
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases{
      {"'MODELS/*.MDC'", {"Models/A.mdc", "models/B.MDC", "models/c.mdc", "models/caf\xC3\xA9.mdc"}},
      {"'*/[ab].mdc'", {"Models/A.mdc", "models/B.MDC"}},
      {"'models\\c.?dc'", {"models/c.mdc"}},
      {"'*.shader'", {"scripts/x.shader"}},
      {"nothing", {}},
  };
  for (const auto& [glob, names] : cases) {
    const TRun run = RunReportTool("files --match " + glob + " --game " + Game.string(), Dir);
    std::vector<std::string> listed;
    for (const TListed& f : Listed(nlohmann::json::parse(run.Out))) listed.push_back(f.Name);
    EXPECT_EQ(listed, names) << glob;
  }
}

TEST_F(FilesReportTool, AFolderWithoutFaultsAndUsage) {
  fs::remove(Game / "zz_bad.pk3");
  const TRun run = RunReportTool("files --game " + Game.string(), Dir);
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(nlohmann::json::parse(run.Out)["errors"], nlohmann::json::array());
  EXPECT_EQ(RunReportTool("files", Dir).Status, 2);
  EXPECT_EQ(RunReportTool("files --game " + (Dir.Path / "none").string(), Dir).Status, 2);
  EXPECT_EQ(RunReportTool("files --game " + Game.string() + " --match", Dir).Status, 2);
  EXPECT_EQ(RunReportTool("files --game " + Game.string() + " extra", Dir).Status, 2);
}

// A name that is no file on disk is a game path: the winner, from the last archive.
TEST_F(FilesReportTool, AModelByItsGamePath) {
  TRun run = RunReportTool("model --game " + Game.string() + " 'MODELS\\b.mdc'", Dir);
  ASSERT_EQ(run.Status, 0) << run.Err;
  const auto doc = nlohmann::json::parse(run.Out);
  EXPECT_EQ(doc["header"]["numFrames"], 2);
  EXPECT_EQ(doc["file"], "MODELS\\b.mdc");
  run = RunReportTool("model --game " + Game.string() + " models/none.mdc", Dir);
  EXPECT_EQ(run.Status, 1);
  EXPECT_FALSE(nlohmann::json::parse(run.Out)["loaded"].get<bool>());
  EXPECT_EQ(RunReportTool("model --game", Dir).Status, 2);
}

}  // namespace
