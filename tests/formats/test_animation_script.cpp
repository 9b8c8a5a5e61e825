// Animation scripts through the game's preprocessor: a script laid out as the game's own (sets,
// states of movements, condition blocks, several lines, events), what real scripts hold that the
// reader passes over (comments, braces on their own lines, unknown sections and words), and the
// files it refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/GameFileIndex.h"
#include "formats/AnimationScript.h"

namespace {

// Parses animation scripts and checks what lands in TAnimationScript: sets, states with their
// movements, and events, each block holding entries of conditions and lines. The text parser asks
// for a file index to resolve includes, so scripts without any get this empty one, while the last
// test fills an index and reads by path. The Find functions return pointers into the parsed
// script, null for an unknown name, so the script has to stay in place while they are used.
const TGameFileIndex kNoFiles({}, {});

const char* const kScript =
    "// the human animations\r\n"
    "DEFINES\r\n{\r\n"
    "\tset weapons pistols = luger AND colt\r\n"
    "\tset weapons TwoHanded = mp40 AND thompson\r\n"
    "\tset movetype moving = walk AND run\r\n"
    "\tthis line is no set\r\n"
    "}\r\n"
    "STATECHANGES\r\n{\r\n\trelaxed_to_combat { both x }\r\n}\r\n"
    "ANIMATIONS\r\n{\r\n"
    "\tSTATE COMBAT\r\n\t{\r\n"
    "\t\tidle\r\n\t\t{\r\n"
    "\t\t\tmounted mg42\r\n\t\t\t{\r\n\t\t\t\tboth stand_mg42\r\n\t\t\t}\r\n"
    "\t\t\tweapons twohanded, firing\r\n\t\t\t{\r\n\t\t\t\tlegs stand_2h torso firing_2h duration 200\r\n\t\t\t}\r\n"
    "\t\t\tweapons twohanded\r\n\t\t\t{\r\n"
    "\t\t\t\tboth Stand_2H_1\r\n"
    "\t\t\t\tboth stand_2h_2 sound sound/player/breathe.wav\r\n"
    "\t\t\t\twave hands\r\n"
    "\t\t\t}\r\n"
    "\t\t\tweapons pistols ,firing {\r\n\t\t\t\ttorso firing_pistol\r\n\t\t\t}\r\n"
    "\t\t\tdefault { both stand_any }\r\n"
    "\t\t}\r\n"
    "\t\twalk { movetype moving { legs walk_any } }\r\n"
    "\t\tswim\r\n\t\t{\r\n\t\t\tboth swim_1\r\n\t\t}\r\n"
    "\t\tstray\r\n"
    "\t}\r\n"
    "\tSTATE RELAXED { idle { weapons all { both relaxed_idle } } }\r\n"
    "}\r\n"
    "EVENTS\r\n{\r\n"
    "\treload\r\n\t{\r\n\t\tweapons twohanded { torso reload_2h }\r\n\t}\r\n"
    "\tDEATH { enemy_position behind { both death_back } default { both death_front } }\r\n"
    "}\r\n";

TEST(AnimationScript, AScriptLaidOutAsTheGamesOwn) {
  TAnimationScript s;
  std::string error;
  ASSERT_TRUE(ParseAnimationScriptText(kNoFiles, "human_base.script", kScript, s, error)) << error;
  EXPECT_EQ(s.Source, "human_base.script");

  ASSERT_EQ(s.Sets.size(), 3u);
  // Neither argument matches the script's spelling, weapons and TwoHanded, so both parts of the
  // name are found in any case. AND separates the values and is not one of them.
  const TScriptSet* two = FindScriptSet(s, "WEAPONS", "twohanded");
  ASSERT_NE(two, nullptr);
  EXPECT_EQ(two->Values, (std::vector<std::string>{"mp40", "thompson"}));
  EXPECT_EQ(FindScriptSet(s, "movetype", "moving")->Values, (std::vector<std::string>{"walk", "run"}));
  // A set called pistols does exist, but under weapons: a set is identified by its condition and
  // its name together.
  EXPECT_EQ(FindScriptSet(s, "movetype", "pistols"), nullptr);

  ASSERT_EQ(s.States.size(), 2u);
  const TScriptState* combat = FindScriptState(s, "Combat");
  ASSERT_NE(combat, nullptr);
  ASSERT_EQ(combat->Movements.size(), 3u);  // "stray" has no block
  const TScriptBlock* idle = FindScriptMovement(*combat, "IDLE");
  ASSERT_NE(idle, nullptr);
  ASSERT_EQ(idle->Entries.size(), 5u);
  EXPECT_EQ(idle->Entries[0].Conditions[0].Name, "mounted");
  EXPECT_EQ(idle->Entries[0].Conditions[0].Values, (std::vector<std::string>{"mg42"}));

  const TScriptEntry& firing = idle->Entries[1];
  ASSERT_EQ(firing.Conditions.size(), 2u);
  EXPECT_EQ(firing.Conditions[0].Name, "weapons");
  // The comma ends one condition and starts the next, so firing does not become a second value of
  // weapons. A condition without a value keeps an empty list.
  EXPECT_EQ(firing.Conditions[0].Values, (std::vector<std::string>{"twohanded"}));
  EXPECT_EQ(firing.Conditions[1].Name, "firing");
  EXPECT_TRUE(firing.Conditions[1].Values.empty());
  ASSERT_EQ(firing.Lines.size(), 1u);
  EXPECT_EQ(firing.Lines[0].Legs, "stand_2h");
  EXPECT_EQ(firing.Lines[0].Torso, "firing_2h");
  EXPECT_EQ(firing.Lines[0].Duration, 200);

  const TScriptEntry& held = idle->Entries[2];  // two lines; "wave hands" plays nothing
  ASSERT_EQ(held.Lines.size(), 2u);
  // "both" fills legs and torso with the same name, stored in lower case although the script
  // writes Stand_2H_1.
  EXPECT_EQ(held.Lines[0].Legs, "stand_2h_1");
  EXPECT_EQ(held.Lines[0].Torso, "stand_2h_1");
  EXPECT_EQ(held.Lines[1].Sound, "sound/player/breathe.wav");

  // A comma before the next condition's word; a torso line alone leaves the legs.
  const TScriptEntry& pistol = idle->Entries[3];
  ASSERT_EQ(pistol.Conditions.size(), 2u);
  EXPECT_EQ(pistol.Conditions[1].Name, "firing");
  // An empty name means that the line sets nothing for that part of the body.
  EXPECT_EQ(pistol.Lines[0].Legs, "");
  EXPECT_EQ(pistol.Lines[0].Torso, "firing_pistol");
  EXPECT_TRUE(idle->Entries[4].Conditions.empty());  // default

  // Lines straight in a movement: an entry without conditions.
  const TScriptBlock* swim = FindScriptMovement(*combat, "swim");
  // This movement has no inner braces, so the reader has to make an entry for the line itself.
  // Callers can then walk entries and lines in one way for all movements.
  ASSERT_NE(swim, nullptr);
  ASSERT_EQ(swim->Entries.size(), 1u);
  EXPECT_TRUE(swim->Entries[0].Conditions.empty());
  EXPECT_EQ(swim->Entries[0].Lines[0].Legs, "swim_1");

  ASSERT_EQ(s.Events.size(), 2u);
  const TScriptBlock* death = FindScriptEvent(s, "death");
  ASSERT_NE(death, nullptr);
  // "enemy_position behind" and default, in the order of the script.
  ASSERT_EQ(death->Entries.size(), 2u);
  EXPECT_EQ(death->Entries[0].Conditions[0].Name, "enemy_position");
  EXPECT_EQ(FindScriptEvent(s, "reload")->Entries[0].Lines[0].Torso, "reload_2h");
  EXPECT_EQ(FindScriptEvent(s, "jump"), nullptr);

  // Passed over: the line of DEFINES, the section STATECHANGES, "wave", "hands" and the line they
  // make, "stray".
  EXPECT_EQ(s.SkippedCount, 6u);
  // Notes may be looked at by position because they follow the text: the line of DEFINES is the
  // first thing passed over.
  ASSERT_FALSE(s.Notes.empty());
  EXPECT_EQ(s.Notes[0], "human_base.script line 7: a line of DEFINES that is no \"set CONDITION NAME = …\", passed over");
}

TEST(AnimationScript, RefusesWhatCannotBeRead) {
  struct TCase {
    const char* Text;
    const char* Error;
  };
  // One byte more than the 64 a word may have.
  const std::string longWord(65, 'a');
  // The case table keeps only a pointer to this text, so the string has to outlive the table.
  const std::string longText = "EVENTS { jump { both " + longWord + " } }";
  const TCase cases[] = {
      {"ANIMATIONS { STATE COMBAT { idle { weapons mp40 { both stand", "s line 1: the file ends before the \"}\" of a condition block"},
      {"EVENTS { jump {\n", "s line 1: the file ends before the \"}\" of jump"},
      {"OTHER {\n{ }\n", "s line 1: the file ends before this block's \"}\""},
      {longText.c_str(), "s line 1: a word longer than 64 bytes or holding a zero byte"},
  };
  for (const TCase& c : cases) {
    TAnimationScript s;
    std::string error;
    EXPECT_FALSE(ParseAnimationScriptText(kNoFiles, "s", c.Text, s, error)) << c.Text;
    EXPECT_EQ(error, c.Error);
    // Nothing read before the fault is kept. The first text had already opened the state COMBAT,
    // yet no state remains.
    EXPECT_TRUE(s.States.empty() && s.Events.empty() && s.Sets.empty());
  }
  // Stray braces and words at the top are passed over; an empty file is an empty script.
  TAnimationScript s;
  std::string error;
  EXPECT_TRUE(ParseAnimationScriptText(kNoFiles, "s", "} word { }\n}", s, error)) << error;
  // The three are the first brace, the word together with its block, and the last brace.
  EXPECT_EQ(s.SkippedCount, 3u);
  EXPECT_TRUE(ParseAnimationScriptText(kNoFiles, "s", "", s, error));
}

TEST(AnimationScript, ReadThroughTheGamesFilesWithTheirBounds) {
  // The included file supplies a whole DEFINES section, so an include works between sections and
  // its sets join those of the script.
  const std::string include = "#include \"animations/scripts/sets.inc\"\nANIMATIONS { }\n";
  const std::string sets = "DEFINES { set weapons knife = knife\n}\n";
  const TGameFileIndex files({{"animations/scripts/human_base.script", {include.begin(), include.end()}},
                              {"animations/scripts/sets.inc", {sets.begin(), sets.end()}}},
                             {});
  TAnimationScript s;
  std::string error;
  ASSERT_TRUE(ReadAnimationScript(files, "animations/scripts/human_base.script", s, error)) << error;
  ASSERT_EQ(s.Sets.size(), 1u);
  EXPECT_EQ(s.Sets[0].Name, "knife");
  TScriptSourceLimits small;
  // Less than the script's own first line, so the script itself is already too large.
  small.MaxFileBytes = 8;
  EXPECT_FALSE(ReadAnimationScript(files, "animations/scripts/human_base.script", s, error, small));
  // A missing file is a failure, whereas an empty text parses as an empty script.
  EXPECT_FALSE(ReadAnimationScript(files, "animations/scripts/none.script", s, error));
}

}  // namespace
