// Animation groups through the game's preprocessor: a group laid out as the game's own (an .anim
// including .aninc lists), macros and conditionals, the values an animation may hold, and the
// bounds that keep hostile files cheap: include cycles, depth, file and total sizes, macro bombs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/GameFileIndex.h"
#include "formats/AnimationGroup.h"
#include "formats/ScriptPreprocessor.h"

namespace {

using TFiles = std::vector<std::pair<std::string, std::string>>;

// These tests build an in-memory game file index from name and text pairs and push group scripts
// through three entry points. ReadAnimationGroup takes a path in the index,
// ParseAnimationGroupText takes a text handed over together with the name that its errors carry,
// and PreprocessScriptText stops at the word list. Results come back through reference parameters
// and the return value tells success, so error texts are compared word for word, line numbers
// included. Moving a line inside a script text therefore means updating the expected numbers.
TGameFileIndex Index(const TFiles& texts) {
  std::vector<TMemoryGameFile> loose;
  for (const auto& [name, text] : texts) loose.push_back({name, {text.begin(), text.end()}});
  return TGameFileIndex(std::move(loose), {});
}

// Mixes the spellings one reader has to take: CRLF line ends, a brace on its own line and one
// behind the file name, a quoted include and one in angle brackets. The second include uses
// backslashes and capitals, yet has to find animations/human/base/akimbo.aninc.
const char* const kBase =
    "// the human animations\r\n"
    "animgroup\r\n{\r\n"
    "\tanimfile \"animations/human/base/body.mdx\"\r\n\t{\r\n"
    "\t\t#include \"animations/human/base/body.aninc\"\r\n"
    "\t}\r\n"
    "\tanimfile \"animations/human/base/akimbo.mdx\" {\r\n"
    "\t\t#include <Animations\\Human\\Base\\AKIMBO.aninc>\r\n"
    "\t}\r\n"
    "}\r\n";

// The columns after the name are first frame, frame count, loop frames, frames per second, move
// speed, transition and reversed. In the first row 898 is the first frame, 40 both frames and
// loop, 15 the rate, 0 the speed and 50 the transition.
const char* const kBody =
    "RELAXED_IDLE_2H_1\t898\t40\t40\t15\t0\t50\t0\r\n"
    "firing_crch_2h\t2088\t3\t13\t20\t0\t0\t0 // the loop is longer than the animation\r\n"
    "prone_crawl_bk\t100\t20\t20\t0\t-1\t0\t1\r\n";

TEST(AnimationGroup, AGroupLaidOutAsTheGamesOwn) {
  const TGameFileIndex files = Index({{"animations/human_base.anim", kBase},
                                      {"animations/human/base/body.aninc", kBody},
                                      {"animations/human/base/akimbo.aninc", "akimbo_idle 0 21 0 10 0 0 0"}});
  TAnimationGroup group;
  std::string error;
  ASSERT_TRUE(ReadAnimationGroup(files, "Animations/Human_Base.anim", group, error)) << error;
  EXPECT_EQ(group.Source, "animations/human_base.anim");
  // The group itself comes first, then its includes in the order they are met. The names are those
  // of the index, not the spelling of the #include.
  EXPECT_EQ(group.ReadFiles, (std::vector<std::string>{"animations/human_base.anim", "animations/human/base/body.aninc",
                                                       "animations/human/base/akimbo.aninc"}));
  ASSERT_EQ(group.Files.size(), 2u);
  EXPECT_EQ(group.Files[0].Mdx, "animations/human/base/body.mdx");
  EXPECT_EQ(group.Files[1].Mdx, "animations/human/base/akimbo.mdx");
  ASSERT_EQ(group.Files[0].Animations.size(), 3u);
  EXPECT_EQ(group.AnimationCount(), 4u);
  EXPECT_TRUE(group.Notes.empty());

  const TNamedAnimation& idle = group.Files[0].Animations[0];
  // The row says RELAXED_IDLE_2H_1: names are stored in lower case.
  EXPECT_EQ(idle.Name, "relaxed_idle_2h_1");
  EXPECT_EQ(idle.FirstFrame, 898);
  EXPECT_EQ(idle.NumFrames, 40);
  EXPECT_EQ(idle.LoopFrames, 40);
  EXPECT_EQ(idle.Fps, 15.0f);
  EXPECT_EQ(idle.Transition, 50);
  const TNamedAnimation& firing = group.Files[0].Animations[1];
  EXPECT_EQ(firing.LoopFrames, 13);  // kept as the game keeps it; the clock stays inside the MDX
  const TNamedAnimation& crawl = group.Files[0].Animations[2];
  // The row gives a rate of 0, which is raised to 1.
  EXPECT_EQ(crawl.Fps, 1.0f);
  EXPECT_EQ(crawl.MoveSpeed, -1);
  EXPECT_TRUE(crawl.Reversed);

  const TGroupAnimationRef found = FindGroupAnimation(group, "AKIMBO_IDLE");
  ASSERT_NE(found.Animation, nullptr);
  // File is the position in group.Files, so 1 is the akimbo entry. A search by name covers the
  // animations of every MDX, not just the first.
  EXPECT_EQ(found.File, 1u);
  EXPECT_EQ(found.Animation->NumFrames, 21);
  EXPECT_EQ(FindGroupAnimation(group, "no_such").Animation, nullptr);
}

TEST(AnimationGroup, MacrosConditionalsAndSkippedDirectives) {
  const TGameFileIndex files = Index({{"a.aninc", "#define FPS 12\n#define LOOPED 5 5\n"}});
  // LOOPED comes from the included file and stands for two words, so "walk 0 LOOPED FPS 0 0 0"
  // becomes walk 0 5 5 12 0 0 0, the full seven numbers. The word "broken" sits in a branch not
  // taken and must never reach the group reader, which would find no numbers after it. FPS is 12
  // at the #elif, which counts as true.
  const char* text =
      "#include \"a.aninc\"\n"
      "#define BODY \"animations/body.mdx\"\n"
      "#pragma once\n"
      "#define TWICE(x) x x\n"
      "animgroup { animfile BODY {\n"
      "  walk 0 LOOPED FPS 0 0 0\n"
      "#ifdef FPS\n"
      "  run 10 5 5 FPS 0 0 0\n"
      "#else\n"
      "  broken\n"
      "#endif\n"
      "#if 0\n"
      "  hidden 0 1 0 1 0 0 0\n"
      "#elif FPS\n"
      "  shown 0 1 0 1 0 0 0\n"
      "#endif\n"
      "#undef FPS\n"
      "#ifndef FPS\n"
      "  \"FPS\" 1 1 0 FPS 0 0 0\n"
      "#endif\n"
      "  bad -1 5 0 10 0 0 0\n"
      "  walk 7 1 0 10 0 0 0\n"
      "} }\n";
  TAnimationGroup group;
  std::string error;
  ASSERT_FALSE(ParseAnimationGroupText(files, "g.anim", text, group, error));
  // FPS is undefined by then: the quoted name is a name, the bare FPS no number.
  EXPECT_EQ(error, "g.anim line 19: \"FPS\" in the animation FPS is no integer");

  std::string fixed(text);
  // The nine characters replaced hold no newline, so the line numbers in the notes below still
  // match the original text.
  fixed.replace(fixed.find("1 1 0 FPS"), 9, "1 1 0 30");
  ASSERT_TRUE(ParseAnimationGroupText(files, "g.anim", fixed, group, error)) << error;
  ASSERT_EQ(group.Files.size(), 1u);
  EXPECT_EQ(group.Files[0].Mdx, "animations/body.mdx");
  std::vector<std::string> names;
  for (const TNamedAnimation& a : group.Files[0].Animations) names.push_back(a.Name);
  // A repeated name keeps the place of its first appearance and takes the values of the last: walk
  // stays at the front although its second row is the final one. The row named "FPS" is stored as
  // fps.
  EXPECT_EQ(names, (std::vector<std::string>{"walk", "run", "shown", "fps"}));
  EXPECT_EQ(group.Files[0].Animations[0].FirstFrame, 7);  // the later walk replaces the first
  EXPECT_EQ(group.Files[0].Animations[1].Fps, 12.0f);
  ASSERT_EQ(group.NoteCount, 3u);
  // A first frame of -1 is an integer, so it costs only this one animation, while a word that is
  // no integer refuses the whole file. The reader's own note stands before those of the
  // preprocessor, although their lines come earlier.
  EXPECT_EQ(group.Notes[0], "g.anim line 21: the animation bad has a value out of range, left out");
  EXPECT_EQ(group.Notes[1], "g.anim line 3: #pragma skipped");
  EXPECT_EQ(group.Notes[2], "g.anim line 4: #define of a macro with parameters skipped");
}

TEST(AnimationGroup, RefusedFilesAndTheirReasons) {
  // 1048576 spaces, exactly the size limit. exact.aninc is accepted at that size and big.aninc,
  // one byte longer, is refused.
  const std::string big(std::size_t{1} << 20, ' ');
  const TGameFileIndex files = Index({
      {"self.aninc", "#include \"self.aninc\""},
      {"ping.aninc", "#include \"pong.aninc\""},
      {"pong.aninc", "\n#include \"PING.aninc\""},
      {"big.aninc", big + " "},
      {"exact.aninc", big},
  });
  struct TCase {
    std::string Text;
    const char* Error;  // nullptr: parsed
  };
  // Cycles are found by name, whatever the case, and the text being parsed counts as open: g.anim
  // includes itself although the index holds no such file. A number too large is reported just
  // like a word that is none, even in the seventh place. With too few numbers, the closing brace
  // is taken for the next one and named in the error. An empty text has no line to name, so its
  // error carries the file name alone.
  const TCase cases[] = {
      {"#include \"self.aninc\"", "self.aninc line 1: #include \"self.aninc\" includes a file that is including it"},
      {"#include \"ping.aninc\"", "pong.aninc line 2: #include \"PING.aninc\" includes a file that is including it"},
      {"#include \"g.anim\"", "g.anim line 1: #include \"g.anim\" includes a file that is including it"},
      {"#include \"big.aninc\"", "g.anim line 1: #include \"big.aninc\": the script file is larger than the 1 MiB a script may hold"},
      {"#include \"exact.aninc\" the rest of a directive line is not read\nanimgroup { }", nullptr},
      {"#include \"missing.aninc\"", "g.anim line 1: #include \"missing.aninc\": no such file in the game"},
      {"#include \"../outside.aninc\"", "g.anim line 1: #include \"../outside.aninc\" names no game file"},
      {"#include", "g.anim line 1: #include without a file name"},
      {"#endif", "g.anim line 1: #endif without #if"},
      {"\n#ifdef X\nanimgroup { }", "g.anim line 2: an #if… that no #endif closes"},
      {"", "g.anim: the file does not start with animgroup"},
      {"animgroup { animfile }", "g.anim line 1: animfile without an MDX file"},
      {"animgroup { animfile x.mdx { a 1 2 3 } }", "g.anim line 1: \"}\" in the animation a is no integer"},
      {"animgroup { animfile x.mdx { a 1 2 3 4 5 6 99999999999 } }", "g.anim line 1: \"99999999999\" in the animation a is no integer"},
      {"animgroup { animfile x.mdx { a 1 2 3 4 5 6", "g.anim line 1: the animation a ends before its seven numbers"},
      {"animgroup { animfile x.mdx {\n", "g.anim line 1: the file ends before the \"}\" of animfile x.mdx"},
      {"animgroup { mesh x }", "g.anim line 1: \"mesh\" where animfile belongs"},
      {"ANIMGROUP { ANIMFILE x.mdx { } } trailing words", nullptr},
  };
  for (const TCase& c : cases) {
    TAnimationGroup group;
    std::string error;
    const bool ok = ParseAnimationGroupText(files, "g.anim", c.Text, group, error);
    EXPECT_EQ(ok, c.Error == nullptr) << c.Text.substr(0, 60) << ": " << error;
    if (c.Error != nullptr) {
      EXPECT_EQ(error, c.Error);
      // A refused text leaves no half-read group, even when the fault lies deep inside an animfile
      // block.
      EXPECT_TRUE(group.Files.empty());
    }
  }
}

TEST(AnimationGroup, BoundsOfDepthTotalAndMacros) {
  TFiles texts;
  // A chain of d0 to d19, each including the next, which ends at the empty d20.
  for (int i = 0; i < 20; ++i) texts.push_back({"d" + std::to_string(i) + ".aninc", "#include \"d" + std::to_string(i + 1) + ".aninc\""});
  texts.push_back({"d20.aninc", ""});
  const std::string half(std::size_t{1} << 19, ' ');
  texts.push_back({"half.aninc", half});
  const TGameFileIndex files = Index(texts);

  TPreprocessedScript pre;
  std::string error;
  TScriptSourceLimits limits;
  EXPECT_FALSE(PreprocessScriptText(files, "g.anim", "#include \"d0.aninc\"", pre, error, limits));
  // The starting text counts as the first level, so d14 is the sixteenth and d15 would be the
  // seventeenth.
  EXPECT_EQ(error, "d14.aninc line 1: #include \"d15.aninc\" nests includes deeper than 16");
  limits.MaxIncludeDepth = 22;
  EXPECT_TRUE(PreprocessScriptText(files, "g.anim", "#include \"d0.aninc\"", pre, error, limits)) << error;
  // The starting text and d0 to d20 make 22 reads, which is also the least depth that lets the
  // whole chain through.
  EXPECT_EQ(pre.FileReads, 22u);

  // The same half-MiB file included again and again counts every time against the total.
  std::string many;
  for (int i = 0; i < 40; ++i) many += "#include \"half.aninc\"\n";
  EXPECT_FALSE(PreprocessScriptText(files, "g.anim", many, pre, error));
  // 31 inclusions come to 15.5 MiB and pass. The 32nd brings the half-MiB files alone to 16 MiB
  // and is refused, before the remaining eight lines are looked at.
  EXPECT_EQ(error, "g.anim line 32: #include \"half.aninc\": more than 16 MiB read in all");
  EXPECT_TRUE(pre.Tokens.empty());

  // Each macro stands for ten of the one before: the expansions are counted, nested ones too.
  std::string bomb = "#define M0 x\n";
  for (int i = 1; i < 10; ++i) {
    bomb += "#define M" + std::to_string(i);
    for (int k = 0; k < 10; ++k) bomb += " M" + std::to_string(i - 1);
    bomb += "\n";
  }
  EXPECT_FALSE(PreprocessScriptText(files, "g.anim", bomb + "M9", pre, error));
  EXPECT_EQ(error, "g.anim line 1: more than 1048576 words");
  // These macros end in nothing, so the bound on words would never be reached. Only a count of the
  // expansions stops the 1 + 10 + … + 1000000000 of them.
  std::string empties = "#define E\n";
  for (int i = 1; i < 10; ++i) {
    empties += "#define E" + std::to_string(i);
    for (int k = 0; k < 10; ++k) empties += i == 1 ? " E" : " E" + std::to_string(i - 1);
    empties += "\n";
  }
  EXPECT_FALSE(PreprocessScriptText(files, "g.anim", empties + "E9", pre, error));
  EXPECT_NE(error.find(": more than 4194304 macro expansions"), std::string::npos) << error;
  // A macro is not expanded inside itself, however it is reached.
  ASSERT_TRUE(PreprocessScriptText(files, "g.anim", "#define A B A\n#define B A\nA", pre, error)) << error;
  // A gives B A. B gives A, which stays because A is being expanded already, and the second A
  // stays for the same reason, so two words are left.
  ASSERT_EQ(pre.Tokens.size(), 2u);
  EXPECT_EQ(pre.Tokens[0].Text, "A");
  EXPECT_EQ(pre.Tokens[1].Text, "A");
}

}  // namespace
