// The tokens of the game's small text files beside its player models (.char, .anim and .aninc,
// head animation files, weapon configs): words separated by blanks, "{" and "}" and "#" as tokens
// of their own, double quotes around a word that may hold blanks, "//" and "/* */" comments.
// GL-free; safe on any bytes (bytes above 127 are parts of words; zero bytes separate them, as
// blanks do, except inside quotes), linear in the length of the text, and no token is ever copied.
#pragma once

#include <cstdint>
#include <string_view>

struct TScriptToken {
  std::string_view Text;     // the word, without its quotes; views the lexer's text
  bool Quoted = false;       // it stood in double quotes (so "{" is a word, not a brace)
  bool FirstOnLine = false;  // nothing but blanks and comments before it on its line
  std::uint32_t Line = 1;    // the line it starts on, counted from 1 (saturates at UINT32_MAX)
};

class TScriptLexer {
 public:
  // Reads text, which the caller keeps alive as long as the lexer and its tokens.
  explicit TScriptLexer(std::string_view text) : Text(text) {}

  // The next token into out; false at the end of the text. A quoted word runs to the next
  // double quote, or ends at its line's end when none follows on that line; an unterminated
  // "/*" comment runs to the end of the text. Bytes up to and including the blank (0x20) other
  // than the line feed separate words.
  bool Next(TScriptToken& out);

  // Skips what is left of the current line (after the last token read); the next token starts
  // on a later line. For a directive line or a line with a trailing comment the caller reads.
  void SkipLine();

  // The text of the "//" comment that ends the current line, without the slashes, or "" when
  // the line has none (block comments closed on the line are passed over): the name a weapon
  // config gives its line. Reads nothing. Linear in the rest of the line.
  std::string_view TrailingComment() const;

  // The line the lexer stands on.
  std::uint32_t Line() const { return CurrentLine; }

 private:
  void NewLine();

  std::string_view Text;
  std::size_t At = 0;
  std::uint32_t CurrentLine = 1;
  bool LineStart = true;
};

// True when text is an optional "-" or "+" and one or more decimal digits whose value fits an
// int32, with that value in out.
bool ParseScriptInt(std::string_view text, std::int32_t& out);

// True when text is a decimal number ("12", "-3", "12.5", ".5", "2."), finite, with its value in
// out. No exponents, no hexadecimal, no blanks.
bool ParseScriptFloat(std::string_view text, float& out);
