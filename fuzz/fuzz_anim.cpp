// Fuzz target of the animation group reader with its preprocessor, over a small game held in
// memory: the input is the parts "group, three .aninc files" separated by kSeparator, the group
// at animations/fuzz.anim and the others where its #include lines can name them (and each other,
// in cycles and chains). Beyond crashes and hangs, a finding is an animation the clock could not
// play inside its model, or a bound of the preprocessor passed. The first part is also read as a
// head animation file, the other kind of .anim.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/AsciiCase.h"
#include "files/GameFileIndex.h"
#include "formats/AnimationGroup.h"
#include "formats/HeadAnimations.h"
#include "FuzzSupport.h"
#include "model/AnimationClock.h"

namespace {

constexpr std::string_view kSeparator = "\n%%\n";
constexpr const char* kNames[] = {"animations/fuzz.anim", "animations/a.aninc", "animations/b.aninc", "animations/sub/c.aninc"};
constexpr std::size_t kParts = std::size(kNames);

std::vector<TMemoryGameFile> SplitParts(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<TMemoryGameFile> parts;
  std::size_t start = 0;
  while (parts.size() + 1 < kParts) {
    const std::size_t at = input.find(kSeparator, start);
    if (at == std::string_view::npos) break;
    parts.push_back({kNames[parts.size()], {data + start, data + at}});
    start = at + kSeparator.size();
  }
  parts.push_back({kNames[parts.size()], {data + start, data + size}});
  return parts;
}

void CheckPlayable(const TNamedAnimation& a) {
  FuzzCheck(a.FirstFrame >= 0 && a.NumFrames >= 1 && a.LoopFrames >= 0 && a.Fps > 0.0f, "an animation value out of range");
  for (const std::int32_t frames : {1, 50}) {
    const TNamedAnimation clamped = ClampAnimationToFrames(a, frames);
    FuzzCheck(AnimationFitsFrames(clamped, frames), "a clamped animation does not fit its model");
    for (const double t : {0.0, 0.7, 1e6}) {
      const TAnimationFrame f = AnimationFrameAtTime(a, t, frames);
      FuzzCheck(f.Frame >= 0 && f.Frame < frames && f.NextFrame >= 0 && f.NextFrame < frames, "the clock left the model");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<TMemoryGameFile> parts = SplitParts(data, size);
  const std::string first(parts[0].Bytes.begin(), parts[0].Bytes.end());
  const TGameFileIndex files(std::move(parts), {});

  // Small bounds keep each run fast; they are checked by the same code as the real ones.
  TScriptSourceLimits limits;
  limits.MaxTokens = 1 << 14;
  limits.MaxExpansions = 1 << 14;
  limits.MaxTotalBytes = 1 << 22;
  TAnimationGroup group;
  std::string error;
  if (ReadAnimationGroup(files, kNames[0], group, error, limits)) {
    FuzzCheck(group.Files.size() <= kMaxGroupMdxFiles && group.AnimationCount() <= kMaxGroupAnimations, "a group beyond its bounds");
    FuzzCheck(group.Notes.size() <= kMaxGroupNotes && group.Notes.size() <= group.NoteCount, "notes beyond their bound");
    FuzzCheck(group.ReadFiles.size() <= kParts, "a file read that the game does not hold");
    for (const TAnimationGroupFile& f : group.Files) {
      FuzzCheck(!f.Mdx.empty(), "an animfile without its MDX");
      for (const TNamedAnimation& a : f.Animations) {
        FuzzCheck(!a.Name.empty() && a.Name.size() <= kMaxAnimationNameBytes && LowerAscii(a.Name) == a.Name,
                  "an animation name empty, too long or not lower-cased");
        FuzzCheck(FindGroupAnimation(group, a.Name).Animation != nullptr, "an animation not found by its name");
        CheckPlayable(a);
      }
    }
  } else {
    FuzzCheck(group.Files.empty() && !error.empty(), "a refused group kept files or gave no reason");
  }

  std::vector<TNamedAnimation> head;
  if (ParseHeadAnimations(first, head, &error)) {
    FuzzCheck(head.size() == kHeadAnimationCount, "a head file of other than 18 animations");
    for (std::size_t i = 0; i < head.size(); ++i) {
      FuzzCheck(head[i].Name == kHeadAnimationNames[i] && head[i].LoopFrames <= head[i].NumFrames, "a head animation out of order or range");
      CheckPlayable(head[i]);
    }
  } else {
    FuzzCheck(head.empty(), "a refused head file kept animations");
  }
  return 0;
}
