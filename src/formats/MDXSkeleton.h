// Reading an MDX skeleton into its plain description: bone descriptions and frames of compressed
// bone poses (layout in model/UnitMDX.h, which loads one into the model record). Safe on
// untrusted bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/BinaryReader.h"
#include "formats/ReadBudget.h"
#include "formats/SkeletalFiles.h"

inline constexpr std::size_t kMDXHeaderSize = 96;
inline constexpr std::int32_t kMDXVersion = 2;

// The header fields of the MDX file in in (kMDXHeaderSize readable bytes) into sk.
void ReadMDXSkeletonHeader(const TBinaryReader& in, TSkeleton& sk);

// The skeleton in whole from in, whose bytes bytes holds (kept by the skeleton, which views
// them): the header, then the bone tables up to the end offset (ReadSkeletonTables). Charges
// budget; throws TLoadFailure with the reason of a fault.
std::shared_ptr<TSkeleton> ReadMDXSkeletonBytes(const TBinaryReader& in, std::shared_ptr<const std::vector<std::uint8_t>> bytes,
                                                TMemoryBudget& budget, const std::string& fileName);

// Reads the bytes of an MDX file into a skeleton of its own, for pairing with a mesh: the checks
// of LoadMDX, a wrong identifier or version included, without any message shown. The skeleton
// keeps the bytes (its bone frames are read there): pass them moved to spare a copy. Returns the
// skeleton, or null with *why (when given) saying what is wrong, the file named. storedSize is
// what the bytes took where they were read, for the memory budget a model of those bytes has
// (an archive member counts at most 16 times its compressed size). Safe on untrusted bytes.
std::shared_ptr<const TSkeleton> ReadMDXSkeleton(std::vector<std::uint8_t> bytes, const std::string& fileName,
                                                 std::string* why = nullptr, std::uint64_t storedSize = UINT64_MAX);
