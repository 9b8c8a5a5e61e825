// Head animation files and weapon configs: the eighteen head lines in their order with the
// game's clamps, and weapon configs in both layouts, named by their comments, with what the game
// skips skipped here.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/GameFileIndex.h"
#include "files/GameFileLookup.h"
#include "formats/HeadAnimations.h"
#include "formats/WeaponConfig.h"

namespace {

// Builds the text of a head animation file with the given number of entries. Entry i stands on
// file line i + 2, since a comment line comes first, and starts at frame i * 10, except entry 0
// with its own numbers. Entries 3, 4 and 5 carry an fps of 0, a looping of 9 over a length of 5,
// and a looping of -2, the values the clamps are checked on.
std::string HeadFile(std::size_t lines) {
  std::string text = "// first length fps looping\r\n";
  for (std::size_t i = 0; i < lines; ++i) {
    text += i == 0 ? "148 40 8 40" : std::to_string(i * 10) + " 5 " + (i == 3 ? "0" : "10") + " " + (i == 4 ? "9" : i == 5 ? "-2" : "2");
    text += "\t// line " + std::to_string(i + 1) + "\r\n";
  }
  return text;
}

TEST(HeadAnimations, EighteenLinesInTheirOrder) {
  std::vector<TNamedAnimation> anims;
  std::string error;
  // The text after the eighteenth line would be malformed as a further entry, so success shows
  // that reading stops at the count and not at the end of the text.
  ASSERT_TRUE(ParseHeadAnimations(HeadFile(18) + "1 2 3 4 and what follows is not read", anims, &error)) << error;
  ASSERT_EQ(anims.size(), kHeadAnimationCount);
  EXPECT_EQ(anims[0].Name, "HD_IDLE1");
  EXPECT_EQ(anims[0].FirstFrame, 148);
  EXPECT_EQ(anims[0].NumFrames, 40);
  EXPECT_EQ(anims[0].Fps, 8.0f);
  EXPECT_EQ(anims[0].LoopFrames, 40);
  EXPECT_EQ(anims[3].Fps, 1.0f);        // fps 0 means 1
  EXPECT_EQ(anims[4].LoopFrames, 5);    // looping clamped to the length
  EXPECT_EQ(anims[5].LoopFrames, 0);    // and to 0
  const std::vector<std::pair<THeadAnimation, const char*>> named = {
      {THeadAnimation::Idle8, "HD_IDLE8"},   {THeadAnimation::DamagedIdle1, "HD_DAMAGED_IDLE1"},
      {THeadAnimation::Left, "HD_LEFT"},     {THeadAnimation::Right, "HD_RIGHT"},
      {THeadAnimation::Attack, "HD_ATTACK"}, {THeadAnimation::AttackEnd, "HD_ATTACK_END"},
      {THeadAnimation::Pain2, "HD_PAIN2"},   {THeadAnimation::Smile, "HD_SMILE"}};
  for (const auto& [which, name] : named) {
    // The enumerator doubles as the index into the parsed list. Entry 0 is left out of the table
    // because its first frame is 148 and not i * 10.
    const std::size_t i = static_cast<std::size_t>(which);
    EXPECT_EQ(anims[i].Name, name);
    EXPECT_EQ(anims[i].FirstFrame, static_cast<std::int32_t>(i * 10));
  }
}

TEST(HeadAnimations, RefusedFiles) {
  struct TCase {
    std::string Text;
    const char* Error;
  };
  const TCase cases[] = {
      {HeadFile(17), "line 19: the file ends before the 18 head animations (at HD_SMILE)"},
      {"", "line 1: the file ends before the 18 head animations (at HD_IDLE1)"},
      {"148 40 eight 40", "line 1: the line of HD_IDLE1 is not four numbers"},
      {"148 0 8 40", "line 1: the line of HD_IDLE1 has a value out of range"},
      {"\n-1 5 8 4", "line 2: the line of HD_IDLE1 has a value out of range"},
      {std::string(kMaxHeadAnimationFileBytes + 1, ' '), "the head animation file is larger than the 1 MiB a head animation may hold"},
  };
  for (const TCase& c : cases) {
    std::vector<TNamedAnimation> anims;
    std::string error;
    EXPECT_FALSE(ParseHeadAnimations(c.Text, anims, &error));
    EXPECT_EQ(error, c.Error);
    // With 17 good entries read before the failure, an empty list shows that a refused file leaves
    // no partial result behind.
    EXPECT_TRUE(anims.empty());
  }
}

TEST(WeaponConfig, BothLayoutsNamedByTheirComments) {
  // The two heading comments come before any animation and name none. A name ends at the colon, a
  // block comment before the line comment is passed over, and the third animation, which has no
  // comment, is named ANIM3 after its place counted from 1.
  const char* oldLayout =
      "// weapon animations\n"
      "// first frame, length, fps, looping\n"
      "0\t5\t20\t0\t// IDLE1\n"
      "5 5 20 9 //ATTACK1: the first shot\n"
      "10 12 12.5 0\n"
      "30 3 0 -1 /* a block */ // RELOAD1\n";
  TWeaponConfig cfg;
  std::string error;
  ASSERT_TRUE(ParseWeaponConfig(oldLayout, cfg, &error)) << error;
  EXPECT_FALSE(cfg.NewFormat);
  ASSERT_EQ(cfg.Animations.size(), 4u);
  std::vector<std::string> names;
  for (const TNamedAnimation& a : cfg.Animations) names.push_back(a.Name);
  EXPECT_EQ(names, (std::vector<std::string>{"IDLE1", "ATTACK1", "ANIM3", "RELOAD1"}));
  // A looping of 9 is cut to the length of 5, while below an fps of 0 becomes 1 and a looping of
  // -1 becomes 0, as in head files.
  EXPECT_EQ(cfg.Animations[1].LoopFrames, 5);
  EXPECT_EQ(cfg.Animations[2].Fps, 12.5f);
  EXPECT_EQ(cfg.Animations[3].Fps, 1.0f);
  EXPECT_EQ(cfg.Animations[3].LoopFrames, 0);
  EXPECT_TRUE(cfg.Notes.empty());

  // The leading word newfmt switches to seven values per animation. The last three go to Parts,
  // which runs parallel to Animations, so index 1 means ATTACK1 in both.
  const char* newLayout =
      "newfmt\n"
      "// first, length, fps, looping, barrel anim bits, animated weapon, draw bits\n"
      "0 5 20 0 0 0 0 // IDLE1\n"
      "5 5 20 0 3 1 4 // ATTACK1\n";
  // The same cfg still holds four animations from the old layout, so the size of 2 below also
  // shows that parsing replaces earlier contents.
  ASSERT_TRUE(ParseWeaponConfig(newLayout, cfg, &error)) << error;
  EXPECT_TRUE(cfg.NewFormat);
  ASSERT_EQ(cfg.Animations.size(), 2u);
  ASSERT_EQ(cfg.Parts.size(), 2u);
  EXPECT_EQ(cfg.Animations[1].Name, "ATTACK1");
  EXPECT_EQ(cfg.Parts[1].BarrelBits, 3);
  EXPECT_TRUE(cfg.Parts[1].AnimatedWeapon);
  EXPECT_EQ(cfg.Parts[1].DrawBits, 4);
}

TEST(WeaponConfig, WhatIsSkipped) {
  struct TCase {
    std::string Text;
    std::size_t Animations;
    const char* Note;  // the first note, nullptr for none; "" for a refused text
  };
  std::string many;
  for (std::size_t i = 0; i <= kMaxWeaponAnimations; ++i) many += "0 1 1 0\n";
  // An unknown word before the first animation is skipped alone, but one after an animation ends
  // the reading. Animations already read are kept in both cases. A text that yields no animation
  // is refused, as with newfmt followed by only four of its seven values.
  const TCase cases[] = {
      {"something 0 1 1 0", 1, "line 1: \"something\" skipped"},
      {"0 1 1 0 // IDLE1\nend of config", 1, "line 2: words that are no animation: the rest skipped"},
      {"0 1 1 0\n5 5 20", 1, "line 2: the last animation is cut short: skipped"},
      {"0 1 1 0\n5 0 20 0", 1, "line 2: an animation with a value out of range: the rest skipped"},
      {"0 1 1 0\n\"5\" 1 20 0", 1, "line 2: words that are no animation: the rest skipped"},
      {many, kMaxWeaponAnimations, "line 65: more than 64 animations: the rest skipped"},
      {"newfmt 0 1 1 0", 0, ""},
      {"// nothing here", 0, ""},
      {std::string(kMaxWeaponConfigBytes + 1, '\n'), 0, ""},
  };
  for (const TCase& c : cases) {
    TWeaponConfig cfg;
    std::string error;
    const bool ok = ParseWeaponConfig(c.Text, cfg, &error);
    // The null test must come first, because a std::string may not be built from a null pointer.
    const bool refused = c.Note != nullptr && std::string(c.Note).empty();
    EXPECT_EQ(ok, !refused) << c.Text.substr(0, 40) << ": " << error;
    EXPECT_EQ(cfg.Animations.size(), c.Animations) << c.Text.substr(0, 40);
    if (refused || c.Note == nullptr) {
      EXPECT_TRUE(cfg.Notes.empty()) << c.Text.substr(0, 40);
    } else {
      ASSERT_FALSE(cfg.Notes.empty()) << c.Text.substr(0, 40);
      EXPECT_EQ(cfg.Notes[0], c.Note);
    }
  }
}

TEST(WeaponConfig, ReadBesideTheModel) {
  // The config is looked for in the model's folder under a fixed name. Backslashes come back as
  // slashes, and a model without a folder gives the bare file name.
  EXPECT_EQ(WeaponConfigPath("models/weapons2/mp40/v_mp40.md3"), "models/weapons2/mp40/weapon.cfg");
  EXPECT_EQ(WeaponConfigPath("models\\weapons2\\mp40\\v_mp40.md3"), "models/weapons2/mp40/weapon.cfg");
  EXPECT_EQ(WeaponConfigPath("lamp.md3"), "weapon.cfg");
  const std::string text = "0 5 20 0 // IDLE1\n";
  // The indexed name differs in case from the path asked for, so the read below succeeds only if
  // the lookup ignores case.
  TGameFileIndex files({{"models/weapons2/mp40/Weapon.CFG", {text.begin(), text.end()}}}, {});
  TWeaponConfig cfg;
  std::string error;
  ASSERT_TRUE(ReadWeaponConfig(&files, FindGameFile(files, WeaponConfigPath("models/weapons2/mp40/v_mp40.md3")), cfg, error))
      << error;
  EXPECT_EQ(cfg.Animations.at(0).Name, "IDLE1");
}

}  // namespace
