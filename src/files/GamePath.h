// Game paths: the names models, scripts and archives use for the game's files ("\" or "/" as
// separator, any ASCII letter case), and the one rule that keeps them inside the game.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// A game path in the two forms the file index uses: as spelled (separators turned into "/",
// empty and "." components dropped) and its key (the spelled form with ASCII letters
// lower-cased; bytes above 127 are compared exactly).
struct TGamePath {
  std::string Spelled;
  std::string Key;
};

// Splits name into a game path. Returns false, leaving out in an unspecified state, when name
// is no game path: empty, holding a NUL byte, starting with a separator ("/" or "\"), holding
// a ".." component, naming a folder (a trailing separator or a last "." component), having no
// component left once the empty and "." ones are dropped, or starting with a drive letter
// ("C:", also after dropped components: "./C:/x"). Such a name can never name a file of the
// game: the caller treats it as not found and makes no file-system call. Safe on any bytes;
// linear in the length of name.
bool SplitGamePath(std::string_view name, TGamePath& out);

// name without one leading separator ("/" or "\"), as the game's file system drops it before it
// looks a name up (real models name "/models/weapons2/..."). A second one stays, so "//x" is
// still no game path. Lookups apply it; the names an index is built from keep the strict rule.
std::string_view DropLeadingSeparator(std::string_view name);

// SplitGamePath's spelled form without an allocation: writes it to out, which has room for
// name.size() bytes, and returns its length, or std::string_view::npos when name is no game
// path (out then unspecified). Never writes more than name.size() bytes.
std::size_t SpellGamePath(std::string_view name, char* out);

// Lower-cases the ASCII letters of the size bytes at text where they stand: a spelled form
// becomes its key.
void FoldAsciiInPlace(char* text, std::size_t size);

// SplitGamePath's key without an allocation, written to out as SpellGamePath writes the
// spelled form; returns its length or std::string_view::npos. One pass for the usual name.
std::size_t GamePathKeyInto(std::string_view name, char* out);

// The key of a name that is already spelled as SplitGamePath spells it: ASCII letters
// lower-cased, every other byte unchanged.
std::string GamePathKey(std::string_view spelled);

// True when the last size bytes of name equal suffix ignoring ASCII letter case.
bool EndsWithIgnoringCase(std::string_view name, std::string_view suffix);
