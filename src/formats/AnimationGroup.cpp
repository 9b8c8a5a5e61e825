/*
 * Turns the preprocessed tokens of a group script into a TAnimationGroup in one forward pass.
 * ReadAnimationGroup and ParseAnimationGroupText differ only in where the script comes from: each
 * runs the preprocessor, then hands its tokens to ParseAnimationGroup, which fills out through
 * TGroupParser. A syntax error or an exceeded bound ends the parse and empties out again, while an
 * unusable name or value costs just that animation and leaves a note.
 */
#include "formats/AnimationGroup.h"

#include <unordered_map>

#include "engine/AsciiCase.h"
#include "formats/ScriptTokens.h"

namespace {

constexpr std::size_t kMaxMdxPathBytes = 256;

class TGroupParser : public TPreprocessedCursor {
 public:
  // Holds a reference to out and writes to it while parsing, so a failed Run leaves it half filled
  // for the caller to reset.
  TGroupParser(const TPreprocessedScript& pre, TAnimationGroup& out) : TPreprocessedCursor(pre), Out(out) {}

  bool Run() {
    const TPreprocessedToken* t = Take();
    if (t == nullptr || t->Quoted || !EqualIgnoringAsciiCase(t->Text, "animgroup"))
      return Fail(t, "the file does not start with animgroup");
    if (!Brace(Take(), '{')) return Fail(Last, "animgroup is not followed by \"{\"");
    while (true) {
      t = Take();
      if (t == nullptr) return Fail(Last, "the file ends before the \"}\" of animgroup");
      // A group without any animfile block is accepted too.
      if (Brace(t, '}')) return true;
      if (t->Quoted || !EqualIgnoringAsciiCase(t->Text, "animfile"))
        return Fail(t, "\"" + Shown(t->Text) + "\" where animfile belongs");
      if (!AnimFile()) return false;
    }
  }


 private:
  void Note(const TPreprocessedToken& at, const std::string& what) {
    // Past the cap the text is dropped but the count below still grows.
    if (Out.Notes.size() < kMaxGroupNotes) Out.Notes.push_back(Pre.Where(at) + ": " + what);
    ++Out.NoteCount;
  }

  bool AnimFile() {
    const TPreprocessedToken* path = Take();
    if (path == nullptr || IsBrace(path) || path->Text.empty()) return Fail(path != nullptr ? path : Last, "animfile without an MDX file");
    if (path->Text.size() > kMaxMdxPathBytes || path->Text.find('\0') != std::string_view::npos)
      return Fail(path, "the animfile name is no file name");
    if (Out.Files.size() >= kMaxGroupMdxFiles)
      return Fail(path, "more than " + std::to_string(kMaxGroupMdxFiles) + " animfile blocks");
    if (!Brace(Take(), '{')) return Fail(Last, "animfile " + Shown(path->Text) + " is not followed by \"{\"");
    TAnimationGroupFile file;
    file.Mdx = std::string(path->Text);
    // Maps a lower-cased name to its index in file.Animations, which stays right when the vector
    // grows. It starts empty for each block, so two blocks may both keep a "walk".
    std::unordered_map<std::string, std::size_t> byName;
    while (true) {
      const TPreprocessedToken* name = Take();
      if (name == nullptr) return Fail(Last, "the file ends before the \"}\" of animfile " + Shown(path->Text));
      if (Brace(name, '}')) break;
      if (Brace(name, '{')) return Fail(name, "\"{\" where an animation name belongs");
      std::int32_t v[7];
      // All seven numbers are taken before anything is judged, so that leaving an animation out
      // resumes at the next name.
      for (std::int32_t& value : v) {
        const TPreprocessedToken* number = Take();
        if (number == nullptr) return Fail(Last, "the animation " + Shown(name->Text) + " ends before its seven numbers");
        if (!ParseScriptInt(number->Text, value))
          return Fail(number, "\"" + Shown(number->Text) + "\" in the animation " + Shown(name->Text) + " is no integer");
      }
      // Counts over all blocks, including animations later left out or replaced, so this bounds
      // the work as well as the result.
      if (++Animations > kMaxGroupAnimations)
        return Fail(name, "more than " + std::to_string(kMaxGroupAnimations) + " animations");
      TNamedAnimation anim;
      anim.Name = LowerAscii(std::string(name->Text));
      anim.FirstFrame = v[0];
      anim.NumFrames = v[1];
      anim.LoopFrames = v[2];
      anim.Fps = v[3] == 0 ? 1.0f : static_cast<float>(v[3]);
      anim.MoveSpeed = v[4];
      anim.Transition = v[5];
      anim.Reversed = v[6] != 0;
      if (anim.Name.empty() || anim.Name.size() > kMaxAnimationNameBytes || anim.Name.find('\0') != std::string::npos) {
        Note(*name, "an animation whose name is empty, longer than " + std::to_string(kMaxAnimationNameBytes) +
                        " bytes or holds a zero byte, left out");
        continue;
      }
      // The move speed v[4] may be negative and is not checked. "walk 0 0 0 20 0 0 0" has no
      // frames and is left out.
      if (v[0] < 0 || v[1] < 1 || v[2] < 0 || v[3] < 0 || v[5] < 0) {
        Note(*name, "the animation " + anim.Name + " has a value out of range, left out");
        continue;
      }
      // For walk, run, walk the second walk finds slot 0 and overwrites it in place, while run
      // stays at 1. An animation left out above never gets here, so it cannot replace an earlier
      // good one.
      const auto [slot, added] = byName.try_emplace(anim.Name, file.Animations.size());
      if (added) {
        file.Animations.push_back(std::move(anim));
      } else {
        file.Animations[slot->second] = std::move(anim);
      }
    }
    Out.Files.push_back(std::move(file));
    return true;
  }

  TAnimationGroup& Out;
  std::size_t Animations = 0;
};

// Appends the preprocessor's notes after the parser's own, as far as the cap leaves room; the
// count takes in all of them.
void TakeNotes(const TPreprocessedScript& pre, TAnimationGroup& out) {
  for (const std::string& n : pre.Notes)
    if (out.Notes.size() < kMaxGroupNotes) out.Notes.push_back(n);
  out.NoteCount += pre.NoteCount;
}

}  // namespace

std::size_t TAnimationGroup::AnimationCount() const {
  std::size_t n = 0;
  for (const TAnimationGroupFile& f : Files) n += f.Animations.size();
  return n;
}

TGroupAnimationRef FindGroupAnimation(const TAnimationGroup& group, std::string_view name) {
  // The pointer returned leads into group, so it holds only while the group lives and its lists
  // are unchanged.
  for (std::size_t i = 0; i < group.Files.size(); ++i)
    for (const TNamedAnimation& a : group.Files[i].Animations)
      if (EqualIgnoringAsciiCase(a.Name, name)) return {i, &a};
  return {};
}

bool ParseAnimationGroup(const TPreprocessedScript& pre, TAnimationGroup& out, std::string& error) {
  out = TAnimationGroup{};
  out.Source = pre.Files.empty() ? std::string() : pre.Files[0];
  out.ReadFiles = pre.Files;
  out.BytesRead = pre.BytesRead;
  TGroupParser parser(pre, out);
  if (!parser.Run()) {
    out = TAnimationGroup{};
    error = parser.Error;
    return false;
  }
  TakeNotes(pre, out);
  return true;
}

bool ReadAnimationGroup(const TGameFileIndex& files, std::string_view gamePath, TAnimationGroup& out, std::string& error,
                        const TScriptSourceLimits& limits) {
  // Cleared here because a failed preprocessing skips ParseAnimationGroup, which would otherwise
  // do it.
  out = TAnimationGroup{};
  TPreprocessedScript pre;
  return PreprocessGameScript(files, gamePath, pre, error, limits) && ParseAnimationGroup(pre, out, error);
}

bool ParseAnimationGroupText(const TGameFileIndex& files, std::string_view name, std::string_view text, TAnimationGroup& out,
                             std::string& error, const TScriptSourceLimits& limits) {
  out = TAnimationGroup{};
  TPreprocessedScript pre;
  return PreprocessScriptText(files, name, text, pre, error, limits) && ParseAnimationGroup(pre, out, error);
}
