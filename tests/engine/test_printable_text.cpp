// Names from files reach the terminal with their control bytes spelled out, never as escapes.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/Messages.h"
#include "engine/PrintableText.h"

namespace {

TEST(PrintableText, ControlBytesAreWrittenAsHex) {
  struct TCase {
    std::string In, Keep, Out;
  };
  const TCase cases[] = {
      {"idle_1", "", "idle_1"},
      {"a\x1B]0;owned\x07z", "", "a\\x1B]0;owned\\x07z"},       // a title set, then BEL
      {"\x1B[2J", "", "\\x1B[2J"},                              // a cleared screen
      {std::string("a\0b", 3), "", "a\\x00b"},
      {"tab\there\nline", "\n\t", "tab\there\nline"},            // kept when asked
      {"tab\there\nline", "", "tab\\x09here\\x0Aline"},
      {"del\x7F", "", "del\\x7F"},
      {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},  // UTF-8 stays
      {"\xC2\x9B" "2J", "", "\\xC2\\x9B2J"},                     // U+009B, CSI in UTF-8
      {"\x9B" "2J", "", "\\x9B2J"},                              // CSI as one byte
      {"caf\xE9", "", "caf\\xE9"},                               // Latin-1, no UTF-8
      {"\xE2\x82", "", "\\xE2\\x82"},                            // cut short
      {"\xC0\xAF \xED\xA0\x80", "", "\\xC0\\xAF \\xED\\xA0\\x80"},  // overlong, surrogate
      {"back\\slash", "", "back\\slash"},
  };
  for (const TCase& c : cases) EXPECT_EQ(PrintableText(c.In, c.Keep), c.Out) << c.Out;
}

TEST(PrintableText, TheConsoleMessageKeepsItsLinesAndSpellsOutTheRest) {
  EXPECT_EQ(FormatMessageForConsole("MDX Header Error", "Filename: a\x1B[2J.mdx\rID: MDXW"),
            "MDX Header Error: Filename: a\\x1B[2J.mdx\nID: MDXW\n");
  char buffer[128] = {};
  FILE* to = fmemopen(buffer, sizeof buffer, "w");
  ASSERT_NE(to, nullptr);
  PrintMessageLine(to, "velkor-export: surface \x1B]0;x\x07: picture missing");
  std::fclose(to);
  EXPECT_STREQ(buffer, "velkor-export: surface \\x1B]0;x\\x07: picture missing\n");
}

}  // namespace
