/*
 * Reads the text as a stream of words, four per animation, and builds one TNamedAnimation for each
 * entry of kHeadAnimationNames in turn. A group is delimited by its word count, not by its line,
 * so a surplus word shifts all that follow. Failures leave through Refuse, which drops the
 * animations built so far: the caller gets the full set or an empty one.
 */
#include "formats/HeadAnimations.h"

#include <algorithm>

#include "formats/BoundedFileRead.h"
#include "formats/ScriptTokens.h"

const std::array<std::string_view, kHeadAnimationCount> kHeadAnimationNames = {
    "HD_IDLE1",         "HD_IDLE2",         "HD_IDLE3",         "HD_IDLE4", "HD_IDLE5",  "HD_IDLE6",
    "HD_IDLE7",         "HD_IDLE8",         "HD_DAMAGED_IDLE1", "HD_DAMAGED_IDLE2", "HD_DAMAGED_IDLE3",
    "HD_LEFT",          "HD_RIGHT",         "HD_ATTACK",        "HD_ATTACK_END",    "HD_PAIN1", "HD_PAIN2",
    "HD_SMILE",
};

namespace {

bool Refuse(std::vector<TNamedAnimation>& out, std::string* error, std::uint32_t line, const std::string& why) {
  out.clear();
  if (error != nullptr) *error = line == 0 ? why : "line " + std::to_string(line) + ": " + why;
  return false;
}

}  // namespace

bool ParseHeadAnimations(std::string_view text, std::vector<TNamedAnimation>& out, std::string* error) {
  out.clear();
  if (text.size() > kMaxHeadAnimationFileBytes) return Refuse(out, error, 0, TooLargeText("head animation", kMaxHeadAnimationFileBytes));
  TScriptLexer lexer(text);
  for (std::size_t i = 0; i < kHeadAnimationCount; ++i) {
    const std::string name(kHeadAnimationNames[i]);
    TScriptToken t[4];
    // All four words are fetched before any is parsed, so a text that stops inside a group is
    // reported as ended early, not as malformed.
    for (TScriptToken& token : t) {
      if (!lexer.Next(token))
        return Refuse(out, error, lexer.Line(), "the file ends before the " + std::to_string(kHeadAnimationCount) +
                                                    " head animations (at " + name + ")");
    }
    std::int32_t first = 0, length = 0, looping = 0;
    float fps = 0.0f;
    if (!ParseScriptInt(t[0].Text, first) || !ParseScriptInt(t[1].Text, length) || !ParseScriptFloat(t[2].Text, fps) ||
        !ParseScriptInt(t[3].Text, looping))
      return Refuse(out, error, t[0].Line, "the line of " + name + " is not four numbers");
    if (first < 0 || length < 1 || fps < 0.0f) return Refuse(out, error, t[0].Line, "the line of " + name + " has a value out of range");
    TNamedAnimation anim;
    anim.Name = name;
    anim.FirstFrame = first;
    anim.NumFrames = length;
    anim.Fps = fps == 0.0f ? 1.0f : fps;
    // With length 10, a looping of 25 becomes 10 and -3 becomes 0.
    anim.LoopFrames = std::clamp(looping, 0, length);
    out.push_back(std::move(anim));
  }
  return true;
}
