#include <gtest/gtest.h>

#include "shaders/ShaderText.h"

namespace {

TEST(ScriptText, StripLineCutsCommentsTabsAndControlCharacters) {
  const std::pair<std::string, std::string> cases[] = {
      {"map foo.tga // note", "map foo.tga"},
      {"map foo.tga # note", "map foo.tga"},
      {"map a // b # c", "map a"},
      {"map a # b // c", "map a"},
      {"\t\tblendfunc\tadd \r", "blendfunc add"},
      {"// only a comment", ""},
      {"\x01\x02 x \x7f", "x \x7f"},  // DEL is above the blank and stays
      {"", ""},
      {"\ta\tb\t\t# c\td", "a b"},  // tabs before a comment, and in it
      {"\t \t", ""},
      {"/\t/x", "/ /x"},  // a tab between two slashes is no comment
      {"x/", "x/"},
  };
  for (const auto& [in, out] : cases) {
    EXPECT_EQ(StripLine(in), out) << in;
    // The in-place form keeps the same part of its own bytes.
    std::string bytes = in;
    const std::string_view kept = StripLineInPlace(bytes.data(), bytes.size());
    EXPECT_EQ(kept, out) << in;
    if (!kept.empty()) {
      EXPECT_GE(kept.data(), bytes.data());
      EXPECT_LE(kept.data() + kept.size(), bytes.data() + bytes.size());
    }
  }
}

TEST(ScriptText, ContainsIgnoringCase) {
  struct TCase {
    std::string Text, Needle;
    bool Found;
  };
  const TCase cases[] = {
      {"sintable x", "table ", true},  {"TaBlE ", "table ", true},   {"table", "table ", false},
      {"tabl e table", "table ", false}, {"\xd4" "able ", "table ", false},  // 0xD4 | 0x20 is no letter
      {"a{ b", "{ ", true},          {"a[ b", "{ ", false},           {"x", "", true},
      {"", "a", false},
  };
  for (const TCase& c : cases) EXPECT_EQ(ContainsIgnoringCase(c.Text, c.Needle), c.Found) << c.Text << " / " << c.Needle;
}

TEST(ScriptText, CleanShaderNameDropsTheExtensionAndTurnsSlashes) {
  const std::pair<std::string, std::string> cases[] = {
      {"models/players/hud/head.tga", "models\\players\\hud\\head"},
      {"models/a.b/c", "models\\a"},
      {"models\\a.b\\c", "models\\a.b\\c"},
      {"c:.x", "c:"},
      {"d.x:y", "d.x:y"},
      {"noext", "noext"},
      {"two.dots.tga", "two.dots"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(CleanShaderName(in), out) << in;
}

TEST(ScriptText, NameSeenComparesLowerCaseWithinCount) {
  const std::vector<std::string> names = {"Common.shader", "sfx.shader"};
  EXPECT_TRUE(NameSeen(names, 2, "COMMON.SHADER"));
  EXPECT_FALSE(NameSeen(names, 1, "sfx.shader"));
  EXPECT_FALSE(NameSeen(names, 5, "other.shader"));
}

TEST(ScriptText, SplitTextLinesKnowsEveryLineEnd) {
  EXPECT_EQ(SplitTextLines("a\r\nb\nc\rd"), (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(SplitTextLines("a\r\r\n"), (std::vector<std::string>{"a", ""}));
  EXPECT_TRUE(SplitTextLines("").empty());
}

TEST(ScriptText, UpperCaseOrderingPutsUnderscoreAfterLetters) {
  EXPECT_LT(CompareUpperAscii("abc", "ABD"), 0);
  EXPECT_EQ(CompareUpperAscii("Common", "cOMMON"), 0);
  EXPECT_LT(CompareUpperAscii("zebra", "_under"), 0);  // 'Z' (0x5A) sorts before '_' (0x5F)
  EXPECT_LT(CompareUpperAscii("a", "ab"), 0);
}

}  // namespace
