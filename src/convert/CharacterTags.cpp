/*
 * Works out which tags a character's body mesh must carry, and which of those a given mesh lacks.
 * CharacterBodyTags gathers the needs from the character file and the body's skin, and MissingTags
 * compares that list with a mesh's tag names. Only an unreadable character file is a failure; a
 * skin that is missing or unreadable becomes a note, and the needs found so far stand.
 */
#include "convert/CharacterTags.h"

#include <algorithm>

#include "assembly/CharacterAssembly.h"
#include "files/GameFileLookup.h"
#include "formats/CharacterFile.h"
#include "formats/SkinFiles.h"

namespace {

// A repeated tag keeps its first reason: two lines on tag_back leave one entry, described by the
// earlier line.
void Need(std::vector<TCharacterTagNeed>& out, std::string tag, std::string what) {
  if (std::none_of(out.begin(), out.end(), [&](const TCharacterTagNeed& n) { return n.Tag == tag; }))
    out.push_back(TCharacterTagNeed{std::move(tag), std::move(what)});
}

}  // namespace

bool CharacterBodyTags(const TGameFileIndex* files, const std::string& locator, std::vector<TCharacterTagNeed>& out,
                       std::vector<std::string>& notes, std::string& why) {
  out.clear();
  TCharacterDef def;
  if (!ReadCharacterFile(files, locator, def, why)) return false;
  if (!def.HudHead.empty()) Need(out, "tag_head", "the head " + def.HudHead);
  const std::string skinPath = CharacterSkinPath(def.Mesh, def.Skin);
  if (skinPath.empty()) return true;
  std::string skinLocator = skinPath;
  if (files != nullptr) {
    skinLocator = FindGameFile(*files, skinPath);
    if (skinLocator.empty()) {
      notes.push_back("the body's skin " + skinPath + " is not in the game: its accessories are not checked");
      return true;
    }
  }
  TModelSkin skin;
  std::string error;
  if (!ReadSkinFile(files, skinLocator, skin, error)) {
    notes.push_back(error + ": the body's accessories are not checked");
    return true;
  }
  for (const TSkinEntry& line : skin.Models) {
    const TAccessoryTag tag = AccessoryTag(line.Surface);
    // Lines that hang on another parent, or give no tag, ask nothing of the body.
    if (tag.Parent == TAccessoryParent::Body && !tag.Tag.empty()) Need(out, std::string(tag.Tag), line.Surface + " " + line.Shader);
  }
  return true;
}

std::vector<TCharacterTagNeed> MissingTags(const std::vector<TCharacterTagNeed>& needs, const std::vector<std::string>& meshTags) {
  std::vector<TCharacterTagNeed> missing;
  for (const TCharacterTagNeed& n : needs)
    if (std::find(meshTags.begin(), meshTags.end(), n.Tag) == meshTags.end()) missing.push_back(n);
  return missing;
}
