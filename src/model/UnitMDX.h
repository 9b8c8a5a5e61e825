// Reading an MDX skeleton: bone descriptions and frames of compressed bone poses. Loaded alone it
// is a model with frames and no surfaces; an MDM mesh is posed on one (model/SkeletalFrames.h).
//
// Layout (little-endian, no padding; names 64-byte fields up to their first zero byte):
//   header (96 bytes): ident "MDXW", version i32 = 2, name, numFrames, numBones, ofsFrames,
//     ofsBones, torsoParent, ofsEnd (i32);
//   frames (52 + 12 numBones bytes each): bounds[2], localOrigin (3 x f32 each), radius f32,
//     parentOffset 3 x f32, then per bone angles (pitch, yaw, roll) i16, an unused i16 and
//     ofsAngles (pitch, yaw) i16, short angles of s * 360 / 65536 degrees;
//   bones (80 bytes each): name, parent i32 (-1 root), torsoWeight f32, parentDist f32, flags i32.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "formats/MDXSkeleton.h"
#include "model/UnitMDC.h"

// Reads the MDX file fileName (a native path or a locator of the program's game files, as for
// LoadMDC) into model as a skeleton with no surfaces, and reports success in model.Loaded.
// Throws EInOutError, leaving model unchanged, when the file cannot be opened or read. A wrong
// identifier or version shows the "MDX Header Error" message and returns false. Every other
// fault is a silent failed load with one reason: an end offset outside header size to file size,
// no frames, a bone count outside 1 to 128, a torso parent that is no bone, a parent that is no
// other bone or a cycle of parents, a table outside the bytes up to the end offset, a number in a
// frame header or bone description that is not finite, or more memory than the file's size
// justifies. Returns model.Loaded; *failure (when given) says why it is false. Safe on untrusted
// files.
bool LoadMDX(TMDCFile& model, const std::string& fileName, TMDCLoadFailure* failure = nullptr);

// The same over the bytes of a file read already; fileName names it in messages. storedSize is
// what the bytes took where they were read (an archive member's compressed size; by default their
// own size), for the load's memory budget as in LoadMDC.
bool LoadMDX(TMDCFile& model, std::vector<std::uint8_t> bytes, const std::string& fileName,
             TMDCLoadFailure* failure = nullptr, std::uint64_t storedSize = UINT64_MAX);
