// Checked reading of what the skeletal files (MDX, MDM, MDS) share below the model record: a
// skeleton's bone descriptions and frames (MDX and MDS store them alike), MDM's chained tags, and
// the checks the mesh readers use. Every read is checked first against the bytes up to the header's
// end offset; a fault throws TLoadFailure with its reason. Safe on untrusted bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/BinaryReader.h"
#include "formats/ReadBudget.h"
#include "formats/SkeletalFiles.h"

// Fails the load unless headerSize <= ofsEnd <= in.Size; returns a reader of the bytes up to
// ofsEnd, past which nothing is read (the game keeps no more of the file).
TBinaryReader BytesUpToEnd(const TBinaryReader& in, std::int32_t ofsEnd, std::size_t headerSize);

// Reads the bone descriptions and frames of sk, whose header fields are set, from in (the bytes
// up to the end offset): at least one frame, 1 to kMaxSkeletalBones bones, the torso parent a
// bone, every parent -1 or another bone with no cycle, every float finite, both tables inside
// the bytes. Sets Order (parents first) and the view of the bone frames in in's bytes, which the
// caller keeps alive in sk.Bytes. Charges budget before it allocates.
void ReadSkeletonTables(const TBinaryReader& in, TSkeleton& sk, TMemoryBudget& budget);

// Reads mesh.NumTags chained MDM tags from mesh.OfsTags (axes and offset finite, bone indices
// below kMaxSkeletalBones), raising mesh.HighestBone.
void ReadMDMTags(const TBinaryReader& in, TSkeletalMesh& mesh, TMemoryBudget& budget);

// Fails the load when a count stored as i32 is negative or above limit.
void CheckCountLimit(std::int32_t value, std::int32_t limit, const std::string& what);

// A stored offset as a position from base: a negative one can never lie inside the file.
std::uint64_t At(std::uint64_t base, std::int32_t offset);
// Three f32 at off (12 readable bytes).
TVec3 ReadVec3(const TBinaryReader& in, std::size_t off);
bool Finite(float f);
bool Finite(const TVec3& v);
// Fails the load ("<what> is not a finite number") unless finite.
void CheckFinite(bool finite, const std::string& what);
// Fails unless count elements of elemSize bytes at blockStart + offset lie inside [blockStart,
// blockEnd) and inside in: the sections of a surface or tag stay within it.
void CheckBlock(const TBinaryReader& in, std::uint64_t blockStart, std::uint64_t blockEnd, std::int32_t offset,
                std::uint64_t count, std::uint64_t elemSize, const std::string& what);
// Fails unless 0 <= bone < limit (limitText names the range in the reason).
void CheckBone(std::int32_t bone, std::int32_t limit, const char* limitText, const std::string& what);
