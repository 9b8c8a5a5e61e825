// Hostile archives beside a good one: an archive that cannot be opened is left out with one
// message naming it, a member that cannot be read fails with a message and counts as missing,
// and everything else of the game still loads.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GameFolderFixture.h"
#include "files/GameFileIndex.h"
#include "files/Pk3Archive.h"
#include "files/Pk3Writer.h"

namespace {

using TBytes = std::vector<std::uint8_t>;

const char* const kModelText = "the model's bytes, stored as they are";

// zz_mod.pk3 before its patch: the member under test, stored, and a sound one.
TBytes ModArchive(const std::string& password = "") {
  return WritePk3({{"models/m.mdc", Pk3Bytes(kModelText), TPk3Method::Store, password},
                   {"zz/ok.txt", Pk3Bytes("ok"), TPk3Method::Deflate, ""}});
}

// Sets the uncompressed size of models/m.mdc in both of its headers.
TBytes WithDeclaredSize(std::uint32_t size) {
  TBytes b = ModArchive();
  const TMemberHeaders h = FindMember(b, "models/m.mdc");
  WriteLE(b, h.Local + 22, 4, size);
  WriteLE(b, h.Central + 24, 4, size);
  return b;
}

struct THostileCase {
  const char* Label;
  std::function<TBytes()> Make;
  const char* OpenError;   // the archive's start-up message, "" when it opens
  const char* ReadReason;  // for an archive that opens: what reading models/m.mdc reports
};

const THostileCase kCases[] = {
    {"not a zip", [] { return Pk3Bytes("PK but no more than a text file\n"); }, "zz_mod.pk3: not a zip archive", ""},
    {"empty file", [] { return TBytes(); }, "zz_mod.pk3: empty file", ""},
    {"truncated in the central directory",
     [] {
       TBytes b = ModArchive();
       b.resize(FindMember(b, "zz/ok.txt").Central + 20);
       return b;
     },
     "zz_mod.pk3: not a zip archive", ""},
    {"entry count larger than the central directory",
     [] {
       TBytes b = ModArchive();
       const std::size_t eocd = b.size() - 22;
       WriteLE(b, eocd + 8, 2, 3);
       WriteLE(b, eocd + 10, 2, 3);
       return b;
     },
     "zz_mod.pk3: inconsistent archive", ""},
    // More end records than a sound archive holds mark a forged one (libzip read the whole
    // directory again for each: thousands of them took minutes).
    {"thousands of end records",
     [] {
       TBytes b = ModArchive();
       const TBytes end(b.end() - 22, b.end());
       for (int i = 0; i < 2900; ++i) b.insert(b.end(), end.begin(), end.end());
       return b;
     },
     "zz_mod.pk3: inconsistent archive (more than 2 end records)", ""},
    {"bad CRC",
     [] {
       TBytes b = ModArchive();
       b[FindMember(b, "models/m.mdc").Data + 4] ^= 0x20;
       return b;
     },
     "", "CRC error"},
    {"encrypted member", [] { return ModArchive("password"); }, "", "encrypted"},
    {"unknown compression method",
     [] {
       TBytes b = ModArchive();
       const TMemberHeaders h = FindMember(b, "models/m.mdc");
       WriteLE(b, h.Local + 8, 2, 77);
       WriteLE(b, h.Central + 10, 2, 77);
       return b;
     },
     "", "unsupported compression method 77"},
    {"declares more than 256 MiB", [] { return WithDeclaredSize(0x10000001); }, "",
     "declares 268435457 bytes, more than the 256 MiB"},
    {"more bytes than it declares", [] { return WithDeclaredSize(5); }, "", "more data than the 5 bytes it declares"},
    // The block made for the declared bytes does not let inflating stop there unnoticed.
    {"deflated data longer than it declares",
     [] {
       TBytes b = WritePk3({{"models/m.mdc", Pk3Bytes(std::string(20000, 'm') + kModelText), TPk3Method::Deflate, ""},
                            {"zz/ok.txt", Pk3Bytes("ok"), TPk3Method::Deflate, ""}});
       const TMemberHeaders h = FindMember(b, "models/m.mdc");
       WriteLE(b, h.Local + 22, 4, 5);
       WriteLE(b, h.Central + 24, 4, 5);
       return b;
     },
     "", "more data than the 5 bytes it declares"},
    {"local header beyond the archive",
     [] {
       TBytes b = ModArchive();
       WriteLE(b, FindMember(b, "models/m.mdc").Central + 42, 4, 0x7FFFFFF0u);
       return b;
     },
     "", "no local header"},
    {"stored data shorter than it declares",
     [] {
       TBytes b = ModArchive();
       WriteLE(b, FindMember(b, "models/m.mdc").Central + 20, 4, 5);
       return b;
     },
     "", "data ends after 5 of"},
    {"deflated data cut short",
     [] {
       TBytes b = WritePk3({{"models/m.mdc", Pk3Bytes(std::string(20000, 'm') + kModelText), TPk3Method::Deflate, ""},
                            {"zz/ok.txt", Pk3Bytes("ok"), TPk3Method::Deflate, ""}});
       WriteLE(b, FindMember(b, "models/m.mdc").Central + 20, 4, 3);
       return b;
     },
     "", "data ends after"},
    {"ZIP64 locator pointing nowhere",
     [] {
       TBytes b = ModArchive();
       TBytes locator(20, 0);
       WriteLE(locator, 0, 4, 0x07064b50);
       WriteLE(locator, 8, 4, 0xFFFFFF00u);
       WriteLE(locator, 16, 4, 1);
       b.insert(b.end() - 22, locator.begin(), locator.end());
       return b;
     },
     "zz_mod.pk3: inconsistent archive", ""},
};

class HostileArchiveTest : public TGameFolderTest, public ::testing::WithParamInterface<THostileCase> {};

TEST_P(HostileArchiveTest, TheRestLoads) {
  const THostileCase& c = GetParam();
  Put("pak0.pk3", WritePk3({{"scripts/good.shader", Pk3Bytes("good"), TPk3Method::Deflate, ""}}));
  Put("zz_mod.pk3", c.Make());
  const TGameFileIndex index(Game.string());

  const TGameFileRead good = index.Read("scripts/good.shader");
  EXPECT_TRUE(good.Ok());
  EXPECT_EQ(std::string(good.Bytes.begin(), good.Bytes.end()), "good");
  if (*c.OpenError) {
    EXPECT_EQ(index.Errors(), std::vector<std::string>{c.OpenError});
    EXPECT_EQ(index.Archives(), std::vector<std::string>{"pak0.pk3"});
    EXPECT_EQ(index.Find("models/m.mdc"), nullptr);
    return;
  }
  EXPECT_TRUE(index.Errors().empty()) << index.Errors().front();
  const TGameFileRead r = index.Read("models/m.mdc");
  EXPECT_EQ(r.Status, TGameFileReadStatus::Failed);
  EXPECT_TRUE(r.Bytes.empty());
  const std::string prefix = "cannot read models/m.mdc from zz_mod.pk3: ";
  EXPECT_EQ(r.Error.substr(0, prefix.size()), prefix) << r.Error;
  EXPECT_NE(r.Error.find(c.ReadReason), std::string::npos) << r.Error;
  EXPECT_TRUE(index.Read("zz/ok.txt").Ok());
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileArchiveTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<THostileCase>& info) {
                           std::string name;
                           for (const char* p = info.param.Label; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           return name;
                         });

// Empty files are real members of real archives: stored or deflated, they read as no bytes.
TEST_F(TGameFolderTest, EmptyMembersReadAsEmpty) {
  Put("pak0.pk3", WritePk3({{"scripts/stored.shader", {}, TPk3Method::Store, ""},
                            {"scripts/deflated.shader", {}, TPk3Method::Deflate, ""}}));
  const TGameFileIndex index(Game.string());
  for (const char* name : {"scripts/stored.shader", "scripts/deflated.shader"}) {
    const TGameFileRead r = index.Read(name);
    EXPECT_TRUE(r.Ok()) << name << ": " << r.Error;
    EXPECT_TRUE(r.Bytes.empty()) << name;
  }
}

// The member count of ZIP64 archives, far above what the 16-bit count of a plain zip holds.
TEST_F(TGameFolderTest, SeventyThousandMembers) {
  std::vector<TPk3WriteMember> members;
  for (int i = 0; i < 70000; ++i)
    members.push_back({"textures/many/t" + std::to_string(i) + ".tga", Pk3Bytes(std::to_string(i)), TPk3Method::Store, ""});
  Put("pak0.pk3", WritePk3(members));
  const TGameFileIndex index(Game.string());
  EXPECT_TRUE(index.Errors().empty());
  EXPECT_EQ(index.Count(), 70000u);
  const TGameFileRead last = index.Read("TEXTURES/MANY/T69999.TGA");
  ASSERT_TRUE(last.Ok());
  EXPECT_EQ(std::string(last.Bytes.begin(), last.Bytes.end()), "69999");
}

// 60 000 names that all fall in one bucket of libzip's name hash (which compared each with
// every earlier one while opening: seconds at every start): opening reads the end records and
// the directory once, and the index holds every name.
TEST_F(TGameFolderTest, NamesCollidingInLibzipsHashCostOneReadOfTheDirectory) {
  constexpr std::uint32_t kNames = 60000;
  for (const std::uint32_t i : {0u, 1u, 12345u, kNames - 1}) {
    std::uint32_t h = 5381;  // libzip's hash of a name
    for (const char c : HashFloodName(i, true)) h = h * 33 + static_cast<std::uint8_t>(c);
    EXPECT_EQ(h, 0xb52da5b5u) << "the fixture's names must collide: " << HashFloodName(i, true);
  }
  const TBytes bytes = WriteHashFloodPk3(kNames, true);
  ASSERT_FALSE(bytes.empty());
  Put("pak0.pk3", bytes);
  std::string reason;
  const std::unique_ptr<TPk3Archive> archive = TPk3Archive::OpenFile((Game / "pak0.pk3").string(), reason);
  ASSERT_TRUE(archive) << reason;
  EXPECT_EQ(archive->MemberCount(), kNames);
  const std::uint64_t directoryBytes = ReadLE(bytes, bytes.size() - 22 + 12, 4);
  // The tail that holds the end record, the place of a ZIP64 locator and the directory, once.
  EXPECT_LE(archive->BytesRead(), 65535 + 22 + 20 + directoryBytes);

  const TGameFileIndex index(Game.string());
  EXPECT_TRUE(index.Errors().empty());
  EXPECT_EQ(index.Count(), kNames);
  const TGameFileRead last = index.Read(HashFloodName(kNames - 1, true));
  ASSERT_TRUE(last.Ok()) << last.Error;
  EXPECT_EQ(std::string(last.Bytes.begin(), last.Bytes.end()), std::to_string(kNames - 1));
}

// Links in the game folder to one archive (as an unpacked mod may hold hundreds of): the archive
// is opened, and its directory held, once, under the name that comes first in search order.
TEST_F(TGameFolderTest, LinksToOneArchiveAreIndexedOnce) {
  const auto directoryOf = [](const TBytes& archive) { return ReadLE(archive, archive.size() - 22 + 12, 4); };
  const TBytes flood = WriteHashFloodPk3(200, false);
  const TBytes own = WritePk3({{"own.txt", Pk3Bytes("mine"), TPk3Method::Store, ""}});
  Put("pak0.pk3", flood);
  Put("z_own.pk3", own);
  for (const char* name : {"z_a.pk3", "z_b.pk3", "z_c.pk3"}) std::filesystem::create_symlink("pak0.pk3", Game / name);
  std::filesystem::create_hard_link(Game / "pak0.pk3", Game / "z_d.pk3");

  const TGameFileIndex index(Game.string());
  EXPECT_EQ(index.Archives(), (std::vector<std::string>{"z_own.pk3", "z_d.pk3"}));
  EXPECT_EQ(index.Count(), 201u);
  EXPECT_EQ(index.DirectoryBytes(), directoryOf(flood) + directoryOf(own));
  ASSERT_EQ(index.Errors().size(), 1u);
  EXPECT_EQ(index.Errors()[0], Game.string() + ": 4 names that lead to an archive indexed under another name are left out");
}

// The directories of all archives together stay within one cap: past it the archives that come
// first in search order (a mod's) are left out, the game's own kept.
TEST(GameFileIndexCaps, TheArchivesDirectoriesTogetherStayWithinTheCap) {
  std::vector<TMemoryGameFile> archives;
  for (const char* name : {"pak0.pk3", "pak1.pk3", "z_mod.pk3"})
    archives.push_back({name, WritePk3({{std::string(name) + "/a.txt", Pk3Bytes("a"), TPk3Method::Store, ""},
                                        {std::string(name) + "/b.txt", Pk3Bytes("b"), TPk3Method::Store, ""}})});
  TPk3DirectoryLimit together;
  together.Members = 5;
  const TGameFileIndex index({}, std::move(archives), together);
  EXPECT_EQ(index.Archives(), (std::vector<std::string>{"pak1.pk3", "pak0.pk3"}));
  EXPECT_EQ(index.Count(), 4u);
  ASSERT_EQ(index.Errors().size(), 1u);
  EXPECT_EQ(index.Errors()[0], "z_mod.pk3: more than 1000000 members with the archives before it (the game's archives may "
                               "list 1000000 members in 128 MiB of directory together)");
}

}  // namespace
