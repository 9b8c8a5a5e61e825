#include "assembly/SkeletonCandidates.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "files/GameFileIndex.h"
#include "files/GameFileLookup.h"
#include "files/GamePath.h"
#include "formats/CharacterFile.h"

namespace {

constexpr std::string_view kCharacterFolder = "characters/";

// Whether the character names the mesh whose game path key is mdmKey: as its body, its corpse or
// under any other key (the game poses each on the character's group).
bool NamesMesh(const TCharacterDef& def, const std::string& mdmKey) {
  auto is = [&mdmKey](const std::string& value) {
    TGamePath path;
    return !value.empty() && SplitGamePath(value, path) && path.Key == mdmKey;
  };
  if (is(def.Mesh) || is(def.UndressedCorpseModel)) return true;
  return std::any_of(def.UnknownKeys.begin(), def.UnknownKeys.end(), [&is](const auto& kv) { return is(kv.second); });
}

class TSearch {
 public:
  TSearch(const TGameFileIndex& files, TSkeletonSearch& out) : Files(files), Out(out) {}

  void Note(const std::string& what) {
    if (Out.Notes.size() < kMaxSkeletonNotes) Out.Notes.push_back(what);
    ++Out.NoteCount;
  }

  // Adds the MDX at gamePath unless it is listed already; false when it is not in the game.
  bool Add(std::string_view gamePath, TSkeletonSource source, const std::string& character = {},
           std::size_t group = kNoGroup, std::size_t groupFile = kNoGroup, const std::string& script = {}) {
    const TGameFileEntry* e = Files.Find(gamePath);
    if (e == nullptr) return false;
    if (Listed.insert(std::string(e->Key)).second)
      Out.Candidates.push_back({std::string(e->Name), source, character, group, groupFile, script});
    return true;
  }

  // The index of the group at gamePath in Out.Groups, read on first use; kNoGroup when it fails.
  std::size_t Group(const std::string& character, const std::string& gamePath) {
    TGamePath path;
    if (!SplitGamePath(gamePath, path)) {
      Note(character + ": the animation group \"" + gamePath.substr(0, 256) + "\" is no game path");
      return kNoGroup;
    }
    const auto known = Groups.find(path.Key);
    if (known != Groups.end()) return known->second;
    std::size_t index = kNoGroup;
    if (Out.Groups.size() >= kMaxSkeletonGroups) {
      Note(character + ": more than " + std::to_string(kMaxSkeletonGroups) + " animation groups");
    } else {
      // The group reads at most what is left of the search's bytes.
      TScriptSourceLimits limits;
      limits.MaxTotalBytes = std::min(limits.MaxTotalBytes, kMaxSkeletonSearchBytes - std::min(Out.BytesRead, kMaxSkeletonSearchBytes));
      TAnimationGroup group;
      std::string error;
      if (ReadAnimationGroup(Files, path.Spelled, group, error, limits)) {
        Out.BytesRead += group.BytesRead;
        index = Out.Groups.size();
        Out.Groups.push_back(std::move(group));
      } else {
        Note(error);
      }
    }
    Groups.emplace(path.Key, index);
    return index;
  }

  void Characters(const std::string& mdmKey) {
    for (const TGameFileEntry* e : Files.List()) {
      if (e->Key.substr(0, kCharacterFolder.size()) != kCharacterFolder || !EndsWithIgnoringCase(e->Key, ".char")) continue;
      if (Out.CharacterFilesRead >= kMaxSkeletonCharacterFiles || Out.BytesRead + e->Size > kMaxSkeletonSearchBytes) {
        Note("more than " + std::to_string(kMaxSkeletonCharacterFiles) + " character files or " +
             std::to_string(kMaxSkeletonSearchBytes >> 20) + " MiB: the rest not read");
        return;
      }
      ++Out.CharacterFilesRead;
      Out.BytesRead += e->Size;
      TCharacterDef def;
      std::string error;
      const std::string name(e->Name);
      if (!ReadCharacterFile(&Files, GameFileLocator(Files, *e), def, error)) {
        Note(error);
        continue;
      }
      if (!NamesMesh(def, mdmKey) || def.AnimationGroup.empty()) continue;
      const std::size_t group = Group(name, def.AnimationGroup);
      // Characters sharing a group (the game's classes all do) add its MDX files once.
      if (group == kNoGroup || !GroupsListed.insert(group).second) continue;
      const std::vector<TAnimationGroupFile>& groupFiles = Out.Groups[group].Files;
      for (std::size_t i = 0; i < groupFiles.size(); ++i) {
        if (!Add(groupFiles[i].Mdx, TSkeletonSource::Character, name, group, i, def.AnimationScript))
          Note(Out.Groups[group].Source + ": its MDX " + groupFiles[i].Mdx.substr(0, 256) + " is not in the game");
      }
    }
  }

  void Folder(const std::string& mdmSpelled) {
    const std::size_t slash = mdmSpelled.find_last_of('/');
    if (slash == std::string::npos) return;  // the index lists no top folder
    for (const TGameFileEntry* e : Files.ListFolder(mdmSpelled.substr(0, slash), ".mdx")) Add(e->Name, TSkeletonSource::Folder);
  }

  void Game() {
    for (const TGameFileEntry* e : Files.List())
      if (EndsWithIgnoringCase(e->Key, ".mdx")) Add(e->Name, TSkeletonSource::Game);
  }

 private:
  const TGameFileIndex& Files;
  TSkeletonSearch& Out;
  std::unordered_set<std::string> Listed;                    // keys of the MDX files listed
  std::unordered_map<std::string, std::size_t> Groups;       // group key → index or kNoGroup
  std::unordered_set<std::size_t> GroupsListed;              // groups whose MDX files are listed
};

}  // namespace

TSkeletonSearch FindSkeletonCandidates(const TGameFileIndex& files, std::string_view mdm, bool everyTier) {
  TSkeletonSearch out;
  TSearch search(files, out);
  TGamePath path;
  if (SplitGamePath(mdm, path)) {
    search.Characters(path.Key);
    if (everyTier || out.Candidates.empty()) search.Folder(path.Spelled);
  }
  if (everyTier || out.Candidates.empty()) search.Game();
  return out;
}
