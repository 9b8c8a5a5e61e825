// Character files: the nine keys as the game's own files write them, quotes, comments and case,
// keys the game does not use, refused texts, reading through the game file index, and the skin
// names the game makes from a model and a skin name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/GameFileIndex.h"
#include "files/GameFileLookup.h"
#include "formats/CharacterFile.h"

namespace {

// Parses character definitions into TCharacterDef, either from a text with ParseCharacterDef or
// from an indexed file with ReadCharacterFile, which takes what FindGameFile returns. Unknown keys
// are kept beside the known ones, and a refused text gives false with a reason that mostly starts
// with its line. CharacterSkinPath then builds the skin file's name from two of the parsed values.
// This sample has all nine keys, each followed by one quoted value.
const char* const kEngineer =
    "characterDef\r\n{\r\n"
    "\tmesh\t\t\t\t\"models/players/temperate/allied/engineer/body.mdm\"\r\n"
    "\tanimationGroup\t\t\"animations/human_base.anim\"\r\n"
    "\tanimationScript\t\t\"animations/scripts/human_base.script\"\r\n"
    "\tskin\t\t\t\t\"engineer\"\r\n"
    "\tundressedCorpseModel\t\"models/players/temperate/common/naked.mdm\"\r\n"
    "\tundressedCorpseSkin\t\"allied_engineer\"\r\n"
    "\thudhead\t\t\t\t\"models/players/hud/head.md3\"\r\n"
    "\thudheadskin\t\t\t\"models/players/hud/allied_engineer.skin\"\r\n"
    "\thudheadanims\t\t\"animations/human/heads/base.anim\"\r\n"
    "}\r\n";

TEST(CharacterFile, TheNineKeysOfARealFile) {
  TCharacterDef def;
  std::string error;
  ASSERT_TRUE(ParseCharacterDef(kEngineer, def, &error)) << error;
  EXPECT_EQ(def.Mesh, "models/players/temperate/allied/engineer/body.mdm");
  EXPECT_EQ(def.Skin, "engineer");
  EXPECT_EQ(def.AnimationGroup, "animations/human_base.anim");
  EXPECT_EQ(def.AnimationScript, "animations/scripts/human_base.script");
  EXPECT_EQ(def.UndressedCorpseModel, "models/players/temperate/common/naked.mdm");
  EXPECT_EQ(def.UndressedCorpseSkin, "allied_engineer");
  EXPECT_EQ(def.HudHead, "models/players/hud/head.md3");
  EXPECT_EQ(def.HudHeadAnims, "animations/human/heads/base.anim");
  EXPECT_EQ(def.HudHeadSkin, "models/players/hud/allied_engineer.skin");
  EXPECT_TRUE(def.UnknownKeys.empty());
  // The model's extension is cut off and "_", the skin name and ".skin" are added: body.mdm with
  // engineer gives body_engineer.skin. The head needs no such step, as hudheadskin already holds a
  // full path.
  EXPECT_EQ(CharacterSkinPath(def.Mesh, def.Skin), "models/players/temperate/allied/engineer/body_engineer.skin");
  EXPECT_EQ(CharacterSkinPath(def.UndressedCorpseModel, def.UndressedCorpseSkin),
            "models/players/temperate/common/naked_allied_engineer.skin");
}

TEST(CharacterFile, TextsAcceptedAndRefused) {
  struct TCase {
    const char* Text;
    const char* Mesh;   // nullptr: refused
    const char* Error;  // for a refused text: the start of its reason
  };
  // Quotes decide what a word is: "{" in quotes is an ordinary value, and characterDef in quotes
  // does not open a definition. A repeated key takes its last value, and reading stops at the
  // closing brace. An unknown key such as gibs uses up its value too, or x.gibs would be taken for
  // the next key. A text that breaks off is reported at the line where it ends, here 3, after the
  // second newline.
  const TCase cases[] = {
      {"CHARACTERDEF{MESH body.mdm}", "body.mdm", nullptr},
      {"// head\ncharacterDef /* a\nlong comment */ {\n mesh \"a b.mdm\" // trailing\n}", "a b.mdm", nullptr},
      {"characterDef { mesh a.mdm mesh b.mdm }", "b.mdm", nullptr},
      {"characterDef { mesh \"{\" } trailing words are not read {", "{", nullptr},
      {"characterDef { gibs x.gibs mesh m.mdm }", "m.mdm", nullptr},
      {"", nullptr, "line 1: the file does not start with characterDef"},
      {"\"characterDef\" { }", nullptr, "line 1: the file does not start with characterDef"},
      {"characterDef mesh x", nullptr, "line 1: characterDef is not followed by"},
      {"characterDef {\n mesh x.mdm\n", nullptr, "line 3: the file ends before the"},
      {"characterDef { mesh }", nullptr, "line 1: the key mesh has no value"},
      {"characterDef { mesh", nullptr, "line 1: the key mesh has no value"},
      {"characterDef { { }", nullptr, "line 1: \"{\" where a key belongs"},
  };
  for (const TCase& c : cases) {
    TCharacterDef def;
    std::string error;
    const bool ok = ParseCharacterDef(c.Text, def, &error);
    EXPECT_EQ(ok, c.Mesh != nullptr) << c.Text << ": " << error;
    if (ok) {
      EXPECT_EQ(def.Mesh, c.Mesh) << c.Text;
    } else {
      // rfind from position 0 matches only at the very start, so this compares the beginning of
      // the reason and leaves its end open.
      EXPECT_EQ(error.rfind(c.Error, 0), 0u) << c.Text << ": " << error;
      // One refused text sets mesh to x.mdm before it breaks off, and even that value must not
      // come out.
      EXPECT_TRUE(def.Mesh.empty());
    }
  }
}

TEST(CharacterFile, UnknownKeysAreKeptUpToTheirBoundAndHostileTextsRefused) {
  std::string text = "characterDef {";
  // Five keys more than the list may hold, with mesh behind them, to show that a full list does
  // not end the reading.
  for (std::size_t i = 0; i < kMaxCharacterUnknownKeys + 5; ++i) text += " key" + std::to_string(i) + " v";
  text += " mesh m.mdm }";
  TCharacterDef def;
  ASSERT_TRUE(ParseCharacterDef(text, def));
  EXPECT_EQ(def.UnknownKeys.size(), kMaxCharacterUnknownKeys);
  // The count goes on after the list is full, so a caller can tell how many keys were dropped:
  // here 5.
  EXPECT_EQ(def.UnknownKeyCount, kMaxCharacterUnknownKeys + 5);
  EXPECT_EQ(def.UnknownKeys[1], (std::pair<std::string, std::string>{"key1", "v"}));
  EXPECT_EQ(def.Mesh, "m.mdm");

  std::string error;
  EXPECT_FALSE(ParseCharacterDef("characterDef { mesh " + std::string(kMaxCharacterValueBytes + 1, 'x') + " }", def, &error));
  // The length has to be given, because a string built from the bare literal would end at its zero
  // byte. The 27 bytes include that zero.
  EXPECT_FALSE(ParseCharacterDef(std::string("characterDef { mesh \"a\0b\" }", 27), def, &error));
  EXPECT_EQ(error, "line 1: a key or value holds a zero byte");
  EXPECT_FALSE(ParseCharacterDef(std::string(kMaxCharacterFileBytes + 1, ' '), def, &error));
  // The size is refused for the text as a whole, so this reason has no line in front, and the
  // missing characterDef is not what gets reported.
  EXPECT_EQ(error, "the character file is larger than the 1 MiB a character may hold");
}

TEST(CharacterFile, ReadThroughTheGameFiles) {
  // The definition is complete and what follows its brace is not read, so only the size can be the
  // reason for refusal. It exceeds the limit by the 27 bytes of the definition.
  const std::string big = "characterDef { mesh m.mdm }" + std::string(kMaxCharacterFileBytes, ' ');
  // The end is found by the text's length, which leaves the terminating zero out of the file's
  // bytes.
  TGameFileIndex files({{"characters/a.char", {kEngineer, kEngineer + std::char_traits<char>::length(kEngineer)}},
                        {"characters/big.char", {big.begin(), big.end()}},
                        {"characters/bad.char", {'x'}}},
                       {});
  TCharacterDef def;
  std::string error;
  // The lookup ignores case and takes backslashes for slashes, so this finds characters/a.char.
  ASSERT_TRUE(ReadCharacterFile(&files, FindGameFile(files, "Characters\\A.CHAR"), def, error)) << error;
  EXPECT_EQ(def.Skin, "engineer");
  EXPECT_FALSE(ReadCharacterFile(&files, FindGameFile(files, "characters/big.char"), def, error));
  EXPECT_NE(error.find("larger than the 1 MiB"), std::string::npos) << error;
  EXPECT_FALSE(ReadCharacterFile(&files, FindGameFile(files, "characters/bad.char"), def, error));
  // Reading from a file puts its name before the parser's own reason.
  EXPECT_NE(error.find("bad.char: line 1: the file does not start with characterDef"), std::string::npos) << error;
}

TEST(CharacterFile, SkinPaths) {
  // The dot belongs to a folder, so there is no extension to cut. Cutting at the last dot of the
  // whole path would give models/a_red.skin.
  EXPECT_EQ(CharacterSkinPath("models/a.b/body", "red"), "models/a.b/body_red.skin");
  // Separators are kept as they were given and not turned into slashes.
  EXPECT_EQ(CharacterSkinPath("models\\x\\helmet.md3", "engineer"), "models\\x\\helmet_engineer.skin");
  EXPECT_EQ(CharacterSkinPath("", "red"), "");
  // Without a skin name there is no path at all, rather than body_.skin.
  EXPECT_EQ(CharacterSkinPath("body.mdm", ""), "");
}

}  // namespace
