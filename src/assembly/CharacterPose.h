// A character's pose as the game chooses it: its animation script (formats/AnimationScript.h)
// asked for a state, movement and weapon gives the legs' and torso's animations, and an event
// gives what the torso (and maybe the legs) play over them. Also the pose a character opens in.
// GL-free; the record's animations are played through SelectSkeletalAnimations.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "formats/AnimationScript.h"
#include "model/UnitMDC.h"

class TGameFileIndex;

// What a pose asks of the script. Names compare ignoring case.
struct TPoseQuery {
  std::string State = "combat";  // a STATE of ANIMATIONS
  std::string Movement = "idle"; // a movement of that state
  std::string Weapon;            // a weapon, or a set of them standing for its first; "" none
  bool Firing = false;
};

// What the script gives: the animations of the line chosen; "" where the line leaves a half as
// it is.
struct TScriptPose {
  std::string Legs, Torso;
  std::size_t Variants = 0;  // the lines of the entry chosen (the game picks one at random)
};

// The entry of block the query chooses: the first whose conditions all hold. "weapons V…" holds
// when the query's weapon (a set: its first weapon) is among V… with their sets spread out, or V…
// holds "all";
// "firing" when the query fires; "movetype V…" when its movement is among V… (sets spread out);
// "mounted" never (the query mounts nothing) but "mounted none"; an entry without conditions
// always. Conditions a pose does not say (enemy_weapon, impact_point, …) hold in a second pass
// only, when no entry held in the first. Null when no entry holds.
const TScriptEntry* ChooseScriptEntry(const TAnimationScript& script, const TScriptBlock& block, const TPoseQuery& query);

// The pose of query's state and movement: line variant (modulo the lines) of the entry chosen.
// False, with *why saying what the script lacks, when it has no such state or movement or no
// entry holds.
bool ScriptMovementPose(const TAnimationScript& script, const TPoseQuery& query, std::size_t variant, TScriptPose& out,
                        std::string* why = nullptr);

// The same for the event named event, its entries chosen by query.
bool ScriptEventPose(const TAnimationScript& script, std::string_view event, const TPoseQuery& query, std::size_t variant,
                     TScriptPose& out, std::string* why = nullptr);

// The weapons the script names, in its sets and its conditions, and its sets of weapons, each
// once, sorted: what a user chooses among.
std::vector<std::string> ScriptWeaponNames(const TAnimationScript& script);

// The weapon a character opens holding: the first weapon of the first set of weapons whose name
// says two-handed ("twohand", "two_hand" or "2h" in it); else the first weapon of the combat
// idle's entries whose lines play an animation with "2h" in its name; else the script's first
// weapon; "" when it names none.
std::string DefaultScriptWeapon(const TAnimationScript& script);

// "STATE/MOVEMENT/WEAPON[/firing]" into out (WEAPON may be empty: "combat/idle/"). False with why
// for any other text.
bool ParsePoseText(std::string_view text, TPoseQuery& out, std::string& why);

// The animation a model without a script opens in: the first looping one whose name holds
// "idle", else the first whose name holds no "death" or "dead", else the first; -1 for none.
std::int32_t DefaultAnimationIndex(const std::vector<TSkeletalAnimation>& animations);

// Reads the script at the game path gamePath; null with *why when it is not in the game or does
// not read. Safe on untrusted files.
std::shared_ptr<const TAnimationScript> ReadCharacterScript(const TGameFileIndex& files, const std::string& gamePath,
                                                            std::string* why);

// What a load is asked to play on a skeletal model; all empty: the opening pose.
struct TAnimationChoice {
  std::string Animation;  // a named animation on both halves
  std::string Pose;       // "STATE/MOVEMENT/WEAPON[/firing]" of the script
  std::string Event;      // an event of the script played over the pose
};

// Plays query's pose (line variant) on the skeletal record m through its script
// (Skeletal.Script), its animations' skeletons read through files. False with *why, m unchanged,
// when m has no script, the script gives no pose, or the group lacks an animation it names.
bool PlayScriptPose(TMDCFile& m, const TGameFileIndex* files, const TPoseQuery& query, std::size_t variant,
                    std::string* why);

// Plays the event over what m plays now: the event's torso (and legs, where its line names them)
// from their start. False with *why as PlayScriptPose.
bool PlayScriptEvent(TMDCFile& m, const TGameFileIndex* files, std::string_view event, const TPoseQuery& query,
                     std::size_t variant, std::string* why);

// The query a character opens with: combat, idle, DefaultScriptWeapon, not firing.
TPoseQuery OpeningPoseQuery(const TAnimationScript& script);

// Puts the skeletal record m, paired with its group, into the pose choice asks for: the named
// animation, else the script's pose, else the opening pose (the script's for OpeningPoseQuery,
// else DefaultAnimationIndex's animation, else the skeleton whole); then the event, when given.
// The names played ("" the skeleton whole) go to *legs and *torso. False with *why, for a
// choice that cannot be played (the opening pose never fails); a model without named animations
// (a vertex model, an MDS) fails any choice and keeps its frames without one.
bool PoseSkeletalModel(TMDCFile& m, const TGameFileIndex* files, const TAnimationChoice& choice, std::string* why,
                       std::string* legs = nullptr, std::string* torso = nullptr);
