// A fresh temporary game folder for one test, removed afterwards, and the member finder the
// hostile-archive cases patch archives our writer produced with.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../common/ArchiveFixtures.h"
#include "engine/FileData.h"

class TGameFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string templ = (std::filesystem::temp_directory_path() / "velkor-files-XXXXXX").string();
    ASSERT_NE(::mkdtemp(templ.data()), nullptr);
    Root = templ;
    Game = Root / "game";
    std::filesystem::create_directories(Game);
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(Root, ec);
  }

  // Writes bytes to the file at relative path under the game folder, making its folders.
  void Put(const std::string& path, const std::vector<std::uint8_t>& bytes) const {
    const std::filesystem::path p = Game / path;
    std::filesystem::create_directories(p.parent_path());
    ASSERT_TRUE(SaveBytes(p.string(), bytes)) << p;
  }
  void Put(const std::string& path, const std::string& text) const { Put(path, std::vector<std::uint8_t>(text.begin(), text.end())); }

  std::filesystem::path Root, Game;
};

// Finds the headers of the member called name; fails the test when they are not both there.
inline TMemberHeaders FindMember(const std::vector<std::uint8_t>& b, const std::string& name) {
  TMemberHeaders h;
  EXPECT_TRUE(FindMemberHeaders(b, name, h)) << "member " << name << " not found";
  return h;
}
