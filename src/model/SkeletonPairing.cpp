#include "model/SkeletonPairing.h"

#include <exception>
#include <vector>

#include "files/GameFileIndex.h"
#include "files/GameFileLookup.h"
#include "model/SkeletalFrames.h"
#include "model/SkinFiles.h"
#include "model/UnitMDX.h"

namespace {

// Tries one choice; false with the reason.
bool TryChoice(TMDCFile& m, const TGameFileIndex* files, const std::string& locator, std::string& why) {
  std::vector<std::uint8_t> bytes;
  try {
    ReadGameFileBytes(files, locator, bytes);
  } catch (const std::exception& e) {
    why = e.what();
    return false;
  }
  const auto skeleton = ReadMDXSkeleton(bytes, locator, &why);
  return skeleton != nullptr && AttachSkeleton(m, skeleton, &why);
}

}  // namespace

bool PairMeshWithSkeleton(TMDCFile& m, const TGameFileIndex* files, const std::string& meshLocator,
                          const std::string& skeleton, std::string* why) {
  std::vector<std::string> choices;
  if (!skeleton.empty()) {
    choices.push_back(skeleton);
  } else {
    const TGameFileIndex none;
    for (const TSkinFile& f : FindModelFolderFiles(files != nullptr ? *files : none, meshLocator, ".mdx"))
      choices.push_back(f.Locator);
  }
  m.Skeletal.SkeletonChoices = choices;
  std::string reasons;
  for (const std::string& c : choices) {
    std::string reason;
    if (TryChoice(m, files, c, reason)) return true;
    reasons += (reasons.empty() ? "" : "; ") + reason;
  }
  if (why) {
    *why = choices.empty() ? meshLocator + ": no skeleton (.mdx) was found for the mesh; name one with --skeleton"
                           : meshLocator + ": no skeleton fits the mesh: " + reasons;
  }
  return false;
}
