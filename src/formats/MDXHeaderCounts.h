// The counts in an MDX skeleton's header, read without the rest of the file: enough to tell
// whether a skeleton can animate a mesh (its bones cover the mesh's bone indices) and how many
// frames its animations may index, before the whole file is read and checked by its reader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

inline constexpr std::size_t kMDXHeaderBytes = 96;
inline constexpr std::int32_t kMaxMDXBones = 128;

struct TMDXHeaderCounts {
  std::int32_t NumFrames = 0;  // ≥ 1
  std::int32_t NumBones = 0;   // 1 … kMaxMDXBones
};

// Reads the counts from the first size bytes at data (at least kMDXHeaderBytes of them: the
// caller may give the header alone) of an MDX file of fileSize bytes. Checks ident "MDXW" and
// version 2, 1 … kMaxMDXBones bones, at least one frame, an end offset from the header's size to
// fileSize, and the frame and bone tables inside it, in 64-bit arithmetic. Returns false, with
// *why (when given) saying what is wrong, otherwise. Reads only those bytes; safe on any bytes.
bool ReadMDXHeaderCounts(const std::uint8_t* data, std::size_t size, std::uint64_t fileSize, TMDXHeaderCounts& out,
                         std::string* why = nullptr);
