// Character files (.char): how the multiplayer game builds one player character, as
// `characterDef { key "value" … }` naming its mesh, skin, animation group and script, corpse and
// head. GL-free: this reads the record; assembling the character sits above the readers.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class TGameFileIndex;

// Bounds of a character file. The game's own hold nine short lines; these leave room for any
// real one and keep a hostile file cheap.
inline constexpr std::size_t kMaxCharacterFileBytes = std::size_t{1} << 20;  // 1 MiB
inline constexpr std::size_t kMaxCharacterValueBytes = 256;                  // a game path and more
inline constexpr std::size_t kMaxCharacterUnknownKeys = 64;                  // kept; more are counted

// One character as its file gives it. Every value is as written (quotes removed), "" when the
// file does not set it; the paths are game paths.
struct TCharacterDef {
  std::string Mesh;                  // mesh: the body, an .mdm
  std::string Skin;                  // skin: the skin name, "engineer" (the body wears
                                     // <Mesh without extension>_<Skin>.skin)
  std::string AnimationGroup;        // animationgroup: the .anim of its named animations
  std::string AnimationScript;       // animationscript: the .script choosing them per state
  std::string UndressedCorpseModel;  // undressedcorpsemodel: the corpse mesh
  std::string UndressedCorpseSkin;   // undressedcorpseskin: the corpse's skin name
  std::string HudHead;               // hudhead: the head model on the body's tag_head
  std::string HudHeadAnims;          // hudheadanims: the head animation file
  std::string HudHeadSkin;           // hudheadskin: the head's skin, a full .skin path
  // Keys the game's files do not use, with their values, in file order (at most
  // kMaxCharacterUnknownKeys; UnknownKeyCount counts them all).
  std::vector<std::pair<std::string, std::string>> UnknownKeys;
  std::size_t UnknownKeyCount = 0;
};

// Parses the text of a character file into out, replacing it: the word `characterDef` (any case),
// "{", then pairs of key and value up to the matching "}"; words are separated by blanks, a value
// may stand in double quotes, "//" and "/* */" are comments, keys compare ignoring ASCII case, a
// key set twice keeps its last value, and what follows the "}" is not read. Returns false, with
// out empty and *error (when given) saying why and on which line, for a text larger than
// kMaxCharacterFileBytes, one that does not start with `characterDef {`, a key without a value, a
// "{" or "}" where a key or value belongs, a value longer than kMaxCharacterValueBytes or holding
// a zero byte, or a missing "}". Linear in the text's length; safe on any bytes.
bool ParseCharacterDef(std::string_view text, TCharacterDef& out, std::string* error = nullptr);

// Reads and parses the character file at locator (a locator of files when files is given and
// made it, else a path on disk) as ReadSkinFile reads a skin: a file larger than
// kMaxCharacterFileBytes is refused unread. Returns false, with error saying why (naming the
// file), when it cannot be read or ParseCharacterDef refuses it. Safe on untrusted files.
bool ReadCharacterFile(const TGameFileIndex* files, const std::string& locator, TCharacterDef& out, std::string& error);

// The skin file a model wears for a skin name, as the game names it:
// "<model without its extension>_<skin>.skin" ("models/x/body.mdm", "engineer" →
// "models/x/body_engineer.skin"). The extension is cut at the last "." of the last path
// component; a model without one keeps its whole name. "" when model or skin is empty.
std::string CharacterSkinPath(std::string_view model, std::string_view skin);
