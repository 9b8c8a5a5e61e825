// Animation scripts (.script, named by a character file's animationscript): which named
// animations of the character's group its legs and torso play, by state, movement, weapon and
// the like, and for the events that interrupt them. Read through the game's preprocessor
// (ScriptPreprocessor.h) into a table; choosing an entry for a pose sits above the readers
// (assembly/CharacterPose.h). GL-free.
//
//   DEFINES {
//     set weapons twohanded = mp40 AND thompson      // a name standing for values of a condition
//   }
//   ANIMATIONS {
//     STATE COMBAT {
//       idle {                                       // a movement
//         weapons twohanded, firing {                // conditions, on one line, "," between
//           legs stand_2h torso firing_2h            // a line: the game picks one at random
//         }
//         weapons twohanded { both stand_2h }
//       }
//     }
//   }
//   EVENTS {
//     reload { weapons twohanded { torso reload_2h } }
//   }
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formats/ScriptPreprocessor.h"

class TGameFileIndex;

// Bounds beyond those of the preprocessor. The game's own script has some 3200 lines; every
// record read (a set, state, movement, event, entry, condition, value or line) counts towards
// kMaxScriptRecords.
inline constexpr std::size_t kMaxScriptRecords = std::size_t{1} << 18;
inline constexpr std::size_t kMaxScriptWordBytes = 64;  // names and values, as the game keeps them
inline constexpr std::size_t kMaxScriptNotes = 32;

// One condition of an entry: its name and the words that follow it ("AND" left out), all
// lower-cased. "firing" has no values; "weapons" names weapons or sets of them.
struct TScriptCondition {
  std::string Name;
  std::vector<std::string> Values;
};

// One line of an entry: the animations it plays, lower-cased; "" where it leaves a half as it is
// ("torso reload_2h"). "both A" sets both.
struct TScriptLine {
  std::string Legs, Torso;
  std::int32_t Duration = 0;  // "duration N", milliseconds; 0 when not given
  std::string Sound;          // "sound NAME", as written
};

// A condition block and its lines. No conditions (a block "default", or lines straight inside the
// movement) always holds.
struct TScriptEntry {
  std::vector<TScriptCondition> Conditions;
  std::vector<TScriptLine> Lines;  // at least one
  std::uint32_t Line = 0;          // where its conditions stand, for messages
};

// A movement of a state ("idle", "walkcr", …) or an event ("reload", "death", …): its entries in
// file order, the first whose conditions hold chosen. Name lower-cased.
struct TScriptBlock {
  std::string Name;
  std::vector<TScriptEntry> Entries;
};

struct TScriptState {
  std::string Name;  // lower-cased: "relaxed", "alert", "combat"
  std::vector<TScriptBlock> Movements;
};

// "set CONDITION NAME = A AND B …": NAME stands for the values A, B … of CONDITION.
struct TScriptSet {
  std::string Condition;  // lower-cased: "weapons", "movetype", …
  std::string Name;
  std::vector<std::string> Values;
};

struct TAnimationScript {
  std::string Source;                 // the script's game path (or the name it was given)
  std::vector<TScriptSet> Sets;       // DEFINES, in file order
  std::vector<TScriptState> States;   // ANIMATIONS, in file order
  std::vector<TScriptBlock> Events;   // EVENTS, in file order
  std::uint64_t BytesRead = 0;
  // Words the reader does not know (sections, keywords, condition lines without a block), passed
  // over: SkippedCount counts them, Notes names the first kMaxScriptNotes ("FILE line N: …"),
  // with the preprocessor's notes.
  std::size_t SkippedCount = 0;
  std::vector<std::string> Notes;
  std::size_t NoteCount = 0;
};

// The state, movement or event named name (any case); null when there is none.
const TScriptState* FindScriptState(const TAnimationScript& script, std::string_view name);
const TScriptBlock* FindScriptMovement(const TScriptState& state, std::string_view name);
const TScriptBlock* FindScriptEvent(const TAnimationScript& script, std::string_view name);
// The first set of condition named name (any case); null when there is none.
const TScriptSet* FindScriptSet(const TAnimationScript& script, std::string_view condition, std::string_view name);

// Parses an animation script from the preprocessed tokens of pre into out, replacing it. The
// sections DEFINES, ANIMATIONS and EVENTS (any case) each stand in braces; any other section,
// any other word where a state, movement or set belongs, a word of a line that is no keyword,
// and a "}" too many are passed over and counted. Conditions are the words of one line up to
// its "{": a condition's name, then its values ("AND" dropped), "," (alone or ending a word)
// before the next. Lines of an entry: "legs A", "torso B" and "both C" with optional
// "duration N" and "sound NAME"; a line naming no animation is passed over. Returns false, with
// out empty and error saying why ("FILE line N: …"), for a block the file leaves open, a word
// longer than kMaxScriptWordBytes, or more than kMaxScriptRecords records. Linear in the tokens;
// safe on any tokens.
bool ParseAnimationScript(const TPreprocessedScript& pre, TAnimationScript& out, std::string& error);

// Reads the script at the game path gamePath through files: PreprocessGameScript with limits,
// then ParseAnimationScript. False with error when either fails. Safe on untrusted files.
bool ReadAnimationScript(const TGameFileIndex& files, std::string_view gamePath, TAnimationScript& out,
                         std::string& error, const TScriptSourceLimits& limits = {});

// The same for the text of a script held by the caller (named name), its includes read through files.
bool ParseAnimationScriptText(const TGameFileIndex& files, std::string_view name, std::string_view text,
                              TAnimationScript& out, std::string& error, const TScriptSourceLimits& limits = {});
