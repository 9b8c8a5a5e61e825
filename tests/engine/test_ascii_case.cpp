// ASCII letter case of byte-string names.
#include <gtest/gtest.h>

#include <string>

#include "engine/AsciiCase.h"

namespace {

TEST(AsciiCase, OnlyAsciiLettersChangeCase) {
  const std::string mixed = "Models/HEAD_01.tga \xc4\xe4@[`{";
  EXPECT_EQ(LowerAscii(mixed), "models/head_01.tga \xc4\xe4@[`{");
  EXPECT_EQ(UpperAscii(mixed), "MODELS/HEAD_01.TGA \xc4\xe4@[`{");
  EXPECT_TRUE(EqualIgnoringAsciiCase("Textures/Skin.TGA", "textures/skin.tga"));
  EXPECT_FALSE(EqualIgnoringAsciiCase("\xc4", "\xe4"));  // Latin-1 A and a umlaut stay apart
  EXPECT_FALSE(EqualIgnoringAsciiCase("abc", "abcd"));
  EXPECT_FALSE(EqualIgnoringAsciiCase("@", "`"));  // 0x40 and 0x60 differ by the case bit only
}

TEST(AsciiCase, ContainsIgnoringCase) {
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

TEST(AsciiCase, UpperCaseOrderingPutsUnderscoreAfterLetters) {
  EXPECT_LT(CompareUpperAscii("abc", "ABD"), 0);
  EXPECT_EQ(CompareUpperAscii("Common", "cOMMON"), 0);
  EXPECT_LT(CompareUpperAscii("zebra", "_under"), 0);  // 'Z' (0x5A) sorts before '_' (0x5F)
  EXPECT_LT(CompareUpperAscii("a", "ab"), 0);
}

}  // namespace
