// A character's pose from its animation script: the table asked by state, movement, weapon and
// firing (first match, sets, variants, events and the conditions a pose does not say), the pose a
// character opens in with and without a script, and the meshes a character names besides its
// body (the corpse) posed on its group.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../common/CharacterFixture.h"
#include "assembly/CharacterAssembly.h"
#include "assembly/CharacterPose.h"
#include "assembly/ModelFile.h"
#include "assembly/SkeletonCandidates.h"
#include "assembly/SkeletonPairing.h"
#include "files/GameFileIndex.h"
#include "files/GameFileLookup.h"

namespace {

// Checks how a small animation script becomes the legs and torso animations of a character. The
// first tests ask the parsed table and the pose text parser directly. The later ones load a medic
// from an in-memory game and look at what the loaded record plays. This one script text serves
// both, so its rule order and names are shared state: a rule moved or renamed here changes what
// the tables, the opening pose and the events expect further down.
const char* const kScript =
    "DEFINES\n{\n"
    "\tset weapons pistols = luger AND colt\n"
    "\tset weapons twohanded = mp40 AND thompson\n"
    "\tset movetype moving = walk AND run\n"
    "}\n"
    "ANIMATIONS\n{\n"
    "\tSTATE COMBAT\n\t{\n"
    "\t\tidle\n\t\t{\n"
    "\t\t\tmounted mg42 { both stand_mg42 }\n"
    "\t\t\tweapons twohanded, firing { legs stand_2h torso firing_2h }\n"
    "\t\t\tweapons twohanded\n\t\t\t{\n\t\t\t\tboth stand_2h\n\t\t\t\tboth stand_2h_b\n\t\t\t}\n"
    "\t\t\tweapons pistols, firing { torso firing_pistol }\n"
    "\t\t\tleaning left { both lean }\n"
    "\t\t\tdefault { both stand_any }\n"
    "\t\t}\n"
    "\t\twalk { movetype moving { legs walk_any } }\n"
    "\t}\n"
    "\tSTATE RELAXED { idle { weapons all { both relaxed_idle } } }\n"
    "}\n"
    "EVENTS\n{\n"
    "\treload { weapons twohanded { torso reload_2h } }\n"
    "\tdeath { enemy_position behind { both death_back } default { both death_front } }\n"
    "\tpain { health_level 1 { torso pain_1 } }\n"
    "}\n";

// The text is handed over directly, so an empty game index is enough here. The name passed with it
// is what failure messages start with, as in "human_base.script: no event jump".
TAnimationScript Script() {
  TAnimationScript s;
  std::string error;
  // EXPECT, since gtest's ASSERT macros return void and cannot be used in a function that returns
  // a value.
  EXPECT_TRUE(ParseAnimationScriptText(TGameFileIndex({}, {}), "human_base.script", kScript, s, error)) << error;
  return s;
}

TEST(CharacterPose, TheScriptsTableByStateMovementAndWeapon) {
  const TAnimationScript s = Script();
  struct TCase {
    TPoseQuery Query;
    std::size_t Variant;
    const char* Legs;
    const char* Torso;
  };
  const TCase cases[] = {
      {{"combat", "idle", "mp40", false}, 0, "stand_2h", "stand_2h"},
      {{"COMBAT", "Idle", "MP40", false}, 1, "stand_2h_b", "stand_2h_b"},  // Next variant
      {{"combat", "idle", "thompson", false}, 2, "stand_2h", "stand_2h"},  // wraps round
      {{"combat", "idle", "twohanded", false}, 0, "stand_2h", "stand_2h"},  // a set: its first weapon
      {{"combat", "idle", "thompson", true}, 0, "stand_2h", "firing_2h"},   // the first that holds
      {{"combat", "idle", "colt", true}, 0, "", "firing_pistol"},           // the legs left as they are
      {{"combat", "idle", "mg42", false}, 0, "stand_any", "stand_any"},     // never mounted; leaning unsaid
      {{"combat", "walk", "mp40", false}, 0, "walk_any", ""},               // movetype through its set
      {{"relaxed", "idle", "knife", false}, 0, "relaxed_idle", "relaxed_idle"},  // weapons all
  };
  for (const TCase& c : cases) {
    TScriptPose pose;
    std::string why;
    ASSERT_TRUE(ScriptMovementPose(s, c.Query, c.Variant, pose, &why)) << c.Query.Weapon << ": " << why;
    EXPECT_EQ(pose.Legs, c.Legs) << c.Query.State << "/" << c.Query.Movement << "/" << c.Query.Weapon;
    EXPECT_EQ(pose.Torso, c.Torso) << c.Query.State << "/" << c.Query.Movement << "/" << c.Query.Weapon;
  }
  // The count a caller can step through with the variant number: the unfired twohanded rule has
  // two "both" lines.
  TScriptPose pose;
  ASSERT_TRUE(ScriptMovementPose(s, {"combat", "idle", "mp40", false}, 0, pose));
  EXPECT_EQ(pose.Variants, 2u);

  std::string why;
  // A state or movement the script lacks is a failure with its own reason, not a fall back to
  // another state.
  EXPECT_FALSE(ScriptMovementPose(s, {"alert", "idle", "mp40", false}, 0, pose, &why));
  EXPECT_EQ(why, "human_base.script: no STATE alert");
  EXPECT_FALSE(ScriptMovementPose(s, {"combat", "swim", "mp40", false}, 0, pose, &why));
  EXPECT_EQ(why, "human_base.script: no movement swim in STATE combat");
  // Even "weapons all" needs some weapon to be said, and RELAXED idle has no default rule to catch
  // an empty one.
  EXPECT_FALSE(ScriptMovementPose(s, {"relaxed", "idle", "", false}, 0, pose, &why));  // no weapon

  // Events: a condition the pose does not say passes only when nothing else holds.
  struct TEvent {
    const char* Name;
    const char* Weapon;
    const char* Legs;
    const char* Torso;
  };
  // Reload tests the weapon through its set. Death skips "enemy_position behind", which the query
  // cannot answer, because its default holds. Pain has no rule but the unanswerable health_level,
  // so that one is taken.
  const TEvent events[] = {
      {"reload", "thompson", "", "reload_2h"},
      {"DEATH", "mp40", "death_front", "death_front"},
      {"pain", "mp40", "", "pain_1"},
  };
  for (const TEvent& e : events) {
    // The same pose object is passed for each event, so the call has to overwrite both halves:
    // pain expects empty legs right after death filled them with death_front.
    ASSERT_TRUE(ScriptEventPose(s, e.Name, {"combat", "idle", e.Weapon, false}, 0, pose, &why)) << why;
    EXPECT_EQ(pose.Legs, e.Legs) << e.Name;
    EXPECT_EQ(pose.Torso, e.Torso) << e.Name;
  }
  // A weapon condition is one the pose does say, so luger failing "twohanded" is a real no, unlike
  // the unsaid health_level of pain.
  EXPECT_FALSE(ScriptEventPose(s, "reload", {"combat", "idle", "luger", false}, 0, pose, &why));
  EXPECT_FALSE(ScriptEventPose(s, "jump", {"combat", "idle", "mp40", false}, 0, pose, &why));
  EXPECT_EQ(why, "human_base.script: no event jump");

  // Not the first weapon declared, which would be luger from the pistols set.
  EXPECT_EQ(DefaultScriptWeapon(s), "mp40");
  // Sets and their members come in one sorted list, since a query accepts either. The mg42, met
  // only in a mounted condition, and the word "all" are not in it.
  EXPECT_EQ(ScriptWeaponNames(s),
            (std::vector<std::string>{"colt", "luger", "mp40", "pistols", "thompson", "twohanded"}));
}

// Text is lowercased and split at slashes into three fields, or four when the last is "firing".
// The weapon may be empty but its slash may not be left out: "relaxed/idle/" parses, "combat/idle"
// does not.
TEST(CharacterPose, PoseText) {
  struct TCase {
    const char* Text;
    bool Parses;
    TPoseQuery Query;
  };
  const TCase cases[] = {
      {"combat/idle/mp40", true, {"combat", "idle", "mp40", false}},
      {"COMBAT/Walk/Thompson/FIRING", true, {"combat", "walk", "thompson", true}},
      {"relaxed/idle/", true, {"relaxed", "idle", "", false}},
      {"combat/idle", false, {}},
      {"combat/idle/mp40/reloading", false, {}},
      {"combat/idle/mp40/firing/x", false, {}},
      {"/idle/mp40", false, {}},
  };
  for (const TCase& c : cases) {
    TPoseQuery q;
    std::string why;
    ASSERT_EQ(ParsePoseText(c.Text, q, why), c.Parses) << c.Text;
    if (!c.Parses) {
      // One message covers each way of failing, and the query is not looked at after a failure.
      EXPECT_EQ(why, "--pose needs STATE/MOVEMENT/WEAPON[/firing]");
      continue;
    }
    EXPECT_EQ(q.State, c.Query.State);
    EXPECT_EQ(q.Movement, c.Query.Movement);
    EXPECT_EQ(q.Weapon, c.Query.Weapon);
    EXPECT_EQ(q.Firing, c.Query.Firing);
  }
}

// Used both as the character's undressedCorpseModel and as the mesh's own name in the game; the
// corpse is tied to its character by these two agreeing.
constexpr const char* kCorpse = "models/players/temperate/common/naked.mdm";

// The medic with a script, a corpse mesh and a group whose first animation is a death.
std::vector<TMemoryGameFile> ScriptedMedicGame(bool withScript) {
  std::vector<TMemoryGameFile> game = MedicGame();
  for (TMemoryGameFile& f : game) {
    if (f.Name == kMedicChar) {
      f.Bytes = Text(std::string("characterDef {\n mesh \"models/players/axis/medic/body.mdm\"\n skin medic\n") +
                     " animationgroup \"animations/human_base.anim\"\n" +
                     (withScript ? " animationscript \"animations/scripts/human_base.script\"\n" : "") +
                     " undressedCorpseModel \"" + kCorpse + "\"\n undressedCorpseSkin axis_medic\n}\n");
    } else if (f.Name == "animations/human_base.anim") {
      // The absences matter too: no death_front and no firing_pistol, so the script can name
      // animations that this group cannot play. Of the looping ones, run stands before
      // relaxed_idle, so taking the first loop would not give an idle.
      f.Bytes = Text(
          "animgroup {\n animfile \"animations/human/base/body.mdx\" {\n"
          "  death_1 0 2 0 10 0 0 0\n  run 1 1 1 20 0 0 0\n  relaxed_idle 0 2 2 10 0 0 0\n"
          "  stand_2h 0 2 2 10 0 0 0\n  firing_2h 1 1 0 20 0 0 0\n  reload_2h 0 2 0 10 0 0 0\n }\n"
          " animfile \"animations/human/base/akimbo.mdx\" {\n  akimbo_idle 0 2 2 10 0 0 0\n }\n}\n");
    }
  }
  // Added even without withScript, so in that case the script is in the game but no character
  // names it.
  game.push_back({"animations/scripts/human_base.script", Text(kScript)});
  game.push_back({"animations/human/base/akimbo.mdx", WriteMDX(TwoBoneSkeleton())});
  game.push_back({kCorpse, BodyMdm()});
  return game;
}

TEST(CharacterPose, ACharacterOpensInTheScriptsCombatIdle) {
  const TGameFileIndex files(ScriptedMedicGame(true), {});
  TMDCFile root;
  TCharacterAssembly a;
  std::string error;
  // Nothing is asked for, so the pose is combat idle with the script's default weapon, mp40, not
  // firing: the first line of the unfired twohanded rule, stand_2h on both halves.
  ASSERT_TRUE(LoadCharacter(root, files, FindGameFile(files, kMedicChar), a, error)) << error;
  ASSERT_NE(root.Skeletal.Script, nullptr);
  EXPECT_EQ(a.Animation, "stand_2h");
  EXPECT_EQ(a.TorsoAnimation, "stand_2h");

  // A pose and an event asked for; what the script lacks fails the load, naming it.
  ASSERT_TRUE(LoadCharacter(root, files, FindGameFile(files, kMedicChar), a, error,
                            {"", "combat/idle/mp40/firing", ""}))
      << error;
  EXPECT_EQ(a.Animation, "stand_2h");
  EXPECT_EQ(a.TorsoAnimation, "firing_2h");
  ASSERT_TRUE(LoadCharacter(root, files, FindGameFile(files, kMedicChar), a, error, {"", "", "reload"})) << error;
  // Reload names only a torso, so the legs keep the opening pose.
  EXPECT_EQ(a.Animation, "stand_2h");
  EXPECT_EQ(a.TorsoAnimation, "reload_2h");
  EXPECT_FALSE(LoadCharacter(root, files, FindGameFile(files, kMedicChar), a, error, {"", "combat/swim/mp40", ""}));
  EXPECT_NE(error.find("no movement swim"), std::string::npos) << error;
  // The script names an animation the group lacks.
  EXPECT_FALSE(LoadCharacter(root, files, FindGameFile(files, kMedicChar), a, error, {"", "", "death"}));
  // The death event resolves to its default, death_front, while the group has only death_1.
  EXPECT_NE(error.find("death_front"), std::string::npos) << error;

  // Playing the script on the record: Next variant's line, an event over the pose.
  std::string why;
  // Runs on the record as the failed death load left it, with script and animations still there.
  // The colt's rule is found, but its animation is not in the group.
  EXPECT_FALSE(PlayScriptPose(root, &files, {"combat", "idle", "colt", true}, 0, &why));
  EXPECT_NE(why.find("firing_pistol"), std::string::npos) << why;
  ASSERT_TRUE(PlayScriptPose(root, &files, {"combat", "idle", "mp40", true}, 0, &why)) << why;
  // What the Pose box plays: the halves as the script's line names them.
  auto playing = [&root](const TSkeletalHalf& half) {
    return root.Skeletal.Animations[static_cast<std::size_t>(half.Animation)].Anim.Name;
  };
  EXPECT_EQ(playing(root.Skeletal.Legs), "stand_2h");
  EXPECT_EQ(playing(root.Skeletal.Torso), "firing_2h");
  // The event goes over the firing pose: the torso changes from firing_2h to reload_2h and the
  // legs stay.
  ASSERT_TRUE(PlayScriptEvent(root, &files, "reload", {"combat", "idle", "mp40", true}, 0, &why)) << why;
  EXPECT_EQ(playing(root.Skeletal.Torso), "reload_2h");
  EXPECT_EQ(playing(root.Skeletal.Legs), "stand_2h");
}

TEST(CharacterPose, WithoutAScriptTheFirstLoopingIdleNeverADeath) {
  const TGameFileIndex files(ScriptedMedicGame(false), {});
  TMDCFile root;
  TCharacterAssembly a;
  std::string error;
  ASSERT_TRUE(LoadCharacter(root, files, FindGameFile(files, kMedicChar), a, error)) << error;
  EXPECT_EQ(root.Skeletal.Script, nullptr);
  // Both death_1 and the looping run come earlier in the group and are passed over.
  EXPECT_EQ(a.Animation, "relaxed_idle");

  auto anim = [](const char* name, std::int32_t loop) {
    TSkeletalAnimation a;
    a.Anim.Name = name;
    a.Anim.LoopFrames = loop;
    return a;
  };
  // An idle that does not loop still goes before a looping stand further on.
  EXPECT_EQ(DefaultAnimationIndex({anim("death_1", 0), anim("idle_once", 0), anim("stand", 2)}), 1);
  EXPECT_EQ(DefaultAnimationIndex({anim("dead_1", 0), anim("idle", 3)}), 1);
  // With nothing but a death to choose from, the death is taken after all; only an empty list
  // gives -1, which must not be used as an index.
  EXPECT_EQ(DefaultAnimationIndex({anim("death_1", 2)}), 0);
  EXPECT_EQ(DefaultAnimationIndex({}), -1);
}

TEST(CharacterPose, TheCorpseMeshPairsWithItsCharactersGroup) {
  const TGameFileIndex files(ScriptedMedicGame(true), {});
  // akimbo.mdx comes first by game path; the character's group names body.mdx first.
  const TSkeletonSearch search = FindSkeletonCandidates(files, kCorpse);
  // Stops the test before Candidates[0] is read from an empty list.
  ASSERT_FALSE(search.Candidates.empty());
  EXPECT_EQ(search.Candidates[0].Mdx, "animations/human/base/body.mdx");
  // The link is the character's undressedCorpseModel line; the script comes along from the same
  // character file.
  EXPECT_EQ(search.Candidates[0].Source, TSkeletonSource::Character);
  EXPECT_EQ(search.Candidates[0].Script, "animations/scripts/human_base.script");

  TMDCFile m;
  TMDCLoadFailure failure;
  ASSERT_TRUE(LoadGameModelFile(m, files, FindGameFile(files, kCorpse), failure)) << failure.Reason;
  EXPECT_EQ(m.Skeletal.AnimationGroup, "animations/human_base.anim");
  EXPECT_NE(m.Skeletal.Script, nullptr);

  // A skeleton named by the caller keeps the group and the script of the character posing the
  // mesh on it; one outside the group poses it without.
  const std::string mesh = FindGameFile(files, "models/players/axis/medic/body.mdm");
  // akimbo.mdx is the second file of the medic's group, so naming it does not cost the mesh its
  // group.
  ASSERT_TRUE(LoadGameModelFile(m, files, mesh, failure, FindGameFile(files, "animations/human/base/akimbo.mdx")))
      << failure.Reason;
  EXPECT_EQ(m.Skeletal.AnimationGroup, "animations/human_base.anim");
  std::string why;
  EXPECT_TRUE(SelectSkeletalAnimations(m, &files, "akimbo_idle", "", &why)) << why;
  // An empty request goes back to the script's opening pose: legs that just played akimbo_idle
  // return to stand_2h, an animation listed under body.mdx and not under the skeleton the caller
  // named.
  EXPECT_TRUE(PoseSkeletalModel(m, &files, {}, &why));
  EXPECT_EQ(m.Skeletal.Animations[static_cast<std::size_t>(m.Skeletal.Legs.Animation)].Anim.Name, "stand_2h");
}

}  // namespace
