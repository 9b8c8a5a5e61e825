/*
 * Reads a character file into a TCharacterDef and builds the path of a model's skin file.
 * ReadCharacterFile fetches the text through ReadBoundedText and hands it to ParseCharacterDef,
 * which takes words from a TScriptLexer in pairs and stores each value in the field FieldOf finds.
 * Every refusal goes through Refuse, so a failed parse never leaves a half-filled record.
 */
#include "formats/CharacterFile.h"

#include <algorithm>
#include <cstdint>

#include "engine/AsciiCase.h"
#include "formats/BoundedFileRead.h"
#include "formats/ScriptTokens.h"

namespace {

bool Refuse(TCharacterDef& out, std::string* error, std::uint32_t line, const std::string& why) {
  out = TCharacterDef{};
  if (error != nullptr) *error = line == 0 ? why : "line " + std::to_string(line) + ": " + why;
  return false;
}

// A quoted "{" or "}" is ordinary text, so it can be a value.
bool IsBrace(const TScriptToken& t) { return !t.Quoted && (t.Text == "{" || t.Text == "}"); }

// The field of key (lower-cased), or nullptr for a key the game's files do not use.
std::string* FieldOf(TCharacterDef& def, std::string_view key) {
  // Pairs a key with a pointer to member, so a new key needs one row in the table and no branch in
  // the parser.
  struct TKey {
    std::string_view Name;
    std::string TCharacterDef::*Field;
  };
  static constexpr TKey kKeys[] = {
      {"mesh", &TCharacterDef::Mesh},
      {"skin", &TCharacterDef::Skin},
      {"animationgroup", &TCharacterDef::AnimationGroup},
      {"animationscript", &TCharacterDef::AnimationScript},
      {"undressedcorpsemodel", &TCharacterDef::UndressedCorpseModel},
      {"undressedcorpseskin", &TCharacterDef::UndressedCorpseSkin},
      {"hudhead", &TCharacterDef::HudHead},
      {"hudheadanims", &TCharacterDef::HudHeadAnims},
      {"hudheadskin", &TCharacterDef::HudHeadSkin},
  };
  for (const TKey& k : kKeys)
    if (EqualIgnoringAsciiCase(k.Name, key)) return &(def.*k.Field);
  return nullptr;
}

}  // namespace

bool ParseCharacterDef(std::string_view text, TCharacterDef& out, std::string* error) {
  out = TCharacterDef{};
  if (text.size() > kMaxCharacterFileBytes) return Refuse(out, error, 0, TooLargeText("character", kMaxCharacterFileBytes));
  TScriptLexer lexer(text);
  TScriptToken t;
  if (!lexer.Next(t) || t.Quoted || !EqualIgnoringAsciiCase(t.Text, "characterdef"))
    return Refuse(out, error, lexer.Line(), "the file does not start with characterDef");
  if (!lexer.Next(t) || !IsBrace(t) || t.Text != "{") return Refuse(out, error, lexer.Line(), "characterDef is not followed by \"{\"");
  while (true) {
    TScriptToken key, value;
    if (!lexer.Next(key)) return Refuse(out, error, lexer.Line(), "the file ends before the \"}\" of characterDef");
    if (IsBrace(key) && key.Text == "}") return true;
    if (IsBrace(key)) return Refuse(out, error, key.Line, "\"{\" where a key belongs");
    if (!lexer.Next(value)) return Refuse(out, error, lexer.Line(), "the key " + std::string(key.Text) + " has no value");
    // Without this, the closing "}" after a lone key would be stored as its value.
    if (IsBrace(value)) return Refuse(out, error, value.Line, "the key " + std::string(key.Text) + " has no value");
    if (key.Text.size() > kMaxCharacterValueBytes || value.Text.size() > kMaxCharacterValueBytes)
      return Refuse(out, error, value.Line, "a key or value longer than " + std::to_string(kMaxCharacterValueBytes) + " bytes");
    if (value.Text.find('\0') != std::string_view::npos || key.Text.find('\0') != std::string_view::npos)
      return Refuse(out, error, value.Line, "a key or value holds a zero byte");
    // The pointer leads into out, so a repeated key simply overwrites.
    if (std::string* field = FieldOf(out, key.Text)) {
      *field = std::string(value.Text);
    } else {
      // With 70 unknown keys the first 64 are kept and the count says 70.
      if (out.UnknownKeys.size() < kMaxCharacterUnknownKeys) out.UnknownKeys.emplace_back(std::string(key.Text), std::string(value.Text));
      ++out.UnknownKeyCount;
    }
  }
}

bool ReadCharacterFile(const TGameFileIndex* files, const std::string& locator, TCharacterDef& out, std::string& error) {
  out = TCharacterDef{};
  return ReadBoundedText(files, locator, kMaxCharacterFileBytes, "character", error,
                         [&out](std::string_view text, std::string* why) { return ParseCharacterDef(text, out, why); });
}

std::string CharacterSkinPath(std::string_view model, std::string_view skin) {
  if (model.empty() || skin.empty()) return {};
  const std::size_t slash = model.find_last_of("/\\");
  const std::size_t dot = model.find_last_of('.');
  // A dot before the last slash belongs to a folder: "models.v2/body" has no extension and gives
  // "models.v2/body_engineer.skin".
  const bool hasExtension = dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash);
  const std::string_view stem = hasExtension ? model.substr(0, dot) : model;
  return std::string(stem) + "_" + std::string(skin) + ".skin";
}
