/*
 * Feeds the text helpers short inputs one call at a time, with no game folder or manager behind
 * them. Line stripping and name cleaning run from tables of input and expected output, name lookup
 * and line splitting from direct assertions. The tests share no state and can run in any order.
 */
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

// A backslash or colon after the last dot keeps that dot from counting as an extension, but a
// forward slash does not: models/a.b/c loses everything from the dot on, while models\a.b\c stays
// whole.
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
  // A count above the two names present must stop at the end of the list.
  EXPECT_FALSE(NameSeen(names, 5, "other.shader"));
}

TEST(ScriptText, SplitTextLinesKnowsEveryLineEnd) {
  EXPECT_EQ(SplitTextLines("a\r\nb\nc\rd"), (std::vector<std::string>{"a", "b", "c", "d"}));
  // The first CR ends "a"; the CR LF pair then ends one empty line.
  EXPECT_EQ(SplitTextLines("a\r\r\n"), (std::vector<std::string>{"a", ""}));
  EXPECT_TRUE(SplitTextLines("").empty());
}

}  // namespace
