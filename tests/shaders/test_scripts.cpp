// Finding and cutting scripts, as the manager does it at start-up.
#include <gtest/gtest.h>

#include <unistd.h>

#include "../common/ArchiveFixtures.h"
#include "ScriptFixtures.h"
#include "shaders/ShaderText.h"

namespace {

// Cuts one script written to RTCW/scripts/test.shader and returns the manager.
TShaderManager Cut(const TGameFolder& game, const std::string& text) {
  // The script must be on disk before the manager is made, because the scan runs while it is made.
  game.Write("RTCW/scripts/test.shader", text);
  return game.Manager();
}

TEST(ScriptCutting, NameAndBraceOnOneLineOrTwo) {
  TGameFolder game;
  const TShaderManager m = Cut(game,
                               "textures/base/wall {\n  qer_editorimage a.tga\n  {\n    map a.tga\n  }\n}\n"
                               "models/x\n{\n\tcull none // two sided\n}\n\n");
  ASSERT_EQ(m.SourceCount(), 2);
  EXPECT_EQ(m.Sources[0].Name, "textures\\base\\wall");
  // The outer braces are not part of the body. Lines are stripped and joined by CR, with none
  // before the first text line or after the last.
  EXPECT_EQ(m.Sources[0].Body, "qer_editorimage a.tga\r{\rmap a.tga\r}");
  EXPECT_EQ(m.Sources[0].FileName, "test");
  EXPECT_EQ(m.Sources[1].Name, "models\\x");
  EXPECT_EQ(m.Sources[1].Body, "cull none");
}

TEST(ScriptCutting, NestedBraceFirstInTheBodyStillFollowsACr) {
  TGameFolder game;
  const TShaderManager m = Cut(game, "a\n{\n{\nmap x\n}\n}\nb\n{\n}\n");
  ASSERT_GE(m.SourceCount(), 1);
  // A nested brace brings its own CR even when nothing stands before it, so this body starts with
  // CR, unlike one that starts with a text line.
  EXPECT_EQ(m.Sources[0].Body, "\r{\rmap x\r}");
}

TEST(ScriptCutting, QuirksOfTheCutting) {
  TGameFolder game;
  // Text after an outer opening brace is lost; "table " lines vanish in any case; lines before
  // the first block are ignored; a one-line stage keeps the block open into the next block.
  const TShaderManager m = Cut(game,
                               "stray line\nTaBlE sin { 0 1 }\nfirst\n{ cull none\nsort 5\n}\n"
                               "second\n{\n{ map x }\n}\nthird\n{\nsort 6\n}\nlast\n{\n}\n}\n");
  ASSERT_GE(m.SourceCount(), 2);
  EXPECT_EQ(m.Sources[0].Name, "first");
  EXPECT_EQ(m.Sources[0].Body, "sort 5");
  EXPECT_EQ(m.Sources[1].Name, "second");
  // "third" is taken as body text, and the pending body lands in "second" when depth is 0.
  EXPECT_EQ(m.FindShaderSource("third"), -1);
  // "{ map x }" raises the depth to 2 and its closing brace on the same line is not counted. The
  // next "}" therefore only returns to 1, "third" and "last" each go up to 2 and back to 1 as body
  // text, and the extra "}" at the end finally reaches 0 and stores the body.
  EXPECT_EQ(m.Sources[1].Body, "\r{ map x }\r}\rthird\r{\rsort 6\r}\rlast\r{\r}");
}

TEST(ScriptCutting, LastLineIsNeverTheLineAfterAName) {
  TGameFolder game;
  const TShaderManager m = Cut(game, "a\n{\n}\nb\n{");
  // The brace under "b" is the final line, so it is not taken as the opening of a block and "b"
  // gives no source.
  ASSERT_EQ(m.SourceCount(), 1);
  EXPECT_EQ(m.Sources[0].Name, "a");
}

TEST(ScriptCutting, UnclosedBlockKeepsAnEmptyBody) {
  TGameFolder game;
  const TShaderManager m = Cut(game, "open\n{\nmap x\n{\nsort 3\n");
  ASSERT_EQ(m.SourceCount(), 1);
  // The source is added when its block opens, but the body is stored only when the depth returns
  // to 0. Two braces open here and none closes, so both text lines are dropped.
  EXPECT_EQ(m.Sources[0].Body, "");
}

TEST(ScriptCutting, HostileTextNeverCrashesOrHangs) {
  // The string with NUL bytes needs its explicit length of 12, since without it the constructor
  // would stop at the leading NUL and give an empty text. The 10 MiB name stays below the 32 MB
  // bound on script text, so it too must give no message.
  const std::string cases[] = {
      std::string("{"),
      std::string(10 * 1024 * 1024, 'x') + " {\n}\n",
      std::string("a\r{\r}\rb\r{\rsort 1\r}\r"),
      std::string("\0\xff\x80{}}}{{\n\0\0", 12),
      std::string("}}}}\na\n{\n}\n"),
  };
  for (const std::string& text : cases) {
    TGameFolder game;
    const TShaderManager m = Cut(game, text);
    EXPECT_TRUE(m.ScriptReadErrors.empty());
  }
  TGameFolder game;
  // CR alone ends a line, so this text gives two blocks. The temporary manager lives until the end
  // of the statement, long enough to read the body from it.
  EXPECT_EQ(Cut(game, "a\r{\r}\rb\r{\rsort 1\r}\r").Sources[1].Body, "sort 1");
}

TEST(ScriptCutting, FindShaderSourceTakesTheFirstBlockOfAName) {
  TGameFolder game;
  const TShaderManager m = Cut(game, "models/players/hud/head\n{\nsort 1\n}\nMODELS/Players/HUD/head\n{\nsort 2\n}\n");
  // The lookup ignores case, slash direction and the extension, so both blocks match this name and
  // the lower index is returned.
  EXPECT_EQ(m.FindShaderSource("Models/Players/Hud/Head.tga"), 0);
  EXPECT_EQ(m.FindShaderSource("models/other"), -1);
}

TEST(ScriptScan, FoldersAndPatternsIgnoreCaseAndEarlierFilesWin) {
  TGameFolder game;
  game.Write("RTCW/Scripts/b.SHADER", "fromscripts\n{\n}\n");
  game.Write("RTCW/SHADERS/b.shader", "hidden\n{\n}\n");
  game.Write("RTCW/shaders/a.shader", "fromshaders\n{\n}\n");
  game.Write("RTCW/Materials/m.MTR", "table sintable { 0 1 }\nfrommaterials\n{\n}\n");
  game.Write("RTCW/Scripts/notes.txt", "ignored\n{\n}\n");
  game.Write("scripts/b.shader", "programcopy\n{\n}\n");
  game.Write("scripts/own.shader", "fromprogram\n{\n}\n");
  const TShaderManager m = game.Manager();
  std::vector<std::string> names;
  for (const TShaderSrc& s : m.Sources) names.push_back(s.Name);
  // The order is scripts, shaders, materials, then the folders beside RTCW. A file name is taken
  // once across all of them, in any case: Scripts/b.SHADER shuts out both SHADERS/b.shader and the
  // b.shader outside RTCW. The table line starts no block, so m.MTR gives only "frommaterials".
  EXPECT_EQ(names, (std::vector<std::string>{"fromscripts", "fromshaders", "frommaterials", "fromprogram"}));
  ASSERT_EQ(m.ScriptFiles.size(), 4u);
  // The path keeps the spelling found on disk, though names are compared without case.
  EXPECT_EQ(std::filesystem::path(m.ScriptFiles[0]).filename(), "b.SHADER");
  EXPECT_TRUE(m.ScriptReadErrors.empty());
}

TEST(ScriptScan, EntriesComeInUpperCaseOrder) {
  TGameFolder game;
  for (const char* n : {"_z.shader", "Zeta.shader", "alpha.shader", "Beta.shader"})
    game.Write(std::string("RTCW/scripts/") + n, std::string(n) + "\n{\n}\n");
  const TShaderManager m = game.Manager();
  std::vector<std::string> files;
  for (const std::string& f : m.ScriptFiles) files.push_back(std::filesystem::path(f).filename().string());
  // The underscore tells upper-case order from lower-case order: it comes after "Z" but before
  // "a", so comparing lower-cased names would put _z.shader first.
  EXPECT_EQ(files, (std::vector<std::string>{"alpha.shader", "Beta.shader", "Zeta.shader", "_z.shader"}));
}

TEST(ScriptScan, ArchivedScriptsJoinTheLooseOnesByGamePath) {
  TGameFolder game;
  game.Write("RTCW/scripts/a.shader", "loose_a\n{\n}\n");
  game.Write("RTCW/scripts/_z.shader", "loose_z\n{\n}\n");
  game.Write("RTCW/pak0.pk3", WritePk3({StoredMember("scripts/a.shader", "replaced_by_loose\n{\n}\n"),
                                        StoredMember("Scripts/Alpha.shader", "pak0_alpha\n{\n}\n"),
                                        StoredMember("scripts/B.SHADER", "replaced_by_pak1\n{\n}\n"),
                                        StoredMember("scripts/sub/deeper.shader", "not_listed\n{\n}\n"),
                                        StoredMember("shaders/c.shader", "pak0_c\n{\n}\n"),
                                        StoredMember("materials/m.mtr", "pak0_m\n{\n}\n")}));
  game.Write("RTCW/PAK1.pk3", WritePk3({StoredMember("scripts/b.shader", "pak1_b\n{\n}\n"),
                                        StoredMember("shaders/A.shader", "bare_name_taken\n{\n}\n")}));
  const TShaderManager m = game.Manager();
  std::vector<std::string> names;
  for (const TShaderSrc& s : m.Sources) names.push_back(s.Name);
  // Each folder in the disk scan's order (upper-cased names), loose and archived together.
  EXPECT_EQ(names, (std::vector<std::string>{"loose_a", "pak0_alpha", "pak1_b", "loose_z", "pak0_c", "pak0_m"}));
  const std::string g = (game.Root / "RTCW").string() + "/";
  EXPECT_EQ(m.ScriptFiles[0], g + "scripts/a.shader");
  // An archived script is listed as the archive's path followed by the member's path. Each script
  // here holds one block, so the indexes of ScriptFiles and Sources agree.
  EXPECT_EQ(m.ScriptFiles[2], g + "PAK1.pk3/scripts/b.shader");
  EXPECT_EQ(m.Sources[2].FileName, "b");
  EXPECT_TRUE(m.ScriptReadErrors.empty());
}

TEST(ScriptScan, UnreadableScriptIsReportedAndTheOthersAreRead) {
  TGameFolder game;
  game.Write("RTCW/scripts/a.shader", "first\n{\n}\n");
  const auto locked = game.Write("RTCW/scripts/b.shader", "locked\n{\n}\n");
  game.Write("RTCW/scripts/c.shader", "third\n{\n}\n");
  const std::vector<std::uint8_t> broken = Pk3Bytes("broken_member_of_the_archive\n{\n}\n");
  // The member is stored, not deflated, so the bytes passed to the corrupting helper are the ones
  // that stand in the archive.
  std::vector<std::uint8_t> archive = WritePk3({StoredMember("scripts/d.shader", broken)});
  ASSERT_TRUE(CorruptStoredMember(archive, broken));
  game.Write("RTCW/pak0.pk3", archive);
  // The permissions have to go before the manager is made, or the scan would still read the file.
  std::filesystem::permissions(locked, std::filesystem::perms::none);
  const TShaderManager m = game.Manager();
  // Root reads any file, so only the archive member is sure to fail there.
  const bool root = ::geteuid() == 0;
  ASSERT_EQ(m.ScriptReadErrors.size(), root ? 1u : 2u);
  // rfind from position 0 tests only the start of the message, leaving the reason after the colon
  // open. The archived d.shader sorts after b.shader, so its error is the last one whether or not
  // the locked file failed.
  EXPECT_EQ(m.ScriptReadErrors.back().rfind("cannot read scripts/d.shader from pak0.pk3: ", 0), 0u)
      << m.ScriptReadErrors.back();
  // c.shader comes after the locked file, so finding its block shows that the scan went on past
  // the failure.
  EXPECT_GE(m.FindShaderSource("third"), 0);
}

}  // namespace
