#include "assembly/SkeletonPairing.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <new>
#include <set>
#include <utility>
#include <vector>

#include "assembly/CharacterPose.h"
#include "assembly/ModelFile.h"
#include "assembly/SkeletonCandidates.h"
#include "engine/AsciiCase.h"
#include "files/GameFileIndex.h"
#include "files/GameFileLookup.h"
#include "formats/MDXHeaderCounts.h"
#include "formats/NamedAnimation.h"
#include "formats/SkinFiles.h"
#include "model/SkeletalFrames.h"
#include "model/UnitMDX.h"

std::shared_ptr<const TSkeleton> ReadSkeletonFile(const TGameFileIndex* files, const std::string& locator,
                                                  std::string& why, bool* outOfMemory) {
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
    return ReadMDXSkeleton(std::move(bytes), locator, &why, stored);
  } catch (const std::bad_alloc&) {
    why = locator + ": out of memory";
    if (outOfMemory) *outOfMemory = true;
  } catch (const std::exception& e) {
    why = e.what();
  }
  return nullptr;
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

// Where the data of the file at locator lies: names of one archive member's data share it.
std::string DataKeyOf(const TGameFileIndex* files, const std::string& locator) {
  const TGameFileEntry* e = files != nullptr ? FindGameFileLocator(*files, locator) : nullptr;
  return e != nullptr ? GameFileDataKey(*files, *e) : locator;
}

// Reads skeleton i of the record when it is not read yet, or takes the one read already from the
// same data; false with the reason.
bool EnsureSkeleton(TMDCFile& m, const TGameFileIndex* files, std::int32_t i, std::string& why,
                    bool* outOfMemory = nullptr) {
  TSkeletalPart& part = m.Skeletal;
  if (i < 0 || static_cast<std::size_t>(i) >= part.Skeletons.size()) return false;
  if (part.Skeletons[static_cast<std::size_t>(i)] != nullptr) return true;
  const std::string& locator = part.SkeletonFiles[static_cast<std::size_t>(i)];
  if (locator.empty()) {
    why = "the skeleton of the animation is not among the game's files";
    return false;
  }
  std::shared_ptr<const TSkeleton> sk;
  const std::string key = DataKeyOf(files, locator);
  for (std::size_t j = 0; j < part.Skeletons.size() && sk == nullptr; ++j)
    if (part.Skeletons[j] != nullptr && j < part.SkeletonFiles.size() && !part.SkeletonFiles[j].empty() &&
        DataKeyOf(files, part.SkeletonFiles[j]) == key)
      sk = part.Skeletons[j];
  if (sk == nullptr) sk = ReadSkeletonFile(files, locator, why, outOfMemory);
  if (sk == nullptr) return false;
  part.Skeletons[static_cast<std::size_t>(i)] = sk;
  for (TSkeletalAnimation& a : part.Animations)
    if (a.Skeleton == i) a.Anim = ClampAnimationToFrames(a.Anim, sk->NumFrames);
  return true;
}

// False, with why, when the header of the skeleton at locator (an archive member or loose file of
// files) shows that its bones do not reach every bone the mesh names: only its 96 bytes are read,
// so a candidate of hundreds of MiB is judged without being inflated. True when it may fit, and
// for a header the MDX reader must judge itself (it then says what is wrong).
bool HeaderMayFit(const TGameFileIndex* files, const std::string& locator, const TSkeletalMesh& mesh, std::string& why) {
  const TGameFileEntry* e = files != nullptr ? FindGameFileLocator(*files, locator) : nullptr;
  if (e == nullptr) return true;
  const TGameFileRead head = files->ReadPrefix(*e, kMDXHeaderBytes);
  TMDXHeaderCounts counts;
  if (!head.Ok() || !ReadMDXHeaderCounts(head.Bytes.data(), head.Bytes.size(), e->Size, counts)) return true;
  if (mesh.HighestBone < counts.NumBones) return true;
  why = mesh.FileName + " names bone " + std::to_string(mesh.HighestBone) + ", past the " +
        std::to_string(counts.NumBones) + " bones of " + locator;
  return false;
}

}  // namespace

bool PairMeshWithSkeleton(TMDCFile& m, const TGameFileIndex* files, const std::string& meshLocator,
                          const std::string& skeleton, std::string* why, const TAnimationGroup* group) {
  std::string reasons;
  std::set<std::string> tried;  // the data of every choice that failed: names of one member's data fail once
  // Tries the choices in turn, keeping their locators as the record's choices; true once one fits.
  auto pairFirst = [&](const std::vector<TChoice>& choices) {
    m.Skeletal.SkeletonChoices.clear();
    for (const TChoice& c : choices) m.Skeletal.SkeletonChoices.push_back(c.Locator);
    const std::vector<std::string> kept = m.Skeletal.SkeletonChoices;
    for (const TChoice& c : choices) {
      if (!tried.insert(DataKeyOf(files, c.Locator)).second) continue;
      std::string reason;
      if (m.Skeletal.Mesh != nullptr && !HeaderMayFit(files, c.Locator, *m.Skeletal.Mesh, reason)) {
        reasons += (reasons.empty() ? "" : "; ") + reason;
        continue;
      }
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
    return false;
  };

  // The caller's group first, each of its skeletons the only choice while it is tried, so that
  // no character file is read and the group is not read again for it.
  if (group != nullptr && files != nullptr && skeleton.empty()) {
    for (std::size_t i = 0; i < group->Files.size(); ++i) {
      const std::string locator = FindGameFile(*files, group->Files[i].Mdx);
      if (!locator.empty() && pairFirst({TChoice{locator, group, i, {}}})) return true;
    }
  }

  std::vector<TChoice> choices;
  const TGameFileEntry* mesh = files != nullptr ? FindGameFileLocator(*files, meshLocator) : nullptr;
  if (mesh != nullptr) {
    const TSkeletonSearch search = FindSkeletonCandidates(*files, mesh->Name);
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
    if (pairFirst(choices)) return true;
  } else {
    if (!skeleton.empty()) {
      choices.push_back({skeleton, nullptr, 0, {}});
    } else {
      choices = BesideOnDisk(files, meshLocator);
    }
    if (pairFirst(choices)) return true;
  }
  if (why) {
    *why = choices.empty() && reasons.empty()
               ? meshLocator + ": no skeleton (.mdx) was found for the mesh; name one with --skeleton"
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

TAnimationSkeletonsRead ReadAnimationSkeletons(TMDCFile& m, const TGameFileIndex* files, std::uint64_t maxBytes) {
  TAnimationSkeletonsRead out;
  TSkeletalPart& part = m.Skeletal;
  // The bytes the skeletons held take, each skeleton once however many names share it.
  auto held = [&part] {
    std::vector<const TSkeleton*> counted;
    std::uint64_t bytes = 0;
    for (const auto& sk : part.Skeletons) {
      if (sk == nullptr || std::find(counted.begin(), counted.end(), sk.get()) != counted.end()) continue;
      counted.push_back(sk.get());
      bytes += sk->Bytes != nullptr ? sk->Bytes->size() : 0;
    }
    return bytes;
  };
  for (std::size_t i = 0; i < part.Skeletons.size(); ++i) {
    bool used = false;
    for (const TSkeletalAnimation& a : part.Animations) used = used || a.Skeleton == static_cast<std::int32_t>(i);
    if (!used || part.Skeletons[i] != nullptr) continue;
    std::string reason;
    bool outOfMemory = false;
    if (EnsureSkeleton(m, files, static_cast<std::int32_t>(i), reason, &outOfMemory)) {
      if (held() <= maxBytes) continue;
      part.Skeletons[i] = nullptr;  // given back: the export is refused, not written without it
      out.OverBudget = true;
      out.Reasons += (out.Reasons.empty() ? "" : "\n") + std::string("the skeletons of the animations would hold more than ") +
                     std::to_string(maxBytes) + " bytes together, the most an export reads (" + part.SkeletonFiles[i] +
                     " passes it); export one animation with --animation";
      return out;
    }
    if (outOfMemory) throw std::bad_alloc();
    ++out.Unread;
    out.Reasons += (out.Reasons.empty() ? "" : "\n") + reason;
  }
  return out;
}
