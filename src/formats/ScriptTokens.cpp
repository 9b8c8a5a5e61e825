/*
 * Cuts a text into words on demand and turns such words into numbers. Next passes blanks and
 * comments, then returns one token as a view of the text. The position, line count and line-start
 * flag carry over between calls, so SkipLine and TrailingComment work from the spot where the last
 * token ended. The number parsers do not depend on the lexer and set out only on success.
 */
#include "formats/ScriptTokens.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// The cast keeps bytes above 127 out: where char is signed they are negative and would pass as
// blanks.
bool IsBlank(char c) { return c != '\n' && static_cast<unsigned char>(c) <= ' '; }
bool IsPunctuation(char c) { return c == '{' || c == '}' || c == '#'; }

}  // namespace

void TScriptLexer::NewLine() {
  if (CurrentLine != UINT32_MAX) ++CurrentLine;
  LineStart = true;
}

bool TScriptLexer::Next(TScriptToken& out) {
  const std::size_t n = Text.size();
  while (At < n) {
    const char c = Text[At];
    if (c == '\n') {
      ++At;
      NewLine();
    } else if (IsBlank(c)) {
      ++At;
    } else if (c == '/' && At + 1 < n && Text[At + 1] == '/') {
      while (At < n && Text[At] != '\n') ++At;
    } else if (c == '/' && At + 1 < n && Text[At + 1] == '*') {
      At += 2;
      while (At < n && !(Text[At] == '*' && At + 1 < n && Text[At + 1] == '/')) {
        if (Text[At] == '\n') NewLine();
        ++At;
      }
      // Inside the text At stands on the closing star, so both closing characters are passed;
      // otherwise the comment ran to the end.
      At = At < n ? At + 2 : n;
    } else {
      break;
    }
  }
  if (At >= n) return false;
  out = TScriptToken{};
  out.Line = CurrentLine;
  out.FirstOnLine = LineStart;
  LineStart = false;
  const char c = Text[At];
  if (c == '"') {
    const std::size_t start = ++At;
    while (At < n && Text[At] != '"' && Text[At] != '\n') ++At;
    out.Text = Text.substr(start, At - start);
    out.Quoted = true;
    // A line feed that ended the word stays unread, so that the next call counts its line.
    if (At < n && Text[At] == '"') ++At;
    return true;
  }
  if (IsPunctuation(c)) {
    out.Text = Text.substr(At++, 1);
    return true;
  }
  const std::size_t start = At;
  while (At < n) {
    const char w = Text[At];
    if (w == '\n' || IsBlank(w) || IsPunctuation(w) || w == '"') break;
    // A slash ends the word only where it opens a comment: a/b is one word, a//b gives a.
    if (w == '/' && At + 1 < n && (Text[At + 1] == '/' || Text[At + 1] == '*')) break;
    ++At;
  }
  out.Text = Text.substr(start, At - start);
  return true;
}

void TScriptLexer::SkipLine() {
  while (At < Text.size() && Text[At] != '\n') ++At;
}

std::string_view TScriptLexer::TrailingComment() const {
  const std::string_view line = Text.substr(At, std::min(Text.find('\n', At), Text.size()) - At);
  std::size_t i = 0;
  while (true) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    if (i + 1 >= line.size() || line[i] != '/') return {};
    if (line[i + 1] == '/') return line.substr(i + 2);
    if (line[i + 1] != '*') return {};
    // A block comment closed on the same line is passed over.
    const std::size_t close = line.find("*/", i + 2);
    if (close == std::string_view::npos) return {};
    i = close + 2;
  }
}

bool ParseScriptInt(std::string_view text, std::int32_t& out) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  if (i == text.size()) return false;
  std::int64_t value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
    // One above INT32_MAX must pass here, since -2147483648 is valid; stopping beyond it also
    // keeps value from overflowing on long digit runs.
    if (value > std::int64_t{INT32_MAX} + 1) return false;
  }
  if (negative) value = -value;
  if (value < INT32_MIN || value > INT32_MAX) return false;
  out = static_cast<std::int32_t>(value);
  return true;
}

bool ParseScriptFloat(std::string_view text, float& out) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  double value = 0.0, scale = 1.0;
  bool digits = false, point = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '.' && !point) {
      point = true;
    } else if (c >= '0' && c <= '9') {
      digits = true;
      if (point) {
        scale /= 10.0;
        value += (c - '0') * scale;
      } else {
        value = value * 10.0 + (c - '0');
      }
    } else {
      return false;
    }
  }
  const double result = negative ? -value : value;
  // Refuses an empty text, a lone sign or a lone point; the bound lies below the largest float, so
  // the cast cannot overflow.
  if (!digits || !std::isfinite(result) || std::fabs(result) > 3.0e38) return false;
  out = static_cast<float>(result);
  return true;
}
