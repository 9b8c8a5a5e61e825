// Fuzz target of the weapon config reader: any bytes give animations the clock can play or a
// refusal, names are short words, the part bits stay beside their animations.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "formats/WeaponConfig.h"
#include "FuzzSupport.h"
#include "model/AnimationClock.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TWeaponConfig cfg;
  std::string error;
  if (!ParseWeaponConfig(std::string_view(reinterpret_cast<const char*>(data), size), cfg, &error)) {
    FuzzCheck(cfg.Animations.empty() && cfg.Notes.empty() && !error.empty(), "a refused config kept animations or gave no reason");
    return 0;
  }
  FuzzCheck(!cfg.Animations.empty() && cfg.Animations.size() <= kMaxWeaponAnimations, "animations beyond their bounds");
  FuzzCheck(cfg.Parts.size() == cfg.Animations.size(), "part bits not beside their animations");
  FuzzCheck(cfg.Notes.size() <= kMaxWeaponConfigNotes && cfg.Notes.size() <= cfg.NoteCount, "notes beyond their bound");
  for (const TNamedAnimation& a : cfg.Animations) {
    FuzzCheck(!a.Name.empty() && a.Name.size() <= kMaxAnimationNameBytes, "an animation name empty or too long");
    FuzzCheck(a.FirstFrame >= 0 && a.NumFrames >= 1 && a.LoopFrames >= 0 && a.LoopFrames <= a.NumFrames && a.Fps > 0.0f,
              "an animation value out of range");
    const TAnimationFrame f = AnimationFrameAtTime(a, 12.345, 40);
    FuzzCheck(f.Frame >= 0 && f.Frame < 40 && f.NextFrame >= 0 && f.NextFrame < 40, "the clock left the model");
  }
  return 0;
}
