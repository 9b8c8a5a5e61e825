// Choosing again among the skeletons a mesh was offered ("Skeleton" box): the mesh is paired with
// the one chosen, the list of choices kept. Above the readers: reads the MDX through the game
// file index.
#pragma once

#include <cstddef>
#include <string>

#include "model/UnitMDC.h"

class TGameFileIndex;

// The index in Skeletal.SkeletonChoices of the skeleton m's mesh is paired with now (the one its
// whole frames play), -1 when none of them is (or m has no choices).
int PairedSkeletonChoice(const TMDCFile& m);

// Pairs the mesh of m with Skeletal.SkeletonChoices[choice], read through files (null: paths on
// disk). A choice that is one of the animation group's skeletons keeps the group's animations and
// plays that skeleton whole; any other replaces the group (AttachSkeleton). The choices stay as
// they were. False with *why, leaving m as it was, for a choice outside the list, a skeleton that
// cannot be read or is no MDX, or one whose bones do not cover the mesh's (both files named).
// Never throws for file contents or unreadable files; safe on untrusted files.
bool ChooseSkeleton(TMDCFile& m, const TGameFileIndex* files, std::size_t choice, std::string* why);
