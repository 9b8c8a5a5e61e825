// What the skeletal files hold once read, as plain descriptions: an MDX skeleton (bones and
// compressed bone frames), an MDM mesh (surfaces whose vertices are weighted to bones, tags fixed
// to bones), or both from one MDS file. GL-free.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math3d.h"
#include "formats/StoredName.h"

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
