// The tags a body must have for a character to be hung together on it: tag_head for the head, and
// the body tag of every accessory line ("md3_back" → tag_back, …) of the skin the character's body
// wears (hats go on the head's tag_mouth, not the body's). What --check-character lists. GL-free;
// safe on untrusted files (read through the character and skin readers' own limits).
#pragma once

#include <string>
#include <vector>

class TGameFileIndex;

// One tag the character hangs something on, and what.
struct TCharacterTagNeed {
  std::string Tag;  // "tag_back"
  std::string For;  // "md3_back models/players/axis/backpack.md3", "the head models/players/hud/head.md3"
};

// The tags of the body the character at locator (a locator of files, or a path on disk) needs, in
// the order the game hangs its parts, each tag once. A body skin that cannot be read gives only
// the head's tag, with a note in *notes saying why. False with why when the character file itself
// cannot be read.
bool CharacterBodyTags(const TGameFileIndex* files, const std::string& locator, std::vector<TCharacterTagNeed>& out,
                       std::vector<std::string>& notes, std::string& why);

// The needs whose tag is none of meshTags (exact names), in their order.
std::vector<TCharacterTagNeed> MissingTags(const std::vector<TCharacterTagNeed>& needs, const std::vector<std::string>& meshTags);
