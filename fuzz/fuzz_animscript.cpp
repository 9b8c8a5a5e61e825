// Fuzz target of the animation script reader with its preprocessor, over a small game held in
// memory: the input is the parts "script, included file" separated by kSeparator, the script at
// animations/scripts/fuzz.script and the other where its #include lines can name it. Beyond
// crashes and hangs, a finding is a record beyond the reader's bounds or a name not lower-cased;
// every state, movement and event read is then asked for a pose with every weapon the script
// names (a bounded number of them), as the viewer's Pose box asks.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "assembly/CharacterPose.h"
#include "engine/AsciiCase.h"
#include "files/GameFileIndex.h"
#include "formats/AnimationScript.h"
#include "FuzzSupport.h"

namespace {

constexpr std::string_view kSeparator = "\n%%\n";
constexpr const char* kScriptName = "animations/scripts/fuzz.script";
constexpr const char* kIncludeName = "animations/scripts/sets.inc";
constexpr std::size_t kMaxAsked = 16;  // weapons, states, movements and events asked, each

bool Lower(const std::string& s) { return s.size() <= kMaxScriptWordBytes && LowerAscii(s) == s; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t at = input.find(kSeparator);
  std::vector<TMemoryGameFile> parts;
  parts.push_back({kScriptName, {data, data + (at == std::string_view::npos ? size : at)}});
  if (at != std::string_view::npos) parts.push_back({kIncludeName, {data + at + kSeparator.size(), data + size}});
  const TGameFileIndex files(std::move(parts), {});

  TScriptSourceLimits limits;
  limits.MaxTokens = 1 << 14;
  limits.MaxExpansions = 1 << 14;
  limits.MaxTotalBytes = 1 << 22;
  TAnimationScript script;
  std::string error;
  if (!ReadAnimationScript(files, kScriptName, script, error, limits)) {
    FuzzCheck(script.States.empty() && script.Events.empty() && script.Sets.empty() && !error.empty(),
              "a refused script kept records or gave no reason");
    return 0;
  }
  FuzzCheck(script.Notes.size() <= kMaxScriptNotes && script.Notes.size() <= script.NoteCount, "notes beyond their bound");
  for (const TScriptSet& s : script.Sets) {
    FuzzCheck(Lower(s.Condition) && Lower(s.Name), "a set's name not lower-cased");
    for (const std::string& v : s.Values) FuzzCheck(Lower(v) && !v.empty(), "a set's value empty or not lower-cased");
  }
  auto checkBlocks = [](const std::vector<TScriptBlock>& blocks) {
    for (const TScriptBlock& b : blocks) {
      FuzzCheck(Lower(b.Name), "a block's name not lower-cased");
      for (const TScriptEntry& e : b.Entries) {
        FuzzCheck(!e.Lines.empty(), "an entry that plays nothing");
        for (const TScriptCondition& c : e.Conditions) FuzzCheck(Lower(c.Name) && !c.Name.empty(), "a condition unnamed");
        for (const TScriptLine& l : e.Lines)
          FuzzCheck((!l.Legs.empty() || !l.Torso.empty()) && Lower(l.Legs) && Lower(l.Torso), "a line without animations");
      }
    }
  };
  for (const TScriptState& s : script.States) checkBlocks(s.Movements);
  checkBlocks(script.Events);

  std::vector<std::string> weapons = ScriptWeaponNames(script);
  FuzzCheck(std::is_sorted(weapons.begin(), weapons.end()), "the weapons unsorted");
  weapons.resize(std::min(weapons.size(), kMaxAsked));
  weapons.push_back(DefaultScriptWeapon(script));
  TScriptPose pose;
  for (const std::string& w : weapons) {
    for (std::size_t s = 0; s < std::min(script.States.size(), kMaxAsked); ++s)
      for (std::size_t m = 0; m < std::min(script.States[s].Movements.size(), kMaxAsked); ++m)
        for (const bool firing : {false, true}) {
          const TPoseQuery q{script.States[s].Name, script.States[s].Movements[m].Name, w, firing};
          if (ScriptMovementPose(script, q, 7, pose)) FuzzCheck(pose.Variants > 0, "a pose of no lines");
        }
    for (std::size_t e = 0; e < std::min(script.Events.size(), kMaxAsked); ++e)
      ScriptEventPose(script, script.Events[e].Name, OpeningPoseQuery(script), 3, pose);
  }
  return 0;
}
