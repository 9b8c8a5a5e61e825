// A fresh temporary game folder for one test, removed afterwards, and the byte patches the
// hostile-archive cases make to archives our writer produced.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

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

// Where one member's fields lie in a zip written by our writer: the local header and the
// central directory record, found by their signatures and the member's name.
struct TMemberHeaders {
  std::size_t Local = 0;    // offset of "PK\3\4"
  std::size_t Central = 0;  // offset of "PK\1\2"
  std::size_t Data = 0;     // first byte of the member's stored data
};

inline std::uint32_t ReadLE(const std::vector<std::uint8_t>& b, std::size_t at, int n) {
  std::uint32_t v = 0;
  for (int i = n - 1; i >= 0; --i) v = (v << 8) | b[at + static_cast<std::size_t>(i)];
  return v;
}

inline void WriteLE(std::vector<std::uint8_t>& b, std::size_t at, int n, std::uint32_t v) {
  for (int i = 0; i < n; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Finds the headers of the member called name; fails the test when they are not both there.
inline TMemberHeaders FindMember(const std::vector<std::uint8_t>& b, const std::string& name) {
  TMemberHeaders h;
  bool local = false, central = false;
  for (std::size_t i = 0; i + 46 <= b.size(); ++i) {
    if (b[i] != 'P' || b[i + 1] != 'K') continue;
    if (b[i + 2] == 3 && b[i + 3] == 4) {
      const std::size_t len = ReadLE(b, i + 26, 2), extra = ReadLE(b, i + 28, 2);
      if (i + 30 + len <= b.size() && std::string(b.begin() + i + 30, b.begin() + i + 30 + len) == name) {
        h.Local = i;
        h.Data = i + 30 + len + extra;
        local = true;
      }
    } else if (b[i + 2] == 1 && b[i + 3] == 2) {
      const std::size_t len = ReadLE(b, i + 28, 2);
      if (i + 46 + len <= b.size() && std::string(b.begin() + i + 46, b.begin() + i + 46 + len) == name) {
        h.Central = i;
        central = true;
      }
    }
  }
  EXPECT_TRUE(local && central) << "member " << name << " not found";
  return h;
}
