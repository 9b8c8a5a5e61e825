// The program's own data beside the executable, else in the installed share/velkor.
#include "engine/ProgramData.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "../common/TempDir.h"

namespace fs = std::filesystem;

namespace {

TEST(ProgramData, BesideTheExecutableFirstThenTheInstalledFolder) {
  TTempDir dir;
  const fs::path bin = dir.Path / "usr" / "bin";
  const fs::path share = dir.Path / "usr" / "share" / "velkor";
  fs::create_directories(bin);
  // Nothing anywhere: the usual place beside the executable, for messages to name.
  EXPECT_EQ(DefaultGameFolder(bin.string()), (bin / "RTCW").string());
  fs::create_directories(share / "RTCW");
  fs::create_directories(share / "doc");
  dir.Write("usr/share/velkor/doc/index.html", {'x'});
  EXPECT_EQ(DefaultGameFolder(bin.string()), (share / "RTCW").string());
  EXPECT_EQ(ProgramDataPath(bin.string(), "doc/index.html"), (share / "doc" / "index.html").string());
  EXPECT_EQ(ProgramDataPath(bin.string(), "doc/missing.html"), (bin / "doc" / "missing.html").string());
  fs::create_directories(bin / "RTCW");
  EXPECT_EQ(DefaultGameFolder(bin.string()), (bin / "RTCW").string());
}

}  // namespace
