// The record's part of a skeletal model: the skeleton and mesh read (formats/SkeletalFiles.h) with
// the state of the pose shown. The readers are model/UnitMDX.h, model/UnitMDM.h and
// model/UnitMDS.h; posing is model/SkeletalPose.h and the record's frames model/SkeletalFrames.h.
// GL-free.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math3d.h"
#include "formats/NamedAnimation.h"
#include "formats/SkeletalFiles.h"
#include "formats/StoredName.h"

struct TMDCTriangle;

// One bone posed: its matrix M, whose rows are the bone's forward, left and up axes (a bone-space
// vector v lands at M v = (Rows[0].v, Rows[1].v, Rows[2].v)), and its origin in model space.
struct TBonePose {
  TVec3 Rows[3];
  TVec3 Origin;
};

// Which frames one half of the body plays: frames of one of the record's skeletons.
struct TSkeletalHalf {
  std::int32_t Skeleton = 0;    // index into TSkeletalPart::Skeletons (the animation's, or Paired)
  std::int32_t Animation = -1;  // index into TSkeletalPart::Animations; -1 the paired skeleton whole
  double Seconds = 0.0;         // time played
};

// A named animation of the model's animation group and the skeleton whose frames it plays.
struct TSkeletalAnimation {
  TNamedAnimation Anim;
  std::int32_t Skeleton = 0;  // index into TSkeletalPart::Skeletons
};

// The frames one half is posed from: model frames of one of the record's skeletons.
struct TSkeletalHalfPose {
  std::int32_t Skeleton = -1;
  std::int32_t From = 0, To = 0;
  float Lerp = 0.0f;
  bool operator==(const TSkeletalHalfPose&) const = default;
};

// What a surface's vertex array was last skinned from: the mesh, the vertices skinned and each
// half's skeleton and frames. The skeletons and the mesh are held, so that an address seen here
// is never another one's. Decoding the same again leaves the array as it is: a load that pairs a
// mesh, gives it its group and starts its first animation skins the opening pose once.
struct TSkinnedFrom {
  std::shared_ptr<const TSkeletalMesh> Mesh;  // null: the array holds nothing known
  std::shared_ptr<const TSkeleton> Legs, Torso;
  std::int32_t LegsFrom = 0, LegsTo = 0, TorsoFrom = 0, TorsoTo = 0;
  float LegsLerp = 0.0f, TorsoLerp = 0.0f;
  std::uint32_t Count = 0;
  bool operator==(const TSkinnedFrom&) const = default;
};

// The bones posed for one pair of legs and torso poses, kept so that the surfaces of one frame
// are skinned from one posing.
struct TSkeletalPoseCache {
  bool Valid = false;
  TSkeletalHalfPose Legs, Torso;
  std::vector<TBonePose> Bones;
};

// The record's skeletal part. A vertex model leaves it empty.
struct TAnimationScript;

struct TSkeletalPart {
  std::shared_ptr<const TSkeletalMesh> Mesh;  // null for a skeleton alone
  // The skeletons the model may play, each null until it is needed and read; SkeletonFiles[i]
  // is where Skeletons[i] is read from (the animation group's MDX files in its order, or the one
  // skeleton paired; for an MDS its own file). Empty for a mesh not paired yet.
  std::vector<std::shared_ptr<const TSkeleton>> Skeletons;
  std::vector<std::string> SkeletonFiles;
  std::int32_t Paired = 0;  // the skeleton the mesh was paired with, played whole without animation
  // Where skeletons for the mesh may come from, the one taken first (locators or paths).
  std::vector<std::string> SkeletonChoices;
  std::string AnimationGroup;  // the group's game path when the pairing found one, else ""
  std::vector<TSkeletalAnimation> Animations;  // the group's named animations, in its order
  // The animation script of the character the group came with (formats/AnimationScript.h),
  // which chooses among Animations by state, movement and weapon; null without one.
  std::shared_ptr<const TAnimationScript> Script;
  TSkeletalHalf Legs, Torso;
  // A torso frame held while the frame is picked by hand: -1 follows the legs.
  std::int32_t TorsoBarFrame = -1;
  // The pose the vertex arrays show now (CurVerts), for the tags of the current pose; set where
  // CurVerts is skinned, which decoding does through a const record.
  mutable TSkeletalHalfPose ShownLegs, ShownTorso;
  // Scratch of posing (the drawing and the tools pose on the GUI thread only).
  mutable TSkeletalPoseCache Cache;
  // The detail the surfaces are drawn at (model/SkeletalDetail.h): 1 all their vertices; below,
  // their triangles collapsed by the LOD map, the full ones kept here, one list per surface.
  float Detail = 1.0f;
  std::vector<std::vector<TMDCTriangle>> FullTriangles;
};
