// A rigged model's skeleton and animations as an MDX file's contents: bones from the joints
// (parents first, as the skin lists them), one frame per animation key, each bone's rotation and
// offset direction from its parent as the short angles our reader decodes closest to the key's
// pose, the parent distance fixed from the bind pose. What cannot be stored (a joint whose
// distance to its parent changes, scale) is measured and reported. GL-free; safe on any
// TConvertSkin (a skin beyond the limits is refused with the reason).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "convert/ConvertModel.h"
#include "formats/MDXWriter.h"
#include "formats/NamedAnimation.h"

// The largest change of a joint's distance to its parent, or of what a joint's scale moves, in
// game units, and where it is.
inline constexpr float kMaxStoredStretch = 0.01f;
struct TSkinStretch {
  float Units = 0.0f;
  std::string Joint;
  std::string Animation;
  std::uint32_t Key = 0;
};

// Where the bones' torso weights came from.
enum class TTorsoWeightSource : std::uint8_t {
  Joints,     // the joints' own (a glTF joint node's extras.torsoWeight, a loaded skeleton's)
  TorsoFrom,  // --torso-from: 1 for the bone named and its descendants
  None,       // neither: every weight 0
};

struct TSkeletalEncodeOptions {
  std::string Name;            // the header's name ("" takes the skin's)
  bool AllowStretch = false;   // write a skin whose stretch or scale moves more than kMaxStoredStretch
  std::string TorsoFrom;       // a joint name: torso weight 1 for it and its descendants
};

struct TMDXEncodeReport {
  std::uint32_t Frames = 0;
  TSkinStretch Stretch;  // distance changes
  TSkinStretch Scale;    // scale, as the farthest vertex (or child joint) of the joint it moves
  TTorsoWeightSource Torso = TTorsoWeightSource::None;
  std::int32_t TorsoParent = 0;
  // The animations in frame order: a run of the MDX's frames each, with rate and looping.
  std::vector<TConvertAnimation> Animations;
  std::vector<std::string> Notes;
};

// Fills out (replaced) from skin. False with why, out unspecified, when the skeleton or the
// animations break the limits (SkinLimits.h), when --torso-from names no joint, or when the
// stretch or scale exceeds kMaxStoredStretch without options.AllowStretch. A skin without
// animation keys gets one frame in the bind pose (noted).
bool EncodeMDX(const TConvertSkin& skin, const TSkeletalEncodeOptions& options, TMDXWriterModel& out, TMDXEncodeReport& report,
               std::string& why);

// The frames of an MDX (out.Frames, replaced) for every key of skin's animations (or the bind
// pose), with bones as out.Bones already holds them: EncodeMDX's frames, for the MDS encoder.
// The skin must have passed CheckSkinSkeleton and CheckSkinAnimations.
void EncodeSkeletonFrames(const TConvertSkin& skin, TMDXWriterModel& out, TMDXEncodeReport& report);

// The animations of report as an animation group's entries (TNamedAnimation): each at its first
// frame with its length, looping all its frames or holding the last, its rate, no move speed or
// transition, played forwards; what --aninc writes.
std::vector<TNamedAnimation> GroupAnimations(const TMDXEncodeReport& report);
