// Finding and attaching the skeleton of an MDM mesh just read, and the skeletons its named
// animations play: the skeleton named by the caller; else, for a mesh among the game's files, the
// candidates the game's own pairing gives (assembly/SkeletonCandidates.h: the animation group of
// every character whose mesh it is, then the .mdx files of its folder, then every .mdx of the
// game); else the .mdx files beside the mesh on disk (its own name first). The choices are kept
// in the record (Skeletal.SkeletonChoices) and the first that reads and covers the mesh's bones is
// taken; one found through a character brings its group's named animations and its animation
// script (Skeletal.Script). Above the readers:
// it reads files through the game file index.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "model/UnitMDC.h"

struct TAnimationGroup;

class TGameFileIndex;

// Reads the MDX skeleton at locator (a locator of files, or a path on disk when files is null or
// made no such locator) with the budget of a model file: an archive member that inflates more
// than the load budget allows (ModelFileFitsBudget) is refused before it is inflated. Null with
// why saying what is wrong, the file named. Never throws for file contents or unreadable files;
// memory running out is a failure with the reason "out of memory", and sets *outOfMemory (when
// given).
std::shared_ptr<const TSkeleton> ReadSkeletonFile(const TGameFileIndex* files, const std::string& locator,
                                                  std::string& why, bool* outOfMemory = nullptr);

// Pairs the mesh in m (an MDM record, loaded) with a skeleton, as above; skeleton, when not
// empty, is the only choice (a locator of files or a path on disk), which brings the group (and
// animation script) of a character that poses the mesh on it. files may be null: then only
// the folder on disk is looked in. Returns true with the record posed at its first frame; false
// with *why naming the mesh and the skeletons tried (a skeleton that cannot be read, is no MDX, or
// lacks a bone the mesh names: both files named), or saying that no skeleton was found. group,
// when given with files and no skeleton named, is the animation group of the character the mesh
// is opened for, read already: its MDX files are tried first, in its order, and the first that
// fits brings the group's skeletons and named animations, with no character file read and
// the group not read again; only when none fits is the mesh paired as above, those already tried
// not tried again. Never throws for file contents or unreadable files. Safe on untrusted files.
bool PairMeshWithSkeleton(TMDCFile& m, const TGameFileIndex* files, const std::string& meshLocator,
                          const std::string& skeleton, std::string* why, const TAnimationGroup* group = nullptr);

// Plays the named animations legs and torso (names of Skeletal.Animations, any case; "" plays the
// paired skeleton whole; torso "" with legs given plays legs on both halves), reading the
// skeletons they need through files (null: paths on disk) and cutting their animations to those
// skeletons' frames. False with *why, changing nothing, for a name the group lacks, a skeleton
// that cannot be read or does not cover the mesh's bones.
bool SelectSkeletalAnimations(TMDCFile& m, const TGameFileIndex* files, std::string_view legs, std::string_view torso,
                              std::string* why);

// The most bytes the skeletons of one model's animations may hold together once read for an
// export (real groups: a few MiB to some dozens): a bound on what a group naming many large
// skeletons makes the export hold at once.
inline constexpr std::uint64_t kMaxAnimationSkeletonBytes = std::uint64_t{512} << 20;

struct TAnimationSkeletonsRead {
  std::size_t Unread = 0;   // skeletons that could not be read: their animations are left out
  std::string Reasons;      // why, one a line
  bool OverBudget = false;  // the skeletons would hold more than the bytes allowed: not all are read
  bool Ok() const { return !OverBudget; }
};

// Reads every skeleton the record's named animations play that is not read yet (through files;
// null: paths on disk), cutting their animations to those skeletons' frames, so that all of them
// can be posed (the glTF export writes each). Names that lead to one archive member's data (or
// one file) share one read skeleton. The skeletons held together (those read before included)
// may take at most maxBytes: past that OverBudget is set, with the reason, and no more are read,
// so that the caller refuses the export rather than write it with animations left out. Throws
// std::bad_alloc when memory runs out while a skeleton is read (an export then ends as every
// program does, "out of memory"), never for file contents or unreadable files.
TAnimationSkeletonsRead ReadAnimationSkeletons(TMDCFile& m, const TGameFileIndex* files,
                                               std::uint64_t maxBytes = kMaxAnimationSkeletonBytes);
