#include "files/GameFileIndex.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameFolderFixture.h"
#include "files/LooseWalk.h"
#include "files/Pk3Writer.h"

namespace {

std::string Text(const TGameFileRead& r) { return std::string(r.Bytes.begin(), r.Bytes.end()); }

TPk3WriteMember M(const std::string& name, const std::string& text, TPk3Method method = TPk3Method::Deflate) {
  return {name, Pk3Bytes(text), method, ""};
}

std::vector<std::string> Names(const std::vector<const TGameFileEntry*>& entries) {
  std::vector<std::string> out;
  for (const TGameFileEntry* e : entries) out.emplace_back(e->Name);
  return out;
}

using GameFileIndexTest = TGameFolderTest;

// One game path in every source: the loose file, then the archives from the last name back,
// and within one archive the first entry of its central directory.
TEST_F(GameFileIndexTest, PrecedenceAndCaseFolding) {
  Put("textures/Wall.tga", "loose");
  Put("pak0.pk3", WritePk3({M("textures/wall.tga", "pak0"), M("models/m.mdc", "pak0"), M("only/pak0.txt", "p0")}));
  Put("pak1.pk3", WritePk3({M("models/m.mdc", "pak1"), M("scripts/", "")}));
  // Upper-case extension, "\" separators and two spellings of one path in one archive.
  Put("z_over.PK3", WritePk3({M("MODELS\\M.MDC", "z_over first"), M("models/m.mdc", "z_over second")}));
  // Not archives: one below the top folder, one without the extension.
  Put("sub/deep.pk3", WritePk3({M("deep.txt", "deep")}));
  Put("pk3", WritePk3({M("bare.txt", "bare")}));

  const TGameFileIndex index(Game.string());
  EXPECT_TRUE(index.Errors().empty());
  EXPECT_EQ(index.Archives(), (std::vector<std::string>{"z_over.PK3", "pak1.pk3", "pak0.pk3"}));

  const TGameFileEntry* model = index.Find("Models/M.mdc");
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->Name, "MODELS/M.MDC");
  EXPECT_EQ(index.SourceName(*model), "z_over.PK3");
  EXPECT_EQ(Text(index.Read(*model)), "z_over first");
  EXPECT_EQ(Text(index.Read("textures\\WALL.TGA")), "loose");
  EXPECT_TRUE(index.Find("textures/wall.tga")->IsLoose());
  EXPECT_EQ(index.SourceName(*index.Find("textures/wall.tga")), "");
  EXPECT_EQ(Text(index.Read("ONLY\\pak0.TXT")), "p0");
  // A folder entry is no file; members of archives that are not opened are not there.
  EXPECT_EQ(index.Find("scripts"), nullptr);
  EXPECT_EQ(index.Find("deep.txt"), nullptr);
  EXPECT_EQ(index.Find("bare.txt"), nullptr);
  EXPECT_EQ(index.Read("no/such/file.tga").Status, TGameFileReadStatus::NotFound);

  // One entry per game path, sorted by lower-cased name; the archives themselves are none.
  EXPECT_EQ(Names(index.List()),
            (std::vector<std::string>{"MODELS/M.MDC", "only/pak0.txt", "pk3", "sub/deep.pk3", "textures/Wall.tga"}));
  EXPECT_EQ(index.Count(), 5u);
}

// Script discovery: direct children of a folder with one extension, loose and archived, one
// entry per game path, whatever the case of folder and extension.
TEST_F(GameFileIndexTest, ListsFolderByExtension) {
  Put("scripts/local.shader", "loose");
  Put("scripts/common.SHADER", "loose common");
  Put("scripts/notes.txt", "");
  Put("pak0.pk3", WritePk3({M("scripts/common.shader", "archived common"), M("Scripts/Archived.Shader", "a"),
                            M("scripts/sub/deeper.shader", "sub"), M("scriptsx/other.shader", "x"),
                            M("materials/m.mtr", "mtr"), M("shaders/s.shader", "s")}));
  const TGameFileIndex index(Game.string());
  const auto scripts = index.ListFolder("SCRIPTS/", ".shader");
  EXPECT_EQ(Names(scripts), (std::vector<std::string>{"Scripts/Archived.Shader", "scripts/common.SHADER", "scripts/local.shader"}));
  EXPECT_EQ(index.SourceName(*scripts[0]), "pak0.pk3");
  EXPECT_TRUE(scripts[1]->IsLoose());
  EXPECT_EQ(Names(index.ListFolder("materials", ".MTR")), std::vector<std::string>{"materials/m.mtr"});
  EXPECT_EQ(Names(index.ListFolder("shaders", ".shader")), std::vector<std::string>{"shaders/s.shader"});
  EXPECT_TRUE(index.ListFolder("../game/scripts", ".shader").empty());
}

// Names from files are game paths: nothing outside the game folder is found, however named,
// and archive members with such names are never keys.
TEST_F(GameFileIndexTest, NamesStayInsideTheGame) {
  std::filesystem::create_directories(Root / "outside");
  std::ofstream(Root / "outside" / "secret.tga") << "secret";
  Put("pak0.pk3", WritePk3({M("../outside/secret.tga", "member"), M("/abs.tga", "abs"), M("c:/drive.tga", "drive"),
                            M("ok/../../up.tga", "up"), M("inside.tga", "in")}));
  const TGameFileIndex index(Game.string());
  for (const std::string& name : std::vector<std::string>{"../outside/secret.tga", "..\\outside\\secret.tga", "ok/../../outside/secret.tga", (Root / "outside" / "secret.tga").string(),
           "\\abs.tga", "/abs.tga", "abs.tga", "C:/drive.tga", "c:drive.tga", "drive.tga", "up.tga", "inside.tga/",
           std::string("inside.tga\0x", 12)}) {
    EXPECT_EQ(index.Find(name), nullptr) << name;
    EXPECT_EQ(index.Read(name).Status, TGameFileReadStatus::NotFound) << name;
  }
  EXPECT_EQ(Names(index.List()), std::vector<std::string>{"inside.tga"});
  // Empty and "." components mean nothing, as on disk.
  EXPECT_EQ(Text(index.Read(".//inside.tga")), "in");
}

TEST(GamePath, SplitsAndRefuses) {
  TGamePath p;
  ASSERT_TRUE(SplitGamePath("Models\\Mapobjects//./Lamp.MDC", p));
  EXPECT_EQ(p.Spelled, "Models/Mapobjects/Lamp.MDC");
  EXPECT_EQ(p.Key, "models/mapobjects/lamp.mdc");
  ASSERT_TRUE(SplitGamePath("..a/b..", p));  // names that only start or end with dots
  EXPECT_EQ(p.Key, "..a/b..");
  ASSERT_TRUE(SplitGamePath("1:/x", p));  // no drive letter: a digit
  for (const std::string bad : {"", ".", "./", "a/..", "..", "a/../b", "/a", "\\a", "Z:a", "./z:/a", "a/", "a\\", "a/."})
    EXPECT_FALSE(SplitGamePath(bad, p)) << bad;
  // A lookup drops one leading separator first, as the game's file system does; the rest of the
  // rule holds for what is left.
  for (const std::string lead : {"/Models/x.tga", "\\Models\\x.tga", "/./Models//x.tga"}) {
    ASSERT_TRUE(SplitGamePath(DropLeadingSeparator(lead), p)) << lead;
    EXPECT_EQ(p.Spelled, "Models/x.tga") << lead;
  }
  for (const std::string bad : {"/", "\\", "//a", "\\\\host\\a", "/\\a", "/../a", "/C:/a", "/./c:/a", "/a/"})
    EXPECT_FALSE(SplitGamePath(DropLeadingSeparator(bad), p)) << bad;
}

// Names that differ in case only keep the rule of the lookup on disk: the exact spelling where
// a component has one, else the first in byte order.
TEST_F(GameFileIndexTest, LooseNamesDifferingInCaseOnly) {
  Put("ties/a.tga", "lower");
  Put("ties/A.tga", "upper");
  Put("Pics/x.tga", "Pics");
  Put("pics/X.tga", "pics");
  const TGameFileIndex index(Game.string());
  EXPECT_EQ(Text(index.Read("ties/a.tga")), "lower");
  EXPECT_EQ(Text(index.Read("ties/A.tga")), "upper");
  EXPECT_EQ(Text(index.Read("TIES/a.TGA")), "upper");
  EXPECT_EQ(Text(index.Read("pics/x.tga")), "pics");
  EXPECT_EQ(Text(index.Read("PICS/x.tga")), "Pics");
  EXPECT_EQ(Names(index.List()), (std::vector<std::string>{"Pics/x.tga", "ties/A.tga"}));
}

// The walk ends on link loops, skips what is no regular file and stops at its bounds.
TEST_F(GameFileIndexTest, WalkIsBounded) {
  Put("a/b/c/d.tga", "d");
  std::filesystem::create_symlink("..", Game / "a" / "b" / "up");
  std::filesystem::create_symlink("nowhere", Game / "dangling.tga");
  std::filesystem::create_symlink("a/b/c/d.tga", Game / "link.tga");
  ASSERT_EQ(::mkfifo((Game / "fifo.pk3").c_str(), 0600), 0);
  const TGameFileIndex index(Game.string());
  EXPECT_EQ(Names(index.List()), (std::vector<std::string>{"a/b/c/d.tga", "link.tga"}));
  EXPECT_TRUE(index.Errors().empty());
  EXPECT_EQ(Text(index.Read("link.tga")), "d");

  const TLooseWalk shallow = WalkGameFolder(Game.string(), 100, 2);
  EXPECT_TRUE(shallow.Files.size() == 1 && shallow.Files[0].Name == "link.tga");
  ASSERT_EQ(shallow.Errors.size(), 1u);
  EXPECT_NE(shallow.Errors[0].find("deeper than 2 levels"), std::string::npos);
  const TLooseWalk few = WalkGameFolder(Game.string(), 3, 64);
  ASSERT_EQ(few.Errors.size(), 1u);
  EXPECT_NE(few.Errors[0].find("more than 3 files and folders"), std::string::npos);
  EXPECT_TRUE(TGameFileIndex((Root / "missing").string()).Errors().empty());
}

// Links are followed only to places inside the game folder: an unpacked mod's links to "/" or
// to a folder beside the game name nothing, and the walk does not enter them.
TEST_F(GameFileIndexTest, LinksStayInsideTheGameFolder) {
  Put("textures/inner/wall.tga", "wall");
  const std::filesystem::path outside = Root / "outside";
  std::filesystem::create_directories(outside);
  ASSERT_TRUE(SaveBytes((outside / "secret.tga").string(), std::vector<std::uint8_t>{'s'}));
  std::filesystem::create_symlink("../../outside", Game / "textures" / "ext");
  std::filesystem::create_symlink("/", Game / "root");
  std::filesystem::create_symlink("../outside/secret.tga", Game / "secret.tga");
  std::filesystem::create_symlink("textures/inner", Game / "in");                      // relative, inside
  std::filesystem::create_symlink(Game / "textures" / "inner" / "wall.tga", Game / "w.tga");  // absolute, inside
  std::filesystem::create_symlink("textures/ext/secret.tga", Game / "chain.tga");      // inside, then out
  const TGameFileIndex index(Game.string());
  // "in" comes first in byte order and enters textures/inner, which is entered once.
  EXPECT_EQ(Names(index.List()), (std::vector<std::string>{"in/wall.tga", "w.tga"}));
  EXPECT_EQ(index.Errors(), (std::vector<std::string>{Game.string() + ": 4 links that lead outside the game folder are left out"}));
  for (const char* name : {"textures/ext/secret.tga", "secret.tga", "chain.tga", "root/etc/passwd"})
    EXPECT_EQ(index.Find(name), nullptr) << name;
  EXPECT_EQ(Text(index.Read("w.tga")), "wall");

  // The game folder reached through a link of its own is walked as itself.
  std::filesystem::create_symlink(Game, Root / "game-link");
  const TLooseWalk viaLink = WalkGameFolder((Root / "game-link").string());
  EXPECT_EQ(viaLink.Files.size(), 2u);
  EXPECT_EQ(viaLink.Errors.size(), 1u);
}

TEST_F(GameFileIndexTest, RefusesLooseFilesAboveTheBound) {
  Put("big.tga", "");
  std::filesystem::resize_file(Game / "big.tga", kMaxGameFileBytes + 1);  // sparse: nothing is written
  const TGameFileIndex index(Game.string());
  const TGameFileRead r = index.Read("big.tga");
  EXPECT_EQ(r.Status, TGameFileReadStatus::Failed);
  EXPECT_NE(r.Error.find("File too large"), std::string::npos) << r.Error;
}

// An index of files held in memory follows the same rules as one of a folder.
TEST(GameFileIndexMemory, SameRulesAsAFolder) {
  std::vector<TMemoryGameFile> loose{{"Scripts\\A.shader", Pk3Bytes("loose")}, {"../x.tga", Pk3Bytes("out")}};
  std::vector<TMemoryGameFile> archives{{"pak0.pk3", WritePk3({M("scripts/a.shader", "pak0"), M("b.tga", "pak0")})},
                                        {"pak1.pk3", WritePk3({M("B.TGA", "pak1")})},
                                        {"bad.pk3", Pk3Bytes("not a zip at all")}};
  const TGameFileIndex index(std::move(loose), std::move(archives));
  EXPECT_EQ(index.Archives(), (std::vector<std::string>{"pak1.pk3", "pak0.pk3"}));
  EXPECT_EQ(index.Errors(), std::vector<std::string>{"bad.pk3: not a zip archive"});
  EXPECT_EQ(Text(index.Read("scripts/a.shader")), "loose");
  EXPECT_EQ(Text(index.Read("b.tga")), "pak1");
  EXPECT_EQ(index.Count(), 2u);
}

}  // namespace
