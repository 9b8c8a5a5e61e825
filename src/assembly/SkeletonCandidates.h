// Which MDX skeletons can animate an MDM mesh: an MDM has no frames of its own, and nothing in it
// names its skeleton, so the game files are searched the way the game pairs them. GL-free: lists
// game paths and reads only character files and animation groups; the caller reads the MDX files
// (ReadMDXHeaderCounts tells cheaply whether one's bones cover the mesh).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formats/AnimationGroup.h"

class TGameFileIndex;

// Bounds of the search: character files read (the game has a few dozen), groups kept, and the
// bytes of both read in all (the game's come to some 100 KiB).
inline constexpr std::size_t kMaxSkeletonCharacterFiles = 4096;
inline constexpr std::size_t kMaxSkeletonGroups = 256;
inline constexpr std::uint64_t kMaxSkeletonSearchBytes = std::uint64_t{64} << 20;  // 64 MiB
inline constexpr std::size_t kMaxSkeletonNotes = 32;

// Where a candidate was found, in the order they are tried.
enum class TSkeletonSource {
  Character,  // an animationgroup MDX of a character whose mesh is this MDM
  Folder,     // an .mdx in the MDM's own folder
  Game,       // any .mdx of the game
};

inline constexpr std::size_t kNoGroup = static_cast<std::size_t>(-1);

struct TSkeletonCandidate {
  std::string Mdx;                  // the MDX's game path as the game files spell it
  TSkeletonSource Source = TSkeletonSource::Game;
  std::string Character;            // Character: the .char (game path) that led here
  std::size_t Group = kNoGroup;     // Character: index into TSkeletonSearch::Groups
  std::size_t GroupFile = kNoGroup; // Character: index into that group's Files (its animations)
  std::string Script;               // Character: its animationscript (game path), "" none
};

struct TSkeletonSearch {
  std::vector<TSkeletonCandidate> Candidates;  // each MDX once, its first finding kept
  std::vector<TAnimationGroup> Groups;         // the groups read, each once
  // What could not be used, each "FILE: reason": character files and groups that fail to read,
  // an MDX a group names that is not in the game. At most kMaxSkeletonNotes; NoteCount counts all.
  std::vector<std::string> Notes;
  std::size_t NoteCount = 0;
  std::size_t CharacterFilesRead = 0;          // the work done: files read,
  std::uint64_t BytesRead = 0;                 // and their bytes (character files and groups)
};

// The skeleton candidates for the MDM at the game path mdm (any case, "\" or "/"):
//  1. the MDX files of the animation group of every character file under "characters/" (in order
//     of game path) that names this MDM, ignoring case, as its mesh, its undressedCorpseModel or
//     under any other key, in the group's order;
//  2. else the .mdx files of the MDM's folder, by name;
//  3. else every .mdx of the game, by game path.
// With everyTier, all three are listed in that order (each MDX once) rather than the first that
// has any. A mdm that is no game path finds only the third. Character files beyond
// kMaxSkeletonCharacterFiles, and files once kMaxSkeletonSearchBytes are read, are not read (a
// note says so); files that fail to read are noted and passed over. Never throws for file
// problems; safe on untrusted game files.
TSkeletonSearch FindSkeletonCandidates(const TGameFileIndex& files, std::string_view mdm, bool everyTier = false);
