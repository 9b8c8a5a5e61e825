/*
 * Gives a mesh its bones by trying skeleton files in order until one can be read and attached.
 * PairMeshWithSkeleton builds the list and stores it in the record before the first try, so it is
 * there after a failure too. TryChoice turns each failure into a reason, and the reasons are
 * joined for the caller if nothing fits.
 */
#include "model/SkeletonPairing.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <vector>

#include "engine/AsciiCase.h"
#include "files/GameFileIndex.h"
#include "files/GameFileLookup.h"
#include "model/SkeletalFrames.h"
#include "model/SkinFiles.h"
#include "model/UnitMDX.h"

namespace {

// Tries one choice; false with the reason.
bool TryChoice(TMDCFile& m, const TGameFileIndex* files, const std::string& locator, std::string& why) {
  std::vector<std::uint8_t> bytes;
  // An unreadable file becomes a reason, so the next choice still gets its turn.
  try {
    ReadGameFileBytes(files, locator, bytes);
  } catch (const std::exception& e) {
    why = e.what();
    return false;
  }
  const auto skeleton = ReadMDXSkeleton(bytes, locator, &why);
  // The null test comes first, so AttachSkeleton is not called when reading failed.
  return skeleton != nullptr && AttachSkeleton(m, skeleton, &why);
}

}  // namespace

bool PairMeshWithSkeleton(TMDCFile& m, const TGameFileIndex* files, const std::string& meshLocator,
                          const std::string& skeleton, std::string* why) {
  std::vector<std::string> choices;
  if (!skeleton.empty()) {
    // A named skeleton that fails does not fall back to the search.
    choices.push_back(skeleton);
  } else {
    const TGameFileIndex none;
    std::vector<TFolderFile> found = FindFilesBesideModel(files != nullptr ? *files : none, meshLocator, ".mdx");
    // The mesh's own name first (body.mdx for body.mdm), then by name.
    const std::string stem = LowerAscii(std::filesystem::path(meshLocator).stem().string());
    // For body.mdm, the files a.mdx, Body.mdx and c.mdx are tried as Body.mdx, a.mdx, c.mdx.
    std::sort(found.begin(), found.end(), [&stem](const TFolderFile& a, const TFolderFile& b) {
      const bool ownA = LowerAscii(std::filesystem::path(a.Name).stem().string()) == stem;
      const bool ownB = LowerAscii(std::filesystem::path(b.Name).stem().string()) == stem;
      if (ownA != ownB) return ownA;
      return a.Name < b.Name;
    });
    for (const TFolderFile& f : found) choices.push_back(f.Locator);
  }
  m.Skeletal.SkeletonChoices = choices;
  std::string reasons;
  for (const std::string& c : choices) {
    std::string reason;
    // Returns at the first fit, leaving *why untouched even if earlier choices failed.
    if (TryChoice(m, files, c, reason)) return true;
    reasons += (reasons.empty() ? "" : "; ") + reason;
  }
  if (why) {
    *why = choices.empty() ? meshLocator + ": no skeleton (.mdx) was found for the mesh; name one with --skeleton"
                           : meshLocator + ": no skeleton fits the mesh: " + reasons;
  }
  return false;
}
