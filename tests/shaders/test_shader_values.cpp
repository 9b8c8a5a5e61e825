/*
 * Checks how a word of a shader script becomes an integer code. The table behind it is filled from
 * an ordered list of additions in which a later key replaces an equal earlier one, and it is
 * shared by the whole process until it is built again. A lookup goes one of three ways: a word
 * starting with a digit is converted as a decimal number or throws, an empty word shows a message
 * and gives -1, and other words are searched in the table, giving -1 silently when absent. Tests
 * that watch for messages swap in a global hook and put the old one back.
 */
#include "shaders/shaderValues.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/Convert.h"
#include "engine/Messages.h"

TEST(ShaderValues, FinalValues) {
  BuildShaderValueTable();
  const struct {
    const char* Word;
    std::int32_t Value;
  } cases[] = {
      // Added twice: the surface parameter replaces the sort value.
      {"sky", 0x8000000},
      {"trans", 0x800000},
      {"gt0", 0x0204},  // starts with a letter, so it is a key, not a number
      {"front", 0x0404},
      {"back", 0x0405},
      {"backsided", 0x0405},
      {"twosided", 0},
      {"nearest", 16},
      {"noalpha", 0x0207},
      {"vertex", 5},
      {"exactvertex", 5},
      {"gl_one_minus_src_alpha", 0x0303},
      {"gl_src_alpha_saturate", 0x0308},
      {"def_autosprite2", 6},
      {"alphashadow", 0x2},
      {"nomipmaps", 0x4000000},
      {"metal", 0x100},
      {"monsterclip", 0x80000},
      {"hint", 1},
      {"nonopaque", 0},
      // Keys of different families share small codes.
      {"rotate", 1},
      {"sin", 1},
      {"identity", 1},
      {"environment", 1},
      {"gl_one", 1},
  };
  for (const auto& c : cases) EXPECT_EQ(LookupShaderValue(c.Word), c.Value) << c.Word;
}

TEST(ShaderValues, AdditionsInOrderAndDistinctKeys) {
  ASSERT_EQ(kShaderValueAdditions.size(), 108u);
  std::set<std::string> keys;
  std::vector<std::string> repeated;
  for (const TShaderValueAddition& a : kShaderValueAdditions) {
    ASSERT_NE(a.Key, nullptr);
    // insert reports false for a key already seen, so repeated lists keys in the order of their
    // second appearance. With 108 additions and two repeats, 106 distinct keys remain.
    if (!keys.insert(a.Key).second) repeated.push_back(a.Key);
  }
  EXPECT_EQ(repeated, (std::vector<std::string>{"trans", "sky"}));
  EXPECT_EQ(ShaderValueTable().Count(), 106u);
  // Building again starts from scratch and gives the same table.
  BuildShaderValueTable();
  EXPECT_EQ(ShaderValueTable().Count(), 106u);
  EXPECT_EQ(LookupShaderValue("sky"), 0x8000000);
}

TEST(ShaderValues, UnknownOrCapitalisedWordsYieldMinusOneSilently) {
  std::vector<std::string> shown;
  const TMessageHook previous =
      SetMessageHook([&](const std::string&, const std::string& text) { shown.push_back(text); });
  // The words miss by case, by being only the start of a key, or by a trailing space: the search
  // is exact and does not trim.
  for (const char* w : {"GT0", "Sky", "nosuchkey", "def_", "wave "}) EXPECT_EQ(LookupShaderValue(w), -1) << w;
  // The hook refers to the local vector, so it must be taken out before the test returns.
  SetMessageHook(previous);
  EXPECT_TRUE(shown.empty());
}

TEST(ShaderValues, DigitFirstWordsConvertAsDecimal) {
  const struct {
    const char* Word;
    // "007" gives 7, so leading zeros do not mean octal, and 2147483647 is the largest value that
    // fits the result.
    std::int32_t Value;
  } cases[] = {{"0", 0}, {"16", 16}, {"007", 7}, {"2147483647", 2147483647}};
  for (const auto& c : cases) EXPECT_EQ(LookupShaderValue(c.Word), c.Value) << c.Word;
}

TEST(ShaderValues, BadNumbersThrowConvertError) {
  // A leading digit commits the word to being a number, with no fall back to the table.
  // Hexadecimal, fractions and trailing spaces are refused, and 2147483648 is one past the largest
  // value.
  for (const char* w : {"1x", "0.5", "0x10", "99999999999", "2147483648", "1 ", "9-"}) {
    EXPECT_THROW(LookupShaderValue(w), EConvertError) << w;
  }
  try {
    LookupShaderValue("1x");
    FAIL() << "no exception";
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "'1x' is not a valid integer value");
  }
}

TEST(ShaderValues, EmptyWordShowsMessageAndYieldsMinusOne) {
  std::vector<std::pair<std::string, std::string>> shown;
  const TMessageHook previous = SetMessageHook(
      [&](const std::string& caption, const std::string& text) { shown.emplace_back(caption, text); });
  // The result is kept and checked later, so that the hook is restored before a failing assertion
  // can leave the test.
  const std::int32_t result = LookupShaderValue("");
  SetMessageHook(previous);
  EXPECT_EQ(result, -1);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].first, kApplicationTitle);
  // The two spaces in the text are where the empty word was inserted.
  EXPECT_EQ(shown[0].second, "value  not found in lookup list!");
}

TEST(StringIntMap, ReplacesAndRefusesEmptyKey) {
  TStringIntMap map;
  map.Add("a", 1);
  map.Add("a", 2);
  EXPECT_EQ(map.Count(), 1u);
  EXPECT_EQ(map.Find("a"), 2);
  EXPECT_TRUE(map.Contains("a"));
  EXPECT_FALSE(map.Contains("A"));
  // A key that is absent gives an empty optional, while an empty key throws, even when it is only
  // being looked for.
  EXPECT_EQ(map.Find("b"), std::nullopt);
  EXPECT_THROW(map.Add("", 1), EHashKeyError);
  EXPECT_THROW(map.Contains(""), EHashKeyError);
  EXPECT_THROW(map.Find(""), EHashKeyError);
}
