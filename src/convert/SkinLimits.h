// The limits a rigged model must keep to be written as MDX, MDM or MDS: the sizes of the engines'
// fixed arrays (formats/SkeletalFiles.h) and what the formats can express. Each check returns
// false with one reason naming the joint, surface, vertex or tag at fault. GL-free; safe on any
// TConvertSkin.
#pragma once

#include <string>

#include "convert/ConvertModel.h"

// The longest bone, surface or tag name a skeletal file keeps (a 64-byte field with its NUL).
inline constexpr std::size_t kMaxSkeletalNameBytes = 63;

// The skeleton: 1 to 128 joints, each name 1 to 63 bytes, parents before their children (so no
// cycle), exactly one root, every bind pose finite.
bool CheckSkinSkeleton(const TConvertSkin& skin, std::string& why);

// The mesh: at most 32 surfaces of at most 6000 vertices and 8192 triangles each, corners within
// the surface, every vertex with 1 to 32 weights on joints of the skin whose weights sum above
// zero, finite positions, normals and weights; at most 128 tags, each on a joint of the skin.
bool CheckSkinMesh(const TConvertSkin& skin, std::string& why);

// Every animation key holds one finite pose per joint.
bool CheckSkinAnimations(const TConvertSkin& skin, std::string& why);
