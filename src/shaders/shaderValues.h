// The keyword table of the shader script language: every keyword argument (cull face, sort,
// depth and alpha functions, texture-coordinate modifiers, waves, colour generators,
// texture-coordinate sources, blend factors, deformations, surface parameters) maps to one
// 32-bit code in a single shared table. The OpenGL enumerants among the codes come from
// engine/GLConstants.h, so this code stays free of OpenGL.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>

// Raised by TStringIntMap when it is handed a key it refuses (the empty key).
class EHashKeyError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// A map from a case-sensitive byte-string key to a 32-bit signed value: the type of the
// keyword table. (The shader manager's texture table is a plain map of its own,
// TShaderManager::TextureTable.) Every operation refuses the empty key by throwing
// EHashKeyError, so a caller can tell "no word" from "unknown word".
class TStringIntMap {
 public:
  // Sets key to value; a key already present gets the new value. Throws EHashKeyError when
  // key is empty. Safe on any non-empty key.
  void Add(const std::string& key, std::int32_t value);

  // True when key is present. Throws EHashKeyError when key is empty.
  bool Contains(const std::string& key) const;

  // The value of key, or nothing when key is absent. Throws EHashKeyError when key is empty.
  std::optional<std::int32_t> Find(const std::string& key) const;

  // Number of distinct keys.
  std::size_t Count() const { return Items.size(); }

  // Removes every key.
  void Clear() { Items.clear(); }

 private:
  std::unordered_map<std::string, std::int32_t> Items;
};

// One addition to the keyword table.
struct TShaderValueAddition {
  const char* Key;
  std::int32_t Value;
};

// The additions that fill the keyword table, in the order they are made. "sky" and "trans"
// appear twice (as sort values and as surface parameters); the later value replaces the
// earlier one, so the order matters.
inline constexpr std::size_t kShaderValueAdditionCount = 108;
extern const std::array<TShaderValueAddition, kShaderValueAdditionCount> kShaderValueAdditions;

// Empties the keyword table and fills it with kShaderValueAdditions in order. The program
// calls it once at start-up, before any shader is parsed; calling it again gives the same
// table. Never fails.
void BuildShaderValueTable();

// The keyword table. Built on first use when BuildShaderValueTable has not run yet, so a
// lookup can never see a half-empty table.
const TStringIntMap& ShaderValueTable();

// Turns one keyword argument of a shader script into its code.
// - A word whose first character is '0'..'9' is converted as a whole as a decimal number,
//   without looking at the table; a word that is not all digits or does not fit in 32 bits
//   throws EConvertError (declared in engine/Convert.h), which the caller must handle.
// - Any other non-empty word yields its value in the table, or -1 when it is not a key,
//   silently.
// - The empty word, which the table refuses, shows "value  not found in lookup list!"
//   through ShowMessageBox and yields -1.
// Safe on untrusted words: every failure is one of the three outcomes above.
std::int32_t LookupShaderValue(const std::string& word);
