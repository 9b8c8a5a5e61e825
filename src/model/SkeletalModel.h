// What a skeletal model holds once read: an MDX skeleton (bones and compressed bone frames), an
// MDM mesh (surfaces whose vertices are weighted to bones, tags fixed to bones), or both from one
// MDS file, and the record's part that keeps them with the state of the pose shown. The readers
// are model/UnitMDX.h, model/UnitMDM.h and model/UnitMDS.h; posing is model/SkeletalPose.h and
// the record's frames model/SkeletalFrames.h. GL-free.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math3d.h"
#include "model/NamedAnimation.h"
#include "model/StoredName.h"

struct TMDCTriangle;

// Limits every skeletal file is held to: the sizes of the game's own arrays and buffers. A file
// beyond any of them fails to load.
inline constexpr std::int32_t kMaxSkeletalBones = 128;
inline constexpr std::int32_t kMaxSkeletalSurfaces = 32;
inline constexpr std::int32_t kMaxSkeletalTags = 128;
inline constexpr std::int32_t kMaxSkeletalVerts = 6000;
inline constexpr std::int32_t kMaxSkeletalTriangles = 8192;
inline constexpr std::int32_t kMaxBoneWeights = 32;

// One bone's description, as an MDX or MDS file stores it (80 bytes).
struct TSkeletalBone {
  TMDCName Name{};
  std::int32_t Parent = -1;  // -1 for a root, else the index of another bone
  float TorsoWeight = 0.0f;  // how much of the torso frame this bone takes (0 legs only, 1 torso only)
  float ParentDist = 0.0f;   // distance from the parent's origin
  std::int32_t Flags = 0;    // bit 0: a tag bone (MDS)
};

inline constexpr std::int32_t kTagBoneFlag = 1;

// One frame's header: bounds as stored (in the game's own files max corner first), the sphere
// around the frame and the root bone's origin.
struct TSkeletalFrame {
  TVec3 Bounds[2];
  TVec3 LocalOrigin;
  float Radius = 0.0f;
  TVec3 ParentOffset;
};

// One bone in one frame, as stored: absolute angles in model space (pitch, yaw, roll) and the
// direction from the parent's origin (pitch, yaw), as short angles (s * 360 / 65536 degrees).
struct TCompressedBone {
  std::int16_t Angles[3];
  std::int16_t OfsAngles[2];
};

// A skeleton: an MDX file, or the skeleton half of an MDS file.
struct TSkeleton {
  // The header's fields as read (an MDS header's skeleton fields).
  char Ident[4] = {0, 0, 0, 0};
  std::int32_t Version = 0;
  TMDCName Name{};
  std::int32_t NumFrames = 0;
  std::int32_t NumBones = 0;
  std::int32_t OfsFrames = 0;
  std::int32_t OfsBones = 0;
  std::int32_t TorsoParent = 0;
  std::int32_t OfsEnd = 0;
  // Derived.
  std::string FileName;                  // the file it was read from, for messages
  std::vector<TSkeletalBone> Bones;      // NumBones
  std::vector<TSkeletalFrame> Frames;    // NumFrames
  // The bone frames are not copied: they are read where the file's bytes hold them (Bytes keeps
  // those alive), bone b of frame f at BoneFrameData + f * FrameStride + 12 * b.
  std::shared_ptr<const std::vector<std::uint8_t>> Bytes;
  const std::uint8_t* BoneFrameData = nullptr;
  std::size_t FrameStride = 0;
  // Bone b (below NumBones) of frame f (below NumFrames), as stored.
  TCompressedBone BoneFrame(std::int32_t f, std::int32_t b) const {
    const std::uint8_t* p = BoneFrameData + static_cast<std::size_t>(f) * FrameStride + 12 * static_cast<std::size_t>(b);
    auto i16 = [p](int k) { return static_cast<std::int16_t>(p[k] | (p[k + 1] << 8)); };
    return TCompressedBone{{i16(0), i16(2), i16(4)}, {i16(8), i16(10)}};  // bytes 6, 7: an unused angle
  }
  std::vector<std::int32_t> Order;       // every bone once, each after its parent
};

// One weight of a vertex: a bone (a global index into the skeleton's bones), its share and the
// vertex's offset in that bone's space.
struct TBoneWeight {
  std::int32_t Bone = 0;
  float Weight = 0.0f;
  TVec3 Offset;
};
// Laid out as the files store a weight, so a vertex's weights are read in one copy.
static_assert(sizeof(TBoneWeight) == 20);

// A vertex's normal (in the space of its first weight's bone) and its run of weights in the
// surface's Weights.
struct TSkeletalVertex {
  TVec3 Normal;
  std::uint32_t FirstWeight = 0;
  std::uint32_t NumWeights = 0;
};

// What a skeletal surface has beyond what the record's TMDCSurface holds (name, triangles,
// texture coordinates): its header as read and its vertices with their weights, laid out
// contiguously for skinning.
struct TSkeletalSurface {
  std::int32_t Ident = 0;
  TMDCName Name{};
  TMDCName Shader{};
  std::int32_t ShaderIndex = 0;
  std::int32_t MinLod = 0;
  std::int32_t OfsHeader = 0;
  std::int32_t NumVerts = 0;
  std::int32_t OfsVerts = 0;
  std::int32_t NumTriangles = 0;
  std::int32_t OfsTriangles = 0;
  std::int32_t OfsCollapseMap = 0;
  std::int32_t NumBoneReferences = 0;
  std::int32_t OfsBoneReferences = 0;
  std::int32_t OfsEnd = 0;
  std::vector<TSkeletalVertex> Vertices;      // NumVerts
  std::vector<TBoneWeight> Weights;           // all vertices' weights, vertex by vertex
  std::vector<std::int32_t> CollapseMap;      // NumVerts, each below NumVerts
  std::vector<std::int32_t> BoneReferences;   // NumBoneReferences
};

// A tag. An MDM tag is fixed to a bone by an offset and axes in the bone's space; an MDS tag is a
// bone itself (Axis identity, Offset zero, TorsoWeight as stored).
struct TSkeletalTag {
  TMDCName Name{};
  TVec3 Axis[3]{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};  // rows: the tag's x, y, z in the bone's space
  std::int32_t Bone = 0;
  TVec3 Offset;
  float TorsoWeight = 0.0f;                    // MDS only
  std::vector<std::int32_t> BoneReferences;    // MDM only
};

// A mesh: an MDM file, or the mesh half of an MDS file.
struct TSkeletalMesh {
  char Ident[4] = {0, 0, 0, 0};
  std::int32_t Version = 0;
  TMDCName Name{};
  float LodScale = 0.0f;
  float LodBias = 0.0f;
  std::int32_t NumSurfaces = 0;
  std::int32_t OfsSurfaces = 0;
  std::int32_t NumTags = 0;
  std::int32_t OfsTags = 0;
  std::int32_t OfsEnd = 0;
  // Derived.
  std::string FileName;
  std::vector<TSkeletalSurface> Surfaces;
  std::vector<TSkeletalTag> Tags;
  std::int32_t HighestBone = -1;  // the highest bone index a weight, reference or tag names
  bool TagsAreBones = false;      // MDS: a tag's pose is its bone's
  // Soft faults found while reading (weights that do not sum to 1, a collapse entry that points
  // forward, ...): the file loads, the tools report them.
  std::vector<std::string> Warnings;
};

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

// The bones posed for one pair of legs and torso poses, kept so that the surfaces of one frame
// are skinned from one posing.
struct TSkeletalPoseCache {
  bool Valid = false;
  TSkeletalHalfPose Legs, Torso;
  std::vector<TBonePose> Bones;
};

// The record's skeletal part. A vertex model leaves it empty.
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
