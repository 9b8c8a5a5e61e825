/*
 * Parses a weapon config into animations with their part bits, and finds and reads such files. The
 * lexer hands out words; leading ones are used up until the first number, which stays in hand as
 * the start of the first group of four or seven. A group's trailing comment is fetched after its
 * last word and before the next word is read. A bad group ends the reading with a note but keeps
 * the animations before it.
 */
#include "formats/WeaponConfig.h"

#include <algorithm>

#include "engine/AsciiCase.h"
#include "formats/BoundedFileRead.h"
#include "formats/ScriptTokens.h"

namespace {

bool IsNameByte(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// The first word of a trailing comment, "" when it has none.
std::string CommentName(std::string_view comment) {
  std::size_t i = 0;
  while (i < comment.size() && static_cast<unsigned char>(comment[i]) <= ' ') ++i;
  // "IDLE1 (loop)" gives "IDLE1". A comment opening with punctuation gives "", and the caller then
  // makes up a name. Longer words are cut at kMaxAnimationNameBytes.
  std::size_t end = i;
  while (end < comment.size() && end - i < kMaxAnimationNameBytes && IsNameByte(comment[end])) ++end;
  return std::string(comment.substr(i, end - i));
}

// A quoted number does not count: before the first animation it is skipped as a word, after it
// reading stops there.
bool IsNumberWord(const TScriptToken& t) {
  float ignored = 0.0f;
  return !t.Quoted && ParseScriptFloat(t.Text, ignored);
}

// The count goes on rising once the list is full, so it tells how many notes were dropped.
void Note(TWeaponConfig& out, std::uint32_t line, const std::string& what) {
  if (out.Notes.size() < kMaxWeaponConfigNotes) out.Notes.push_back("line " + std::to_string(line) + ": " + what);
  ++out.NoteCount;
}

}  // namespace

bool ParseWeaponConfig(std::string_view text, TWeaponConfig& out, std::string* error) {
  out = TWeaponConfig{};
  auto refuse = [&out, error](const std::string& why) {
    out = TWeaponConfig{};
    if (error != nullptr) *error = why;
    return false;
  };
  if (text.size() > kMaxWeaponConfigBytes) return refuse(TooLargeText("weapon config", kMaxWeaponConfigBytes));
  TScriptLexer lexer(text);
  TScriptToken t;
  bool have = lexer.Next(t);
  for (; have && !IsNumberWord(t); have = lexer.Next(t)) {
    if (!t.Quoted && EqualIgnoringAsciiCase(t.Text, "newfmt")) {
      out.NewFormat = true;
    } else {
      Note(out, t.Line, "\"" + std::string(t.Text.substr(0, 64)) + "\" skipped");
    }
  }
  const std::size_t count = out.NewFormat ? 7 : 4;
  while (have) {
    if (out.Animations.size() >= kMaxWeaponAnimations) {
      Note(out, t.Line, "more than " + std::to_string(kMaxWeaponAnimations) + " animations: the rest skipped");
      break;
    }
    if (!IsNumberWord(t)) {
      Note(out, t.Line, "words that are no animation: the rest skipped");
      break;
    }
    TScriptToken words[7];
    words[0] = t;
    std::size_t got = 1;
    // got stops at the read that failed, so words[got - 1] is the last word obtained and gives the
    // note its line.
    for (; got < count && lexer.Next(words[got]); ++got) {
    }
    if (got < count) {
      Note(out, words[got - 1].Line, "the last animation is cut short: skipped");
      break;
    }
    std::int32_t first = 0, length = 0, looping = 0;
    float fps = 0.0f;
    std::int32_t extra[3] = {0, 0, 0};
    bool numbers = ParseScriptInt(words[0].Text, first) && ParseScriptInt(words[1].Text, length) &&
                   ParseScriptFloat(words[2].Text, fps) && ParseScriptInt(words[3].Text, looping);
    // In the four-number layout this loop does not run, and extra keeps its zeros for Parts.
    for (std::size_t i = 4; i < count; ++i) numbers = numbers && ParseScriptInt(words[i].Text, extra[i - 4]);
    // Quoting is checked apart from the parsing, which sees only the text of each word.
    for (std::size_t i = 0; i < count; ++i) numbers = numbers && !words[i].Quoted;
    if (!numbers) {
      Note(out, words[0].Line, "words that are no animation: the rest skipped");
      break;
    }
    if (first < 0 || length < 1 || fps < 0.0f) {
      Note(out, words[0].Line, "an animation with a value out of range: the rest skipped");
      break;
    }
    TNamedAnimation anim;
    anim.Name = CommentName(lexer.TrailingComment());
    if (anim.Name.empty()) anim.Name = "ANIM" + std::to_string(out.Animations.size() + 1);
    anim.FirstFrame = first;
    anim.NumFrames = length;
    anim.Fps = fps == 0.0f ? 1.0f : fps;
    // With a length of 20, a looping of 30 becomes 20 and -1 becomes 0. std::clamp needs its lower
    // bound not above its upper, which the length test above ensures.
    anim.LoopFrames = std::clamp(looping, 0, length);
    out.Animations.push_back(std::move(anim));
    // Pushed together with the animation, so one index serves both vectors.
    out.Parts.push_back({extra[0], extra[1] != 0, extra[2]});
    have = lexer.Next(t);
  }
  if (out.Animations.empty()) return refuse("the weapon config holds no animation");
  return true;
}

bool ReadWeaponConfig(const TGameFileIndex* files, const std::string& locator, TWeaponConfig& out, std::string& error) {
  // Cleared here as well, since a read that fails early never reaches the parser's own reset.
  out = TWeaponConfig{};
  return ReadBoundedText(files, locator, kMaxWeaponConfigBytes, "weapon config", error,
                         [&out](std::string_view text, std::string* why) { return ParseWeaponConfig(text, out, why); });
}

std::string WeaponConfigPath(std::string_view model) {
  const std::size_t slash = model.find_last_of("/\\");
  if (slash == std::string_view::npos) return "weapon.cfg";
  std::string folder(model.substr(0, slash));
  std::replace(folder.begin(), folder.end(), '\\', '/');
  return folder + "/weapon.cfg";
}
