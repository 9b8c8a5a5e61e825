#include "assembly/SkeletonPairing.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <utility>
#include <vector>

#include "assembly/CharacterPose.h"
#include "assembly/ModelFile.h"
#include "assembly/SkeletonCandidates.h"
#include "engine/AsciiCase.h"
#include "files/GameFileIndex.h"
#include "files/GameFileLookup.h"
#include "formats/NamedAnimation.h"
#include "formats/SkinFiles.h"
#include "model/SkeletalFrames.h"
#include "model/UnitMDX.h"

std::shared_ptr<const TSkeleton> ReadSkeletonFile(const TGameFileIndex* files, const std::string& locator,
                                                  std::string& why) {
  // A skeleton's bytes count as a model's: what was downloaded, not what it inflates to.
  if (const TGameFileEntry* e = files != nullptr ? FindGameFileLocator(*files, locator) : nullptr) {
    std::string reason;
    if (!ModelFileFitsBudget(e->Size, e->Stored, reason)) {
      why = locator + ": " + reason;
      return nullptr;
    }
  }
  std::vector<std::uint8_t> bytes;
  std::uint64_t stored = UINT64_MAX;
  try {
    ReadGameFileBytes(files, locator, bytes, kMaxGameFileBytes, &stored);
  } catch (const std::exception& e) {
    why = e.what();
    return nullptr;
  }
  return ReadMDXSkeleton(std::move(bytes), locator, &why, stored);
}

namespace {

// A choice of skeleton and, when it came through a character, where in which group.
struct TChoice {
  std::string Locator;
  const TAnimationGroup* Group = nullptr;
  std::size_t GroupFile = 0;
  std::string Script;  // the animation script of the character that led here
};

// The MDX files beside a mesh on disk, its own name first, then by name.
std::vector<TChoice> BesideOnDisk(const TGameFileIndex* files, const std::string& meshLocator) {
  const TGameFileIndex none;
  std::vector<TFolderFile> found = FindFilesBesideModel(files != nullptr ? *files : none, meshLocator, ".mdx");
  const std::string stem = LowerAscii(std::filesystem::path(meshLocator).stem().string());
  std::sort(found.begin(), found.end(), [&stem](const TFolderFile& a, const TFolderFile& b) {
    const bool ownA = LowerAscii(std::filesystem::path(a.Name).stem().string()) == stem;
    const bool ownB = LowerAscii(std::filesystem::path(b.Name).stem().string()) == stem;
    if (ownA != ownB) return ownA;
    return a.Name < b.Name;
  });
  std::vector<TChoice> out;
  for (const TFolderFile& f : found) out.push_back({f.Locator, nullptr, 0, {}});
  return out;
}

// Gives the record the group's skeletons (unread but the paired one) and named animations.
void TakeGroup(TMDCFile& m, const TGameFileIndex& files, const TAnimationGroup& group, std::size_t pairedFile) {
  TSkeletalPart& part = m.Skeletal;
  const std::shared_ptr<const TSkeleton> paired = part.Skeletons[static_cast<std::size_t>(part.Paired)];
  part.Skeletons.assign(group.Files.size(), nullptr);
  part.SkeletonFiles.clear();
  for (const TAnimationGroupFile& f : group.Files) part.SkeletonFiles.push_back(FindGameFile(files, f.Mdx));
  part.Skeletons[pairedFile] = paired;
  part.Paired = static_cast<std::int32_t>(pairedFile);
  part.AnimationGroup = group.Source;
  part.Animations.clear();
  for (std::size_t i = 0; i < group.Files.size(); ++i)
    for (const TNamedAnimation& a : group.Files[i].Animations) {
      TSkeletalAnimation anim{a, static_cast<std::int32_t>(i)};
      // Only the paired skeleton's frame count is known yet; the others' are applied when read.
      if (i == pairedFile) anim.Anim = ClampAnimationToFrames(a, paired->NumFrames);
      part.Animations.push_back(anim);
    }
  part.Legs = part.Torso = TSkeletalHalf{part.Paired, -1, 0.0};
  ResetSkeletalFrames(m);
  UpdateFrames(m);
}

// Reads skeleton i of the record when it is not read yet; false with the reason.
bool EnsureSkeleton(TMDCFile& m, const TGameFileIndex* files, std::int32_t i, std::string& why) {
  TSkeletalPart& part = m.Skeletal;
  if (i < 0 || static_cast<std::size_t>(i) >= part.Skeletons.size()) return false;
  if (part.Skeletons[static_cast<std::size_t>(i)] != nullptr) return true;
  const std::string& locator = part.SkeletonFiles[static_cast<std::size_t>(i)];
  if (locator.empty()) {
    why = "the skeleton of the animation is not among the game's files";
    return false;
  }
  const auto sk = ReadSkeletonFile(files, locator, why);
  if (sk == nullptr) return false;
  part.Skeletons[static_cast<std::size_t>(i)] = sk;
  for (TSkeletalAnimation& a : part.Animations)
    if (a.Skeleton == i) a.Anim = ClampAnimationToFrames(a.Anim, sk->NumFrames);
  return true;
}

}  // namespace

bool PairMeshWithSkeleton(TMDCFile& m, const TGameFileIndex* files, const std::string& meshLocator,
                          const std::string& skeleton, std::string* why) {
  std::vector<TChoice> choices;
  TSkeletonSearch search;
  const TGameFileEntry* mesh = files != nullptr ? FindGameFileLocator(*files, meshLocator) : nullptr;
  if (mesh != nullptr) {
    search = FindSkeletonCandidates(*files, mesh->Name);
    // A skeleton named by the caller keeps the group of a character that poses the mesh on it.
    const TGameFileEntry* named = skeleton.empty() ? nullptr : FindGameFileLocator(*files, skeleton);
    for (const TSkeletonCandidate& c : search.Candidates) {
      const std::string locator = FindGameFile(*files, c.Mdx);
      if (locator.empty()) continue;
      const TGameFileEntry* entry = FindGameFileLocator(*files, locator);
      if (!skeleton.empty() && (named == nullptr || entry == nullptr || entry->Key != named->Key)) continue;
      const bool grouped = c.Source == TSkeletonSource::Character && c.Group < search.Groups.size();
      choices.push_back({locator, grouped ? &search.Groups[c.Group] : nullptr, c.GroupFile, c.Script});
    }
    if (!skeleton.empty() && choices.empty()) choices.push_back({skeleton, nullptr, 0, {}});
  } else if (!skeleton.empty()) {
    choices.push_back({skeleton, nullptr, 0, {}});
  } else {
    choices = BesideOnDisk(files, meshLocator);
  }
  m.Skeletal.SkeletonChoices.clear();
  for (const TChoice& c : choices) m.Skeletal.SkeletonChoices.push_back(c.Locator);
  const std::vector<std::string> kept = m.Skeletal.SkeletonChoices;
  std::string reasons;
  for (const TChoice& c : choices) {
    std::string reason;
    const auto sk = ReadSkeletonFile(files, c.Locator, reason);
    if (sk != nullptr && AttachSkeleton(m, sk, &reason)) {
      m.Skeletal.SkeletonChoices = kept;
      if (c.Group != nullptr && files != nullptr && c.GroupFile < c.Group->Files.size()) {
        TakeGroup(m, *files, *c.Group, c.GroupFile);
        if (!c.Script.empty()) m.Skeletal.Script = ReadCharacterScript(*files, c.Script, nullptr);
      }
      return true;
    }
    reasons += (reasons.empty() ? "" : "; ") + reason;
  }
  if (why) {
    *why = choices.empty() ? meshLocator + ": no skeleton (.mdx) was found for the mesh; name one with --skeleton"
                           : meshLocator + ": no skeleton fits the mesh: " + reasons;
  }
  return false;
}

bool SelectSkeletalAnimations(TMDCFile& m, const TGameFileIndex* files, std::string_view legs, std::string_view torso,
                              std::string* why) {
  std::int32_t picks[2] = {-1, -1};
  const std::string_view names[2] = {legs, torso.empty() ? legs : torso};
  for (int h = 0; h < 2; ++h) {
    if (names[h].empty()) continue;
    picks[h] = FindSkeletalAnimation(m, names[h]);
    if (picks[h] < 0) {
      if (why) {
        *why = "no animation named " + std::string(names[h]) +
               (m.Skeletal.Animations.empty() ? " (the model has no animation group)" : " in " + m.Skeletal.AnimationGroup);
      }
      return false;
    }
    std::string reason;
    const std::int32_t sk = m.Skeletal.Animations[static_cast<std::size_t>(picks[h])].Skeleton;
    if (!EnsureSkeleton(m, files, sk, reason)) {
      if (why) *why = std::string(names[h]) + ": " + reason;
      return false;
    }
  }
  return PlaySkeletalAnimations(m, picks[0], picks[1], why);
}

void UseAnimationGroup(TMDCFile& m, const TGameFileIndex& files, const TAnimationGroup& group, std::size_t pairedFile) {
  const TSkeletalPart& part = m.Skeletal;
  if (pairedFile >= group.Files.size() || part.Paired < 0 || static_cast<std::size_t>(part.Paired) >= part.Skeletons.size() ||
      part.Skeletons[static_cast<std::size_t>(part.Paired)] == nullptr)
    return;
  TakeGroup(m, files, group, pairedFile);
}

std::size_t ReadAnimationSkeletons(TMDCFile& m, const TGameFileIndex* files, std::string* why) {
  std::size_t failed = 0;
  for (std::size_t i = 0; i < m.Skeletal.Skeletons.size(); ++i) {
    bool used = false;
    for (const TSkeletalAnimation& a : m.Skeletal.Animations) used = used || a.Skeleton == static_cast<std::int32_t>(i);
    std::string reason;
    if (!used || EnsureSkeleton(m, files, static_cast<std::int32_t>(i), reason)) continue;
    ++failed;
    if (why) *why += (why->empty() ? "" : "\n") + reason;
  }
  return failed;
}
