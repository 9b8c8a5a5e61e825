/*
 * Turns a state, movement and weapon, or an event, into the names of a legs and a torso animation
 * and plays them on a skeletal record. The lookup finds a block of the script, ChooseScriptEntry
 * takes an entry of it and ChosenLine copies out one of that entry's lines; movements and events
 * share this path. PlayPose fills a half the line leaves blank from what the record plays at that
 * moment, so an event has to be played after the pose it lies over. PoseSkeletalModel keeps that
 * order for a load: animation, pose or opening pose first, then the event.
 */
#include "assembly/CharacterPose.h"

#include <algorithm>
#include <set>

#include "assembly/SkeletonPairing.h"
#include "engine/AsciiCase.h"
#include "files/GameFileLookup.h"
#include "model/SkeletalFrames.h"

namespace {

// Sets inside sets are spread out this deep at most (the game's own sets name no sets).
constexpr int kMaxSetDepth = 8;

// Membership without spreading sets out, which suits the keywords "all" and "none".
bool Holds(const std::vector<std::string>& values, std::string_view v) {
  return std::any_of(values.begin(), values.end(), [v](const std::string& x) { return EqualIgnoringAsciiCase(x, v); });
}

// Whether value, or a member of the set of condition it names (sets spread out), is v.
bool NamesValue(const TAnimationScript& script, std::string_view condition, std::string_view value, std::string_view v,
                int depth = 0) {
  // The name is compared before it is looked up as a set, so a query naming a set matches a
  // condition naming that same set.
  if (EqualIgnoringAsciiCase(value, v)) return true;
  // The depth limit ends a set that names itself: sets are looked up at depths 0 to 7, and at
  // depth 8 a value can match by its own name only.
  const TScriptSet* set = depth < kMaxSetDepth ? FindScriptSet(script, condition, value) : nullptr;
  if (set == nullptr) return false;
  return std::any_of(set->Values.begin(), set->Values.end(),
                     [&](const std::string& x) { return NamesValue(script, condition, x, v, depth + 1); });
}

bool AnyNames(const TAnimationScript& script, const TScriptCondition& c, std::string_view v) {
  return std::any_of(c.Values.begin(), c.Values.end(),
                     [&](const std::string& x) { return NamesValue(script, c.Name, x, v); });
}

// The weapon a name stands for: a set's first weapon (sets spread out), else the name itself.
std::string ConcreteWeapon(const TAnimationScript& script, std::string name) {
  for (int depth = 0; depth < kMaxSetDepth; ++depth) {
    const TScriptSet* set = FindScriptSet(script, "weapons", name);
    // An empty set has no first weapon, so its own name comes back. Sets that lead to one another
    // in a circle stop after eight steps with the name reached by then.
    if (set == nullptr || set->Values.empty()) break;
    name = set->Values.front();
  }
  return name;
}

// Unsaid is kept apart from No so that ChooseScriptEntry can accept it in its second pass, while a
// No rules an entry out in both.
enum class THold { Yes, No, Unsaid };

// Condition names are compared exactly, in lower case; their values are compared ignoring case.
THold ConditionHolds(const TAnimationScript& script, const TScriptCondition& c, const TPoseQuery& q) {
  if (c.Name == "weapons") {
    // This comes before the test for "all", so a query without a weapon fails even "weapons all"
    // and is left with the entries that set no weapons condition.
    if (q.Weapon.empty()) return THold::No;
    if (Holds(c.Values, "all")) return THold::Yes;
    // The weapon is tried as given and then as its first weapon. With a set rifles = {mauser,
    // garand}, the query "rifles" holds for "weapons rifles" by the first test and for "weapons
    // mauser" by the second, but not for "weapons garand".
    return AnyNames(script, c, q.Weapon) || AnyNames(script, c, ConcreteWeapon(script, q.Weapon)) ? THold::Yes : THold::No;
  }
  if (c.Name == "firing") return q.Firing ? THold::Yes : THold::No;
  if (c.Name == "movetype") return AnyNames(script, c, q.Movement) ? THold::Yes : THold::No;
  if (c.Name == "mounted") return Holds(c.Values, "none") ? THold::Yes : THold::No;
  return THold::Unsaid;
}

bool ChosenLine(const TAnimationScript& script, const TScriptBlock& block, const TPoseQuery& query, std::size_t variant,
                TScriptPose& out, std::string* why) {
  const TScriptEntry* entry = ChooseScriptEntry(script, block, query);
  // The modulo below needs at least one line. On this path out is left as it was.
  if (entry == nullptr || entry->Lines.empty()) {
    if (why) *why = script.Source + ": no entry of " + block.Name + " holds for weapon \"" + query.Weapon + "\"";
    return false;
  }
  const TScriptLine& line = entry->Lines[variant % entry->Lines.size()];
  out = TScriptPose{line.Legs, line.Torso, entry->Lines.size()};
  return true;
}

// The name of the animation a half plays, "" the skeleton whole.
std::string HalfName(const TMDCFile& m, const TSkeletalHalf& half) {
  const auto& anims = m.Skeletal.Animations;
  return half.Animation >= 0 && static_cast<std::size_t>(half.Animation) < anims.size()
             ? anims[static_cast<std::size_t>(half.Animation)].Anim.Name
             : std::string();
}

// Plays pose over what m plays: a half it leaves keeps its animation (restarted).
bool PlayPose(TMDCFile& m, const TGameFileIndex* files, const TScriptPose& pose, std::string* why) {
  // A blank half is filled with the name it plays now, which is still "" when that half shows the
  // skeleton whole.
  const std::string legs = pose.Legs.empty() ? HalfName(m, m.Skeletal.Legs) : pose.Legs;
  const std::string torso = pose.Torso.empty() ? HalfName(m, m.Skeletal.Torso) : pose.Torso;
  // HalfName gives "" for legs at index -1, and this case hands that -1 back to
  // PlaySkeletalAnimations. The && keeps the second call from running when the first has failed.
  if (legs.empty() && !torso.empty()) {
    // The skeleton whole under a named torso: read the torso's skeleton by name, then play by index.
    return SelectSkeletalAnimations(m, files, torso, torso, why) &&
           PlaySkeletalAnimations(m, -1, FindSkeletalAnimation(m, torso), why);
  }
  // A torso still without a name follows the legs, so a line naming only legs moves both halves of
  // a record that showed its skeleton whole.
  return SelectSkeletalAnimations(m, files, legs, torso.empty() ? legs : torso, why);
}

// Stands first in the && chains of PlayScriptPose and PlayScriptEvent, because what follows there
// dereferences Skeletal.Script.
bool HasScript(const TMDCFile& m, std::string* why) {
  if (m.Skeletal.Script != nullptr) return true;
  if (why) *why = "the model has no animation script";
  return false;
}

bool IsDeath(std::string_view name) {
  const std::string lower = LowerAscii(std::string(name));
  return lower.find("death") != std::string::npos || lower.find("dead") != std::string::npos;
}

}  // namespace

const TScriptEntry* ChooseScriptEntry(const TAnimationScript& script, const TScriptBlock& block, const TPoseQuery& query) {
  // The first pass takes Unsaid as failing, the second as holding. If entry A asks for
  // enemy_weapon and a later entry B has no conditions, B is chosen; A is reached only when no
  // entry holds in the first pass.
  for (const bool unsaidHolds : {false, true}) {
    for (const TScriptEntry& e : block.Entries) {
      bool all = true;
      for (const TScriptCondition& c : e.Conditions) {
        const THold h = ConditionHolds(script, c, query);
        all = all && (h == THold::Yes || (h == THold::Unsaid && unsaidHolds));
      }
      // An entry without lines is passed over even when its conditions hold, so a later one can
      // still be chosen.
      if (all && !e.Lines.empty()) return &e;
    }
  }
  return nullptr;
}

// Goes from state to movement to entry; the first step that finds nothing reports itself in *why,
// and out is written only on success.
bool ScriptMovementPose(const TAnimationScript& script, const TPoseQuery& query, std::size_t variant, TScriptPose& out,
                        std::string* why) {
  const TScriptState* state = FindScriptState(script, query.State);
  if (state == nullptr) {
    if (why) *why = script.Source + ": no STATE " + query.State;
    return false;
  }
  const TScriptBlock* movement = FindScriptMovement(*state, query.Movement);
  if (movement == nullptr) {
    if (why) *why = script.Source + ": no movement " + query.Movement + " in STATE " + query.State;
    return false;
  }
  return ChosenLine(script, *movement, query, variant, out, why);
}

// Events belong to the script, not to a state, so query.State plays no part here; weapon, movement
// and firing still choose the entry.
bool ScriptEventPose(const TAnimationScript& script, std::string_view event, const TPoseQuery& query, std::size_t variant,
                     TScriptPose& out, std::string* why) {
  const TScriptBlock* block = FindScriptEvent(script, event);
  if (block == nullptr) {
    if (why) *why = script.Source + ": no event " + std::string(event);
    return false;
  }
  return ChosenLine(script, *block, query, variant, out, why);
}

// The std::set does both the sorting and the removal of duplicates. It compares exactly, so two
// spellings differing in case would be two names.
std::vector<std::string> ScriptWeaponNames(const TAnimationScript& script) {
  std::set<std::string> names;
  for (const TScriptSet& s : script.Sets) {
    if (s.Condition != "weapons") continue;
    names.insert(s.Name);
    names.insert(s.Values.begin(), s.Values.end());
  }
  auto fromBlocks = [&names](const std::vector<TScriptBlock>& blocks) {
    for (const TScriptBlock& b : blocks)
      for (const TScriptEntry& e : b.Entries)
        for (const TScriptCondition& c : e.Conditions)
          if (c.Name == "weapons") names.insert(c.Values.begin(), c.Values.end());
  };
  for (const TScriptState& s : script.States) fromBlocks(s.Movements);
  fromBlocks(script.Events);
  // These two are keywords of conditions, not weapons. Erasing them after the gathering covers the
  // sets, the movements and the events at once.
  names.erase("none");
  names.erase("all");
  return {names.begin(), names.end()};
}

std::string DefaultScriptWeapon(const TAnimationScript& script) {
  for (const TScriptSet& s : script.Sets) {
    // An empty set is skipped because ConcreteWeapon would return the set's own name for it
    // instead of a weapon.
    if (s.Condition != "weapons" || s.Values.empty()) continue;
    if (s.Name.find("twohand") != std::string::npos || s.Name.find("two_hand") != std::string::npos ||
        s.Name.find("2h") != std::string::npos)
      return ConcreteWeapon(script, s.Name);
  }
  const TScriptState* combat = FindScriptState(script, "combat");
  const TScriptBlock* idle = combat != nullptr ? FindScriptMovement(*combat, "idle") : nullptr;
  if (idle != nullptr) {
    for (const TScriptEntry& e : idle->Entries) {
      // One line with "2h" in either half is enough to mark the entry; its first weapons condition
      // with values then gives the weapon.
      const bool twoHanded = std::any_of(e.Lines.begin(), e.Lines.end(), [](const TScriptLine& l) {
        return l.Legs.find("2h") != std::string::npos || l.Torso.find("2h") != std::string::npos;
      });
      for (const TScriptCondition& c : e.Conditions)
        if (twoHanded && c.Name == "weapons" && !c.Values.empty()) return ConcreteWeapon(script, c.Values.front());
    }
  }
  for (const TScriptSet& s : script.Sets)
    if (s.Condition == "weapons" && !s.Values.empty()) return ConcreteWeapon(script, s.Name);
  return std::string();
}

bool ParsePoseText(std::string_view text, TPoseQuery& out, std::string& why) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  // Splits off up to five parts, one more than is valid, so "combat/idle/x/firing/y" fails the
  // count below instead of passing as four.
  while (parts.size() < 5) {
    const std::size_t slash = text.find('/', start);
    // After a closing slash start equals the text's size, which substr allows: "combat/idle/"
    // gives a third, empty part, the empty weapon.
    parts.emplace_back(text.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  // A fourth part that is any other word leaves this false, and the check below then refuses the
  // text.
  const bool firing = parts.size() == 4 && EqualIgnoringAsciiCase(parts[3], "firing");
  if ((parts.size() != 3 && !firing) || parts[0].empty() || parts[1].empty()) {
    why = "--pose needs STATE/MOVEMENT/WEAPON[/firing]";
    return false;
  }
  out = TPoseQuery{LowerAscii(parts[0]), LowerAscii(parts[1]), LowerAscii(parts[2]), firing};
  return true;
}

// Three tries, each less strict. For death1, walk and a looping idle the result is 2; if that idle
// does not loop, it is 1, the first that is no death.
std::int32_t DefaultAnimationIndex(const std::vector<TSkeletalAnimation>& animations) {
  for (std::size_t i = 0; i < animations.size(); ++i) {
    const TNamedAnimation& a = animations[i].Anim;
    if (a.LoopFrames > 0 && LowerAscii(a.Name).find("idle") != std::string::npos) return static_cast<std::int32_t>(i);
  }
  for (std::size_t i = 0; i < animations.size(); ++i)
    if (!IsDeath(animations[i].Anim.Name)) return static_cast<std::int32_t>(i);
  return animations.empty() ? -1 : 0;
}

std::shared_ptr<const TAnimationScript> ReadCharacterScript(const TGameFileIndex& files, const std::string& gamePath,
                                                            std::string* why) {
  // Looked up first so that an absent script gets a message of its own, apart from one that fails
  // to read.
  if (FindGameFile(files, gamePath).empty()) {
    if (why) *why = gamePath + ": the animation script is not in the game";
    return nullptr;
  }
  auto script = std::make_shared<TAnimationScript>();
  std::string error;
  if (!ReadAnimationScript(files, gamePath, *script, error)) {
    if (why) *why = error;
    return nullptr;
  }
  return script;
}

bool PlayScriptPose(TMDCFile& m, const TGameFileIndex* files, const TPoseQuery& query, std::size_t variant,
                    std::string* why) {
  // The pose is worked out in full before PlayPose touches m, so a script that gives none leaves
  // the record alone.
  TScriptPose pose;
  return HasScript(m, why) && ScriptMovementPose(*m.Skeletal.Script, query, variant, pose, why) &&
         PlayPose(m, files, pose, why);
}

bool PlayScriptEvent(TMDCFile& m, const TGameFileIndex* files, std::string_view event, const TPoseQuery& query,
                     std::size_t variant, std::string* why) {
  TScriptPose pose;
  return HasScript(m, why) && ScriptEventPose(*m.Skeletal.Script, event, query, variant, pose, why) &&
         PlayPose(m, files, pose, why);
}

TPoseQuery OpeningPoseQuery(const TAnimationScript& script) {
  TPoseQuery q;
  q.Weapon = DefaultScriptWeapon(script);
  return q;
}

bool PoseSkeletalModel(TMDCFile& m, const TGameFileIndex* files, const TAnimationChoice& choice, std::string* why,
                       std::string* legs, std::string* torso) {
  // This return and the next succeed without writing *legs or *torso.
  if (!m.Loaded) return true;
  if (!IsSkeletalFormat(m.Format) && choice.Animation.empty() && choice.Pose.empty() && choice.Event.empty()) return true;
  bool posed = false;
  // The event below uses this query too: on its own it is chosen with the opening weapon, after a
  // pose with the weapon of that pose.
  TPoseQuery query = m.Skeletal.Script != nullptr ? OpeningPoseQuery(*m.Skeletal.Script) : TPoseQuery{};
  if (!choice.Animation.empty()) {
    if (!SelectSkeletalAnimations(m, files, choice.Animation, "", why)) return false;
  } else if (!choice.Pose.empty()) {
    // ParsePoseText needs a string to write to, while why may be null.
    std::string reason;
    if (!ParsePoseText(choice.Pose, query, reason) || !PlayScriptPose(m, files, query, 0, &reason)) {
      if (why) *why = reason;
      return false;
    }
  } else {
    // A script that cannot give the opening pose is no error, so its reason is dropped and the
    // fallback is tried. With no animations the fallback is -1 and the record stays as it is.
    posed = m.Skeletal.Script != nullptr && PlayScriptPose(m, files, query, 0, nullptr);
    const std::int32_t fallback = DefaultAnimationIndex(m.Skeletal.Animations);
    if (!posed && fallback >= 0)
      SelectSkeletalAnimations(m, files, m.Skeletal.Animations[static_cast<std::size_t>(fallback)].Anim.Name, "", nullptr);
  }
  // Comes last because the halves the event leaves blank are read from the pose just set. A
  // failure here does not undo that pose.
  if (!choice.Event.empty() && !PlayScriptEvent(m, files, choice.Event, query, 0, why)) return false;
  // Read back from the record, so the names also reflect a fallback or an event.
  if (legs) *legs = HalfName(m, m.Skeletal.Legs);
  if (torso) *torso = HalfName(m, m.Skeletal.Torso);
  return true;
}
