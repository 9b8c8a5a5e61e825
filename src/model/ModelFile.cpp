/*
 * Loads a model from a file on disk or a member of the game's archives and hands its bytes to the
 * MD3 or the MDC reader. The overload taking a name first tests an archive member's size against
 * the memory budget, then reads it and calls the overload taking bytes, which picks the reader.
 */
#include "model/ModelFile.h"

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/AsciiCase.h"
#include "engine/FileData.h"
#include "engine/Torvik_Types_Engine.h"
#include "files/GameFileIndex.h"
#include "files/GameFileLookup.h"
#include "files/GameFolder.h"
#include "model/ModelReadSupport.h"
#include "model/UnitMD3.h"

namespace {

// ident is a four-letter literal; its closing zero is not compared.
bool StartsWith(const std::vector<std::uint8_t>& bytes, const char (&ident)[5]) {
  return bytes.size() >= 4 && std::memcmp(bytes.data(), ident, 4) == 0;
}

bool HasMD3Extension(const std::string& fileName) {
  return fileName.size() >= 4 && EqualIgnoringAsciiCase(std::string_view(fileName).substr(fileName.size() - 4), ".md3");
}

}  // namespace

// Makes the charge on a budget of its own, so nothing stays charged afterwards; the TLoadFailure
// it throws is turned into reason.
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

bool LoadModelFile(TMDCFile& model, const std::string& fileName, TMDCLoadFailure* failure) {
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
  return LoadModelFile(model, std::move(bytes), fileName, failure, stored);
}

bool LoadModelFile(TMDCFile& model, std::vector<std::uint8_t> bytes, const std::string& fileName,
                   TMDCLoadFailure* failure, std::uint64_t storedSize) {
  // The first four bytes decide, and the extension counts only when they are neither ident: IDPC
  // bytes named .md3 still go to LoadMDC.
  const bool md3 = StartsWith(bytes, "IDP3") || (!StartsWith(bytes, "IDPC") && HasMD3Extension(fileName));
  return md3 ? LoadMD3(model, std::move(bytes), fileName, failure, storedSize)
             : LoadMDC(model, std::move(bytes), fileName, failure, storedSize);
}
