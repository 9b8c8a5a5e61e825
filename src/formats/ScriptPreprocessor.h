// The small C-like preprocessor through which the game reads its animation groups (.anim, with
// the .aninc files they include): `#include "file"` pulls in another game file, `#define NAME
// words` makes a word stand for others, and the conditional directives choose lines. The result
// is the one stream of tokens (ScriptTokens.h) that the group's reader parses. GL-free.
//
// Included names are game paths, looked up in the game file index only (all archives and loose
// files), so a name taken from a file never reaches outside the game. Every cost is bounded by
// TScriptSourceLimits: a hostile set of files gets a clear error, never a hang or a huge
// allocation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

class TGameFileIndex;

struct TScriptSourceLimits {
  std::size_t MaxFileBytes = std::size_t{1} << 20;     // one file: 1 MiB (checked before it is read)
  std::uint64_t MaxTotalBytes = std::uint64_t{16} << 20;  // every file read, counted per read
  std::uint32_t MaxIncludeDepth = 16;                  // files open inside one another, the first included
  std::size_t MaxFileReads = 1024;                     // includes followed, repeats counted
  std::size_t MaxTokens = std::size_t{1} << 20;        // tokens in the result
  std::size_t MaxDefines = 4096;                       // macros defined at once
  std::uint64_t MaxExpansions = std::uint64_t{1} << 22;  // macro words replaced, nested ones counted
  std::uint32_t MaxMacroDepth = 32;                    // macros inside macros
  std::uint32_t MaxConditionalDepth = 64;              // #if… open inside one another
};

// One token of the result. Text views the text of one of the result's files.
struct TPreprocessedToken {
  std::string_view Text;
  bool Quoted = false;
  std::uint32_t File = 0;  // index into TPreprocessedScript::Files: where it was written (a
                           // macro's words: where the macro was defined)
  std::uint32_t Line = 1;
};

// The tokens view Texts, which a move keeps in place: the result moves but is not copied.
struct TPreprocessedScript {
  TPreprocessedScript() = default;
  TPreprocessedScript(TPreprocessedScript&&) = default;
  TPreprocessedScript& operator=(TPreprocessedScript&&) = default;
  TPreprocessedScript(const TPreprocessedScript&) = delete;
  TPreprocessedScript& operator=(const TPreprocessedScript&) = delete;

  std::vector<std::string> Files;         // game paths as spelled, the first file first, each once
  std::vector<TPreprocessedToken> Tokens;
  std::vector<std::string> Notes;         // directives skipped, each "FILE line N: …" (at most
                                          // kMaxPreprocessorNotes; NoteCount counts them all)
  std::size_t NoteCount = 0;
  std::uint64_t BytesRead = 0;            // every file read, repeats counted
  std::size_t FileReads = 0;              // files read, the first one counted
  std::deque<std::string> Texts;          // the files' texts, which the tokens view

  // "FILE line N" for token t of this result.
  std::string Where(const TPreprocessedToken& t) const;
};

// A parser's walk over a preprocessed script's tokens, which the readers of its formats share:
// the next token, a look ahead, braces, and the first failure with where it stands.
class TPreprocessedCursor {
 public:
  explicit TPreprocessedCursor(const TPreprocessedScript& pre) : Pre(pre) {}
  std::string Error;  // the first failure, "FILE line N: why"

 protected:
  // The next token, nullptr past the last; Last is the token taken last.
  const TPreprocessedToken* Take() {
    if (At >= Pre.Tokens.size()) return nullptr;
    Last = &Pre.Tokens[At++];
    return Last;
  }
  const TPreprocessedToken* Peek() const { return At < Pre.Tokens.size() ? &Pre.Tokens[At] : nullptr; }
  // Whether t is the unquoted brace c.
  static bool Brace(const TPreprocessedToken* t, char c) {
    return t != nullptr && !t->Quoted && t->Text.size() == 1 && t->Text[0] == c;
  }
  static bool IsBrace(const TPreprocessedToken* t) { return Brace(t, '{') || Brace(t, '}'); }
  // A word as a message shows it: at most 64 bytes.
  static std::string Shown(std::string_view text) { return std::string(text.substr(0, 64)); }
  // Sets Error to why at token at (the first file without one) and returns false.
  bool Fail(const TPreprocessedToken* at, const std::string& why) {
    Error = (at != nullptr ? Pre.Where(*at) : Pre.Files.empty() ? std::string("?") : Pre.Files[0]) + ": " + why;
    return false;
  }

  const TPreprocessedScript& Pre;
  std::size_t At = 0;
  const TPreprocessedToken* Last = nullptr;
};

inline constexpr std::size_t kMaxPreprocessorNotes = 32;

// Preprocesses the text of a file named name (a game path, used for messages, for the file's
// includes of itself and as Files[0]) into out, replacing it; its includes are read through
// files. Directives start with "#" as the first token of a line:
//   #include "path" or <path>  the game file path, read and preprocessed in place; refused when it
//                              is no game path or not in files, larger than MaxFileBytes, already
//                              open (it includes itself, directly or not), or past MaxIncludeDepth
//   #define NAME words         every later unquoted word NAME becomes words (to the line's end),
//                              themselves expanded; a macro is not expanded inside itself. A
//                              macro with parameters, NAME(…), is skipped with a note
//   #undef NAME
//   #ifdef NAME, #ifndef NAME, #if N, #elif N, #else, #endif   lines chosen by whether NAME is
//                              defined or N (an integer, or a macro standing for one) is not 0;
//                              any other #if condition counts as 0, with a note
// Any other directive is skipped with a note. Returns false, with out empty and error saying why
// ("FILE line N: …"), when a bound of limits is passed, an include is refused or fails to read,
// or a conditional is left open or closed unopened. Costs are in proportion to the bytes read and
// the bounds; safe on any bytes and any files.
bool PreprocessScriptText(const TGameFileIndex& files, std::string_view name, std::string_view text,
                          TPreprocessedScript& out, std::string& error, const TScriptSourceLimits& limits = {});

// Reads the game file gamePath through files (refused unread when it is larger than
// MaxFileBytes) and preprocesses it as PreprocessScriptText does. False with error when it is
// not there or cannot be read.
bool PreprocessGameScript(const TGameFileIndex& files, std::string_view gamePath, TPreprocessedScript& out,
                          std::string& error, const TScriptSourceLimits& limits = {});
