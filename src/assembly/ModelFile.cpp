#include "assembly/ModelFile.h"

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "assembly/SkeletonPairing.h"
#include "engine/AsciiCase.h"
#include "engine/FileData.h"
#include "engine/Torvik_Types_Engine.h"
#include "files/GameFileIndex.h"
#include "files/GameFileLookup.h"
#include "files/GameFolder.h"
#include "model/ModelReadSupport.h"
#include "model/UnitMD3.h"
#include "model/UnitMDM.h"
#include "model/UnitMDS.h"
#include "model/UnitMDX.h"

namespace {

using TLoader = bool (*)(TMDCFile&, std::vector<std::uint8_t>, const std::string&, TMDCLoadFailure*, std::uint64_t);

struct TKind {
  const char* Ident;
  const char* Extension;
  TLoader Load;
};

constexpr TKind kKinds[] = {
    {"IDPC", ".mdc", LoadMDC}, {"IDP3", ".md3", LoadMD3}, {"MDXW", ".mdx", LoadMDX},
    {"MDMW", ".mdm", LoadMDM}, {"MDSW", ".mds", LoadMDS},
};

bool StartsWith(const std::vector<std::uint8_t>& bytes, const char* ident) {
  return bytes.size() >= 4 && std::memcmp(bytes.data(), ident, 4) == 0;
}

bool HasExtension(const std::string& fileName, std::string_view ext) {
  return fileName.size() >= ext.size() && EqualIgnoringAsciiCase(std::string_view(fileName).substr(fileName.size() - ext.size()), ext);
}

// The reader by identifier, then by extension; MDC for anything else.
TLoader ReaderFor(const std::vector<std::uint8_t>& bytes, const std::string& fileName) {
  for (const TKind& k : kKinds)
    if (StartsWith(bytes, k.Ident)) return k.Load;
  for (const TKind& k : kKinds)
    if (HasExtension(fileName, k.Extension)) return k.Load;
  return LoadMDC;
}

}  // namespace

bool ModelFileFitsBudget(std::uint64_t size, std::uint64_t stored, std::string& reason) {
  try {
    TMemoryBudget budget(size, stored);
    budget.Charge(size, 1, "file's bytes");  // the first charge of every load
  } catch (const TLoadFailure& f) {
    reason = f.Reason;
    return false;
  }
  return true;
}

bool LoadModelFile(TMDCFile& model, const std::string& fileName, TMDCLoadFailure* failure,
                   const TModelLoadOptions& options) {
  // An archive member that would fail at the load's first charge is refused unread.
  const TGameFileEntry* e = Engine.Files ? FindGameFileLocator(*Engine.Files, fileName) : nullptr;
  std::string reason;
  if (e != nullptr && !ModelFileFitsBudget(e->Size, e->Stored, reason)) {
    model.Loaded = false;
    if (failure) *failure = TMDCLoadFailure{reason, false};
    return false;
  }
  std::vector<std::uint8_t> bytes;
  std::uint64_t stored = 0;
  ReadProgramFileBytes(fileName, bytes, &stored);  // throws before the record is touched
  return LoadModelFile(model, std::move(bytes), fileName, failure, stored, options);
}

bool LoadModelFile(TMDCFile& model, std::vector<std::uint8_t> bytes, const std::string& fileName,
                   TMDCLoadFailure* failure, std::uint64_t storedSize, const TModelLoadOptions& options) {
  const TLoader load = ReaderFor(bytes, fileName);
  if (!load(model, std::move(bytes), fileName, failure, storedSize)) return false;
  if (model.Format != TModelFormat::MDM) return true;
  // A mesh has no frames of its own: it is shown on a skeleton or not at all.
  std::string why;
  if (PairMeshWithSkeleton(model, options.Files, fileName, options.Skeleton, &why, options.Group)) return true;
  model.Loaded = false;
  if (failure) *failure = TMDCLoadFailure{why, false};
  return false;
}

bool LoadGameModelFile(TMDCFile& model, const TGameFileIndex& files, const std::string& fileName,
                       TMDCLoadFailure& failure, const std::string& skeleton, const TAnimationGroup* group) {
  // A member that inflates so far that its own bytes pass its budget fails at the load's first
  // charge: it is refused here unread, so that even selecting it in the browser inflates nothing.
  if (const TGameFileEntry* e = FindGameFileLocator(files, fileName)) {
    std::string reason;
    if (!ModelFileFitsBudget(e->Size, e->Stored, reason)) {
      model.Loaded = false;
      failure = TMDCLoadFailure{reason, false};
      return false;
    }
  }
  std::vector<std::uint8_t> bytes;
  std::uint64_t stored = 0;  // what was downloaded counts: the budget knows the compressed size
  ReadGameFileBytes(&files, fileName, bytes, kMaxGameFileBytes, &stored);
  TModelLoadOptions options;
  options.Files = &files;  // a mesh's skeletons are looked for among the game's files
  options.Skeleton = skeleton;
  options.Group = group;
  return LoadModelFile(model, std::move(bytes), fileName, &failure, stored, options);
}
