// Skins without OpenGL: the text of a skin file as the game's own files write it, hostile
// ones, the surfaces a skin reaches, and the order in which a model's skins are offered.
#include <gtest/gtest.h>

#include <filesystem>

#include "../common/ArchiveFixtures.h"
#include "../files/GameFolderFixture.h"
#include "../model/Fixtures.h"
#include "assembly/ModelFile.h"
#include "files/GameFileIndex.h"
#include "files/GameFileLookup.h"
#include "formats/SkinFiles.h"
#include "model/ModelSkin.h"

namespace {

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// Keeps the order of the list, so comparing the result checks the order of the skins as well as
// which were found.
std::vector<std::string> Names(const std::vector<TSkinFile>& skins) {
  std::vector<std::string> names;
  for (const TSkinFile& s : skins) names.push_back(s.Name);
  return names;
}

TEST(Skin, LinesAsTheGameWritesThem) {
  struct TCase {
    const char* Line;
    const char* Surface;  // nullptr: the line gives no entry
    const char* Shader;
    bool Skipped;         // counted as a line that is no "surface,shader" line
  };
  // Blanks are trimmed around both fields and inside the quotes, and a double slash within quotes
  // belongs to the path, while one after them starts a comment. Lines for tags and md3_ parts are
  // well formed but name no surface, so they give no entry and are not counted as skipped. In the
  // last case, cutting the comment leaves an empty shader, which is counted.
  const TCase cases[] = {
      {"b3_sleeve,\t\"models/weapons2/arms/arm_allied.tga\"", "b3_sleeve", "models/weapons2/arms/arm_allied.tga", false},
      {"  body ,  models/players/body_red  ", "body", "models/players/body_red", false},
      {"\"head\",\"models/h.tga\"\r", "head", "models/h.tga", false},
      {"hand,\" models/hand.tga \"", "hand", "models/hand.tga", false},
      {"lamp,\"models/a//b.tga\" // a trailing comment", "lamp", "models/a//b.tga", false},
      {"", nullptr, nullptr, false},
      {" \t\r", nullptr, nullptr, false},
      {"// a comment, with a comma", nullptr, nullptr, false},
      {"   // an indented comment", nullptr, nullptr, false},
      {"tag_weapon,models/weapons2/mp40/mp40.md3", nullptr, nullptr, false},
      {"TAG_HEAD,", nullptr, nullptr, false},
      {"md3_hat,\"models/players/hat.md3\"", nullptr, nullptr, false},
      {"no comma here", nullptr, nullptr, true},
      {",models/x", nullptr, nullptr, true},
      {"body,", nullptr, nullptr, true},
      {"body,\"\"", nullptr, nullptr, true},
      {"body,\"models/x", nullptr, nullptr, true},
      {"body,a,b", nullptr, nullptr, true},
      {"bo\"dy,models/x", nullptr, nullptr, true},
      {"body,// all comment", nullptr, nullptr, true},
  };
  for (const TCase& c : cases) {
    TModelSkin skin;
    std::string error;
    // A malformed line does not fail the parse. It only raises SkippedLines, so the call has to
    // succeed for every row of the table.
    ASSERT_TRUE(ParseSkin(c.Line, skin, &error)) << c.Line << ": " << error;
    EXPECT_EQ(skin.SkippedLines, c.Skipped ? 1u : 0u) << c.Line;
    if (c.Surface == nullptr) {
      EXPECT_TRUE(skin.Entries.empty()) << c.Line;
      continue;
    }
    ASSERT_EQ(skin.Entries.size(), 1u) << c.Line;
    EXPECT_EQ(skin.Entries[0].Surface, c.Surface) << c.Line;
    EXPECT_EQ(skin.Entries[0].Shader, c.Shader) << c.Line;
  }
}

TEST(Skin, SurfacesMatchIgnoringCaseAndTheFirstLineWins) {
  TModelSkin skin;
  // The last piece is given its length of 6 because it holds a zero byte, at which a plain C
  // string would end. Names of 64 characters are accepted and of 65 refused, for the surface and
  // the shader alike.
  ASSERT_TRUE(ParseSkin("Body,first\nBODY,second\n\nh_head,head\r\nbad\n" + std::string(64, 'n') + ",ok\n" +
                            std::string(65, 'n') + ",too long\nx," + std::string(65, 's') + "\n" +
                            std::string("z,a\0b\n", 6),
                        skin));
  // The three entries are Body, h_head and the name of 64 characters. The second BODY is dropped
  // without being counted, so the four skipped lines are bad, the two overlong ones and the one
  // with the zero byte.
  EXPECT_EQ(skin.Entries.size(), 3u);
  EXPECT_EQ(skin.SkippedLines, 4u);
  ASSERT_NE(skin.ShaderFor("body"), nullptr);
  EXPECT_EQ(*skin.ShaderFor("bOdY"), "first");
  EXPECT_EQ(*skin.ShaderFor("H_HEAD"), "head");
  EXPECT_NE(skin.ShaderFor(std::string(64, 'N')), nullptr);
  EXPECT_EQ(skin.ShaderFor("legs"), nullptr);

  // On a model: the named surfaces take the skin's shader for every reference, the others keep
  // their own, and no skin restores all.
  TMDCWriterSurface body = FanSurface("BODY", 3, 1), legs = FanSurface("legs", 3, 1);
  // Two references on one surface let the checks below tell a skin applied to every reference from
  // one applied to the first only.
  body.Shaders = {"models/own/body", "models/own/body2"};
  TMDCFile model;
  ASSERT_TRUE(LoadModelFile(model, WriteMDC(SimpleModel(1, {body, legs})), "m.mdc"));
  AssignSkin(model, &skin);
  EXPECT_EQ(SurfaceShaderReference(model.Surfaces[0], 0), "first");
  EXPECT_EQ(SurfaceShaderReference(model.Surfaces[0], 1), "first");
  EXPECT_EQ(SurfaceShaderReference(model.Surfaces[1], 0), "models/test/legs");
  AssignSkin(model, nullptr);
  EXPECT_EQ(SurfaceShaderReference(model.Surfaces[0], 1), "models/own/body2");
}

TEST(Skin, HostileFilesAreRefusedWhole) {
  TModelSkin skin;
  std::string error;
  // At the limits: the largest file and the most lines a skin may hold still read.
  std::string big = "a,b\n" + std::string(kMaxSkinFileBytes - 4, ' ');
  ASSERT_TRUE(ParseSkin(big, skin, &error)) << error;
  EXPECT_EQ(skin.Entries.size(), 1u);
  // The text was exactly at the limit, 4 bytes of entry and the rest spaces, so this one byte
  // takes it over.
  big += ' ';
  EXPECT_FALSE(ParseSkin(big, skin, &error));
  // The skin held one entry from the parse before, so a refused file must also clear what was
  // there.
  EXPECT_TRUE(skin.Entries.empty());
  EXPECT_NE(error.find("larger than the 1 MiB"), std::string::npos) << error;

  std::string lines;
  // Each line names a different surface, since a repeated name would be dropped and the entry
  // count would fall short of the line count.
  for (std::size_t i = 0; i < kMaxSkinLines; ++i) lines += "s" + std::to_string(i) + ",x\n";
  ASSERT_TRUE(ParseSkin(lines, skin, &error)) << error;
  EXPECT_EQ(skin.Entries.size(), kMaxSkinLines);
  // The newline ending the last line does not count as a further line, but one more adds an empty
  // line, and empty lines count towards the limit.
  EXPECT_FALSE(ParseSkin(lines + "\n", skin, &error));
  EXPECT_TRUE(skin.Entries.empty());
  EXPECT_NE(error.find("more than the 16384 lines"), std::string::npos) << error;

  // Any bytes at all: the parse ends, keeping what it can.
  std::string noise;
  // 7919 is odd, so the sequence goes through all 256 byte values before it repeats, zero bytes,
  // quotes and commas included. A newline comes once in 256 bytes, about 780 in all, which stays
  // below the line limit, as the 200000 bytes stay below the size limit.
  for (int i = 0; i < 200000; ++i) noise += static_cast<char>((i * 7919) % 256);
  EXPECT_TRUE(ParseSkin(noise, skin, &error)) << error;
}

// Gives the tests below the game folder and the helpers of TGameFolderTest under a suite name of
// their own.
class SkinFiles : public TGameFolderTest {};

// The model's own skins first, then the rest, each by name ignoring case; loose files and
// archive members alike, the winning one per name, and nothing from other folders.
TEST_F(SkinFiles, AModelsOwnSkinsComeFirstFromLooseFilesAndArchives) {
  const std::vector<std::uint8_t> model = WriteMDC(SimpleModel(1, {FanSurface("s", 3, 1)}));
  Put("models/w/thompson_allied.skin", "loose");
  Put("models/w/V_Thompson_barrel3_Red.SKIN", "loose");
  Put("models/w/v_thompson_barrel3.mdc", model);
  // The archive repeats thompson_allied.skin, which is also a loose file, and adds a skin in a
  // subfolder and a text file, neither of which may be listed.
  Put("pak0.pk3", WritePk3({StoredMember("models/w/thompson_allied.skin", "archived"),
                            StoredMember("models/w/v_thompson_barrel3_blue.skin", "archived"),
                            StoredMember("models/w/Axis.skin", "archived"),
                            StoredMember("models/w/sub/v_thompson_barrel3_deep.skin", "elsewhere"),
                            StoredMember("models/w/notes.txt", "no skin"),
                            StoredMember("models/w/archived.mdc", model)}));
  // The index is built only after the files are in place, so that it covers both the loose files
  // and the archive.
  const TGameFileIndex files(Game.string());
  // The first two begin with the model's stem, whatever their case, and blue sorts before Red. The
  // other two follow in their own order, although Axis would come first in a single sorted list.
  const std::vector<std::string> expected = {"v_thompson_barrel3_blue.skin", "V_Thompson_barrel3_Red.SKIN",
                                             "Axis.skin", "thompson_allied.skin"};
  const std::string loose = (Game / "models/w/v_thompson_barrel3.mdc").string();
  const std::vector<TSkinFile> skins = FindModelSkins(files, loose);
  EXPECT_EQ(Names(skins), expected);
  ASSERT_EQ(skins.size(), 4u);
  TModelSkin skin;
  std::string error;
  EXPECT_EQ(skins[3].Locator, (Game / "models/w/thompson_allied.skin").string());  // the loose file wins
  // A member's locator is the archive's path followed by the member's path, as if the archive were
  // a folder.
  EXPECT_EQ(skins[0].Locator, (Game / "pak0.pk3/models/w/v_thompson_barrel3_blue.skin").string());
  EXPECT_TRUE(ReadSkinFile(&files, skins[0].Locator, skin, error)) << error;
  // The member's text is the single word archived, which has no comma. The one skipped line
  // therefore shows that the member's contents were really read.
  EXPECT_EQ(skin.SkippedLines, 1u);  // "archived"

  // The same model named through "..", and a model in the archive: the same skins, by stem.
  EXPECT_EQ(Names(FindModelSkins(files, (Game / "models/w/sub/../v_thompson_barrel3.mdc").string())), expected);
  // No skin begins with the stem archived, so no group comes first and all four are in plain name
  // order, ignoring case.
  EXPECT_EQ(Names(FindModelSkins(files, (Game / "pak0.pk3/models/w/archived.mdc").string())),
            (std::vector<std::string>{"Axis.skin", "thompson_allied.skin", "v_thompson_barrel3_blue.skin",
                                      "V_Thompson_barrel3_Red.SKIN"}));
}

TEST_F(SkinFiles, AModelOutsideTheGameFindsTheSkinsBesideIt) {
  const std::filesystem::path away = Root / "away";
  std::filesystem::create_directories(away / "inner.skin");  // a folder, not a skin
  const std::vector<std::uint8_t> model = WriteMDC(SimpleModel(1, {FanSurface("s", 3, 1)}));
  ASSERT_TRUE(SaveBytes((away / "crate.mdc").string(), model));
  ASSERT_TRUE(SaveBytes((away / "old.skin").string(), Bytes("s,models/old")));
  ASSERT_TRUE(SaveBytes((away / "crate_dark.skin").string(), Bytes("s,models/dark")));
  // This skin begins with the model's stem but lies in the game folder, so its absence from the
  // list shows that only the model's own folder is searched.
  Put("models/crate_game.skin", "s,models/in_game");
  const TGameFileIndex files(Game.string());
  const std::vector<TSkinFile> skins = FindModelSkins(files, (away / "crate.mdc").string());
  // Stops the test on a mismatch, because skins[0] is read next.
  ASSERT_EQ(Names(skins), (std::vector<std::string>{"crate_dark.skin", "old.skin"}));
  TModelSkin skin;
  std::string error;
  ASSERT_TRUE(ReadSkinFile(&files, skins[0].Locator, skin, error)) << error;
  EXPECT_EQ(*skin.ShaderFor("S"), "models/dark");

  // Too large: refused unread on disk and by the archive's declared size.
  ASSERT_TRUE(SaveBytes((away / "huge.skin").string(), std::vector<std::uint8_t>(kMaxSkinFileBytes + 1, ' ')));
  EXPECT_FALSE(ReadSkinFile(&files, (away / "huge.skin").string(), skin, error));
  EXPECT_NE(error.find("too large"), std::string::npos) << error;
  // Deflate shrinks the run of spaces to very little, so the archive itself stays small and only
  // the unpacked size is over the limit.
  Put("pak0.pk3", WritePk3({{"models/huge.skin", std::vector<std::uint8_t>(kMaxSkinFileBytes + 1, ' '),
                             TPk3Method::Deflate, ""}}));
  // A new index is needed, since the one above was built before this archive was written.
  const TGameFileIndex archived(Game.string());
  EXPECT_FALSE(ReadSkinFile(&archived, (Game / "pak0.pk3/models/huge.skin").string(), skin, error));
  EXPECT_NE(error.find("larger than the 1 MiB"), std::string::npos) << error;
  // A locator that leads to no file makes the read return false, like the two files that are too
  // large.
  EXPECT_FALSE(ReadSkinFile(&archived, (away / "missing.skin").string(), skin, error));
}

}  // namespace
