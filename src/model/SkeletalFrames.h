// The frames of a skeletal model in the model record: which skeleton and which run of its frames
// each half of the body plays, the frame bar's positions over them, and the poses skinned into
// the surfaces' CurVerts and NextVerts, so that drawing, bounds, the overlay and the export work
// on them as on a vertex model's decoded frames. Frame numbers the record shows (CurrentFrame,
// NextFrame, NumFrames, SelectFrame's n) count the frame bar's positions: the legs' animation's
// frames, or all frames of the legs' skeleton without one. GL-free; single GUI thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/SkeletalModel.h"
#include "model/UnitMDC.h"

// After a load or a change of skeleton or animation: NumFrames becomes the legs' bar frames (0
// without a skeleton), Frames one record per bar frame (bounds, local origin and radius of its
// model frame), CurrentFrame 0, NextFrame 1 (0 for one frame), the clocks of both halves 0, and
// the surfaces' decoded frames are forgotten so that UpdateFrames poses afresh. Safe on any
// record.
void ResetSkeletalFrames(TMDCFile& m);

// Pairs the mesh of m (an MDM record) with skeleton as the frames of both halves: fails, leaving
// m as it was, with *why naming both files, when a bone index of the mesh lies past the
// skeleton's bones, or when m holds no mesh or skeleton is null. On success the record plays the
// whole skeleton, posed at bar frame 0 (UpdateFrames).
bool AttachSkeleton(TMDCFile& m, std::shared_ptr<const TSkeleton> skeleton, std::string* why);

// The model frame of the legs' (torso false) or torso's (true) skeleton that bar position p
// shows: the animation's frames in order (reversed when it plays backwards), or p itself for a
// whole skeleton; clamped to the skeleton's frames. -1 without a skeleton.
std::int32_t SkeletalModelFrame(const TMDCFile& m, bool torso, std::int32_t p);

// The poses bar position p shows: legs at p, the torso at TorsoBarFrame when one is held, else
// at p (at most its last bar frame); no lerp.
void SkeletalPosesAtBar(const TMDCFile& m, std::int32_t p, TSkeletalHalfPose& legs, TSkeletalHalfPose& torso);

// The bones of m posed for legs and torso (from the record's cache when it holds them already),
// or null without a skeleton. Valid until the next posing of m.
const std::vector<TBonePose>* PoseSkeletalBones(const TMDCFile& m, const TSkeletalHalfPose& legs,
                                                const TSkeletalHalfPose& torso);

// DecodeSurfaceFrame for a skeletal surface: skins bar frame `frame` of m into the surface's
// CurVerts (toNext false) or NextVerts. Does nothing without a skeleton or for a surface that is
// not one of m's.
void DecodeSkeletalSurfaceFrame(TMDCSurface& surface, bool toNext, const TMDCFile& m, std::int32_t frame);

// AnimateModel's animation clock for a skeletal model, while playing with two bar frames or
// more: both halves advance by seconds at their rate, and the pose between the two frames each
// has reached (the game's lerp) is skinned into every surface's CurVerts and NextVerts alike;
// CurrentFrame and NextFrame follow the legs.
void AnimateSkeletal(TMDCFile& m, float seconds);

// Where playing continues after the frame bar picked position p: both clocks set to its time.
void SetSkeletalBarTime(TMDCFile& m, std::int32_t p);

// The pose of tag t (below NumTags) at bar frame `frame`, or, with frame -1, as currently shown;
// in the model's axes, in out.Origin and out.Axis. False, leaving out unchanged, without a mesh or
// skeleton or for a tag outside the mesh's.
bool SkeletalTagPose(const TMDCFile& m, std::uint32_t t, std::int32_t frame, TMDCTag& out);

// Holds the torso at bar frame p of its own animation while frames are picked (-1: the torso
// follows the legs), and forgets the decoded frames so that the next UpdateFrames poses again.
void HoldTorsoBarFrame(TMDCFile& m, std::int32_t p);

// The index in Skeletal.Animations of the animation named name (ignoring ASCII case), -1 when
// there is none.
std::int32_t FindSkeletalAnimation(const TMDCFile& m, std::string_view name);

// Plays animation legs on the legs and torso on the torso (indices into Skeletal.Animations; -1
// plays the paired skeleton whole): both clocks start at 0, the frame bar runs over the legs'
// animation, posed at its frame 0. The skeletons they play must be read already (Skeletons[i]
// not null; assembly/SkeletonPairing.h reads them). False with *why, changing nothing, for an index
// outside the animations or a skeleton not read.
bool PlaySkeletalAnimations(TMDCFile& m, std::int32_t legs, std::int32_t torso, std::string* why);
