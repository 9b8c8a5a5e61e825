// A rigged model's mesh as an MDM file's contents, and the whole of it as an MDS: each weight's
// offset is the vertex's bind position in its joint's space (the inverse of the joint's bind
// pose), so the mesh posed by the skeleton's frames is the skin's linear blend skinning; normals
// in the first weight's joint's space; vertices ordered for the detail levels (SkeletalLod.h);
// tags fixed to their joints. GL-free; safe on any TConvertSkin (a skin beyond the limits is
// refused with the reason).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "convert/ConvertModel.h"
#include "convert/MDXEncode.h"
#include "formats/MDMWriter.h"
#include "formats/MDSWriter.h"

// Weights below this are dropped and the rest renormalised, as the glTF import does.
inline constexpr float kMinStoredWeight = 1e-4f;

// The level-of-detail scale and bias of the game's own bodies (every MDM of the game carries 1, 0).
inline constexpr float kBodyLodScale = 1.0f;
inline constexpr float kBodyLodBias = 0.0f;

// An existing skeleton the mesh must fit (--skeleton): its bones by name and parent.
struct TMeshSkeleton {
  std::string File;                   // for messages
  std::vector<std::string> Bones;     // names, in the skeleton's order
  std::vector<std::int32_t> Parents;  // per bone, -1 for a root
};

struct TMeshEncodeReport {
  std::vector<std::vector<std::uint32_t>> VertexOrder;  // per surface: written vertex i is the skin's vertex VertexOrder[s][i]
  std::vector<std::int32_t> MinLod;                     // per surface
  std::uint32_t WeightsDropped = 0;                     // weights below kMinStoredWeight
  std::vector<std::string> Tags;                        // "tag_head on Bip01 Head"
  std::vector<std::string> Notes;
};

// Fills out (replaced) from skin's surfaces and tags, bone indices the skin's joints or, with
// skeleton, the bones of that name. False with why when the mesh or the skeleton breaks the limits
// (SkinLimits.h) or, with skeleton, a joint the mesh uses has no bone of its name there.
bool EncodeMDM(const TConvertSkin& skin, const std::string& name, const TMeshSkeleton* skeleton, TMDMWriterModel& out,
               TMeshEncodeReport& report, std::string& why);

// The skeleton, its frames and the mesh in one MDS (out replaced): EncodeMDX's bones and frames
// with every tag as a bone of its own (flag 1, named as the tag, a child of its joint), unless its
// joint already is that tag bone; EncodeMDM's surfaces. False with why as those two.
bool EncodeMDS(const TConvertSkin& skin, const TSkeletalEncodeOptions& options, TMDSWriterModel& out, TMDXEncodeReport& skeletonReport,
               TMeshEncodeReport& meshReport, std::string& why);
