// Skins: the text files with which the game gives a model other shaders per team or variant,
// one "surfacename,shadername" per line, read into a plain description. Their assignment to the
// surfaces of a loaded model is model/ModelSkin.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Bounds of a skin file. The game's own skins hold a few dozen short lines; these leave room for
// any real one and keep a hostile file from costing more than a few megabytes.
inline constexpr std::size_t kMaxSkinFileBytes = std::size_t{1} << 20;  // 1 MiB
inline constexpr std::size_t kMaxSkinLines = 16384;
inline constexpr std::size_t kMaxSkinNameBytes = 64;  // a stored name's 64 bytes
inline constexpr std::size_t kMaxSkinModels = 64;     // md3_ lines kept (the game's skins have a few)

// One surface's line of a skin.
struct TSkinEntry {
  std::string Surface;  // as written, without blanks and quotes
  std::string Shader;   // as written, without blanks and quotes: a shader or a picture name
};

struct TModelSkin {
  std::string File;  // the name of the file it was read from (ReadSkinFile), for messages; "" for text
  std::vector<TSkinEntry> Entries;  // in file order; a surface named twice keeps its first line
  // The "md3_…" lines, the accessory models a character hangs on its tags: Surface holds the
  // line's name ("md3_hat"), Shader the model's game path. In file order; a name given twice
  // keeps its first line; at most kMaxSkinModels, further ones are left out. Drawing ignores them; assembly/CharacterAssembly.h reads them.
  std::vector<TSkinEntry> Models;
  std::uint32_t SkippedLines = 0;   // lines that are no "surface,shader" line (see ParseSkin)
  // Every "surface,shader" line read, a surface named again counted again: what the engine
  // stores of the file, each line a slot of its fixed table.
  std::uint32_t SurfaceLines = 0;

  // The shader the skin names for surface, compared ignoring ASCII case, or nullptr when it
  // names none. One hash lookup.
  const std::string* ShaderFor(std::string_view surface) const;

  // Entries by lower-cased surface name, filled by ParseSkin.
  std::unordered_map<std::string, std::size_t> BySurface;
};

// Parses the text of a skin file into out, replacing it. Per line (ended by "\n"; a "\r"
// before it counts as a blank): the text from "//" on is a comment unless inside double quotes;
// the surface name is the text before the first comma, the shader name the text after it, each
// with blanks and tabs around it and then one pair of double quotes around it removed. Blank and
// comment lines, and lines whose surface name starts with "tag_" in any case are left out; a
// line whose name starts with "md3_" (an accessory model of a player) goes to Models, not Entries. A line with no comma, an empty name, a name longer
// than kMaxSkinNameBytes or one still holding a comma, a double quote or a zero byte is skipped
// and counted in SkippedLines; the rest of the file is read on. Returns false, with out empty and
// *error (when given) saying why, for a text larger than kMaxSkinFileBytes or of more than
// kMaxSkinLines lines. Linear in the text's length; safe on any bytes.
bool ParseSkin(std::string_view text, TModelSkin& out, std::string* error = nullptr);

