// Animation groups (.anim): the MDX skeleton files a character's animations come from and the
// named animations in each, read as the game reads them, through its preprocessor
// (ScriptPreprocessor.h), so the `#include`d .aninc lists are part of the group:
//
//   animgroup {
//     animfile "animations/human/base/body.mdx" {
//       #include "animations/human/base/body.aninc"   // lines of: name first num loop fps
//     }                                               //   moveSpeed transition reversed
//   }
//
// GL-free. The frames of an animation index its own animfile's MDX; that the MDX has them is
// checked where the MDX is loaded (AnimationFitsFrames, ClampAnimationToFrames), and the clock
// never leaves the model whatever the file says.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formats/NamedAnimation.h"
#include "formats/ScriptPreprocessor.h"

class TGameFileIndex;

// Bounds of a group beyond those of the preprocessor. The game's own group has 10 MDX files and
// 232 animations.
inline constexpr std::size_t kMaxGroupMdxFiles = 256;
inline constexpr std::size_t kMaxGroupAnimations = 8192;
inline constexpr std::size_t kMaxGroupNotes = 32;

// One animfile block: an MDX and its animations.
struct TAnimationGroupFile {
  std::string Mdx;                           // game path as written
  std::vector<TNamedAnimation> Animations;   // in file order; names lower-cased
};

struct TAnimationGroup {
  std::string Source;                        // the .anim's game path (or the name it was given)
  std::vector<TAnimationGroupFile> Files;    // the animfile blocks in file order
  std::vector<std::string> ReadFiles;        // the game files read: the group first, then includes
  std::uint64_t BytesRead = 0;               // their bytes, an include read again counted again
  // What was left out, each "FILE line N: …": animations with values out of range, directives
  // skipped by the preprocessor. At most kMaxGroupNotes; NoteCount counts them all.
  std::vector<std::string> Notes;
  std::size_t NoteCount = 0;

  // The total number of animations over all files.
  std::size_t AnimationCount() const;
};

// Where a named animation of a group lies.
struct TGroupAnimationRef {
  std::size_t File = 0;                      // index into TAnimationGroup::Files
  const TNamedAnimation* Animation = nullptr;
};

// The first animation named name (compared ignoring ASCII case) in the group's file order, with
// its file; Animation nullptr when there is none.
TGroupAnimationRef FindGroupAnimation(const TAnimationGroup& group, std::string_view name);

// Parses an animation group from the preprocessed tokens of pre into out, replacing it. Syntax:
// `animgroup {`, then `animfile PATH { … }` blocks up to the closing "}" (words compared ignoring
// ASCII case; what follows that "}" is not read); each animation is a name and seven integers,
// `first num loop fps moveSpeed transition reversed`. Names are lower-cased; a name given twice
// within one animfile block replaces the earlier animation there, as in the game. Per animation:
// fps 0 means 1; reversed is any non-zero value. An animation with first < 0, num < 1, loop < 0,
// fps < 0, transition < 0, or a name longer than kMaxAnimationNameBytes is left out with a note;
// the rest is read on. Returns false, with out empty and error saying why ("FILE line N: …"),
// for a syntax error (a missing brace or word, a value that is no integer in int32), more than
// kMaxGroupMdxFiles blocks or kMaxGroupAnimations animations. Linear in the tokens; safe on any
// tokens.
bool ParseAnimationGroup(const TPreprocessedScript& pre, TAnimationGroup& out, std::string& error);

// Reads the group at the game path gamePath through files: PreprocessGameScript with limits, then
// ParseAnimationGroup. False with error when either fails. Safe on untrusted files.
bool ReadAnimationGroup(const TGameFileIndex& files, std::string_view gamePath, TAnimationGroup& out, std::string& error,
                        const TScriptSourceLimits& limits = {});

// The same for the text of a group file held by the caller (named name), its includes read
// through files.
bool ParseAnimationGroupText(const TGameFileIndex& files, std::string_view name, std::string_view text, TAnimationGroup& out,
                             std::string& error, const TScriptSourceLimits& limits = {});
