// Finding and attaching the skeleton of an MDM mesh just read: the skeleton named by the caller,
// else the MDX files beside the mesh (the mesh's own stem first). The choices found are kept in
// the record (Skeletal.SkeletonChoices) and the first that reads and covers the mesh's bones is
// taken. Above the readers: it reads files through the game file index.
#pragma once

#include <string>

#include "model/UnitMDC.h"

class TGameFileIndex;

// Pairs the mesh in m (an MDM record, loaded) with a skeleton. skeleton, when not empty, is the
// only choice: a locator of files or a path on disk. Otherwise every ".mdx" beside meshLocator
// (FindFilesBesideModel, the mesh's own name first; files may be null: then only the folder on disk). Returns true with the
// record posed at its first frame; false with *why naming the mesh and the skeletons tried (a
// skeleton that cannot be read, is no MDX, or lacks a bone the mesh names: both files named), or
// saying that no skeleton was found. Never throws for file contents or unreadable files. Safe on
// untrusted files.
bool PairMeshWithSkeleton(TMDCFile& m, const TGameFileIndex* files, const std::string& meshLocator,
                          const std::string& skeleton, std::string* why);
