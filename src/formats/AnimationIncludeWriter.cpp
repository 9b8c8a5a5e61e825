/*
 * Writes animations as the text of an include list, one line each, with the fields in the order
 * TGroupParser reads them.
 */
#include "formats/AnimationIncludeWriter.h"

#include <algorithm>
#include <cmath>

namespace {

// Makes the name one plain token: "Run Fast" becomes "run_fast", and the cut keeps it within the
// parser's length limit.
std::string TokenName(const std::string& name) {
  std::string out;
  for (const char c : name) {
    const bool keep = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    if (c >= 'A' && c <= 'Z') out += static_cast<char>(c - 'A' + 'a');
    else out += keep ? c : '_';
  }
  if (out.size() > kMaxAnimationNameBytes - 1) out.resize(kMaxAnimationNameBytes - 1);
  return out.empty() ? std::string("animation") : out;
}

}  // namespace

std::string WriteAnimationInclude(const std::vector<TNamedAnimation>& animations) {
  std::string text = "// name firstFrame numFrames loopFrames fps moveSpeed transition reversed\n";
  for (const TNamedAnimation& a : animations) {
    // The parser takes integers only: 29.97 is written as 30, while 0.4 or a NaN becomes 1.
    const long fps = std::isfinite(a.Fps) ? std::max(1L, std::lround(a.Fps)) : 1L;
    text += TokenName(a.Name) + " " + std::to_string(a.FirstFrame) + " " + std::to_string(a.NumFrames) + " " +
            std::to_string(a.LoopFrames) + " " + std::to_string(fps) + " " + std::to_string(a.MoveSpeed) + " " +
            std::to_string(a.Transition) + " " + (a.Reversed ? "1" : "0") + "\n";
  }
  return text;
}
