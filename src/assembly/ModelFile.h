// Opening a model file of any kind the viewer reads (MDC, MD3, or the skeletal MDX, MDM and MDS)
// into the model record.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/UnitMDC.h"

class TGameFileIndex;
struct TAnimationGroup;

// What a load may be told beyond the file: where an MDM mesh's skeleton comes from.
struct TModelLoadOptions {
  // The game files a mesh's skeletons are looked for among (with their locators); null: the
  // folder on disk beside the mesh only.
  const TGameFileIndex* Files = nullptr;
  // An MDX file to pose a mesh on (a locator of Files or a path on disk); "" finds one
  // (assembly/SkeletonPairing.h). Other kinds of model ignore it.
  std::string Skeleton;
  // With no Skeleton: the animation group, read already, of the character the mesh is opened for;
  // its skeletons are tried first (PairMeshWithSkeleton). Null: none.
  const TAnimationGroup* Group = nullptr;
};

// Reads fileName (a native path or a locator of the program's game files, as for LoadMDC) and
// loads it with the reader its first four bytes name: "IDPC" an MDC file (LoadMDC), "IDP3" an
// MD3 file (LoadMD3), "MDXW" an MDX skeleton (LoadMDX), "MDMW" an MDM mesh (LoadMDM, then paired
// with a skeleton as options say), "MDSW" an MDS model (LoadMDS). A file that starts with none of
// them goes to the reader its extension names (".md3", ".mdx", ".mdm", ".mds" in any letter case;
// anything else MDC), which rejects its header with that format's message. A mesh no skeleton
// fits is a failed load whose reason names the files. An archive member of Engine.Files that
// fails ModelFileFitsBudget is refused before it is read, with that reason. Throws EInOutError, leaving model
// unchanged, when the file cannot be opened or read; otherwise the contract of the reader chosen.
// Returns model.Loaded. Safe on untrusted files.
bool LoadModelFile(TMDCFile& model, const std::string& fileName, TMDCLoadFailure* failure = nullptr,
                   const TModelLoadOptions& options = {});

// Whether a model file of size bytes, which took stored bytes where it lies (an archive
// member's compressed size), fits its load's memory budget with its own bytes: false, with the
// reason its load would fail with, for a member that inflates past what its compressed size
// justifies (more than 528-fold; see TMemoryBudget). Lets a caller refuse such a member before
// inflating it. Reads nothing.
bool ModelFileFitsBudget(std::uint64_t size, std::uint64_t stored, std::string& reason);

// The same over the bytes of a file read already; fileName names it in the header error and
// gives the extension (and, for a mesh, the folder its skeletons are looked for in). A loaded
// record keeps the bytes: pass them moved to spare a copy. storedSize is what they took where
// they were read (an archive member's compressed size), for the load's memory budget, as for
// LoadMDC. Never throws for the file's contents.
bool LoadModelFile(TMDCFile& model, std::vector<std::uint8_t> bytes, const std::string& fileName,
                   TMDCLoadFailure* failure = nullptr, std::uint64_t storedSize = UINT64_MAX,
                   const TModelLoadOptions& options = {});

// The road of every model file the program opens into a record, the main model's and an
// attachment's alike: fileName (a locator of files or a path on disk) read through files (a
// member refused unread when ModelFileFitsBudget says so, else read into memory) and loaded by
// LoadModelFile, a mesh's skeleton looked for among files (skeleton, when given, names it; else
// group, when given, is tried first, as TModelLoadOptions::Group).
// Throws EInOutError when the file cannot be read; otherwise returns model.Loaded with *failure
// set as LoadModelFile sets it. Safe on untrusted files.
bool LoadGameModelFile(TMDCFile& model, const TGameFileIndex& files, const std::string& fileName,
                       TMDCLoadFailure& failure, const std::string& skeleton = "",
                       const TAnimationGroup* group = nullptr);
