// A small MDX writer: turns a plain description of a skeleton into the bytes of an MDX file
// (layout in model/UnitMDX.h). Used by the tests, the fuzz seeds and the benchmarks. It writes
// what it is given without judging it, so tests can also build broken files. The MDS writer
// stores its bones and frames with the same sections.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math3d.h"
#include "formats/WriterBytes.h"

struct TMDXWriterBone {
  std::string Name;
  std::int32_t Parent = -1;
  float TorsoWeight = 0.0f;
  float ParentDist = 0.0f;
  std::int32_t Flags = 0;
};

// One bone in one frame, in short angles (s * 360 / 65536 degrees).
struct TMDXWriterBoneFrame {
  std::array<std::int16_t, 3> Angles{};     // pitch, yaw, roll
  std::array<std::int16_t, 2> OfsAngles{};  // pitch, yaw of the direction from the parent
  std::int16_t Unused = 777;                // the fourth angle the game ignores
};

struct TMDXWriterFrame {
  TVec3 Bounds[2]{{64, 64, 64}, {-64, -64, -64}};  // max corner first, as the game's files
  TVec3 LocalOrigin;
  float Radius = 64.0f;
  TVec3 ParentOffset;
  std::vector<TMDXWriterBoneFrame> Bones;  // one per bone
};

struct TMDXWriterModel {
  std::array<char, 4> Ident{'M', 'D', 'X', 'W'};
  std::int32_t Version = 2;
  std::string Name;
  std::int32_t TorsoParent = 0;
  std::vector<TMDXWriterBone> Bones;
  std::vector<TMDXWriterFrame> Frames;
};

// Where the writer put each section (absolute offsets), so tests can corrupt a file at a known place.
struct TMDXWriterLayout {
  std::uint32_t OfsFrames = 0, OfsBones = 0, OfsEnd = 0;
};

// Serialises model; counts come from the list sizes (numBones from Bones).
std::vector<std::uint8_t> WriteMDX(const TMDXWriterModel& model, TMDXWriterLayout* layout = nullptr);

// Where the skeleton's sections went in the file.
struct TSkeletonSectionOffsets {
  std::uint32_t Frames = 0, Bones = 0;
};

// The sections both MDX and MDS hold, appended to out: the frames (52 bytes + 12 per bone each),
// then the bone descriptions (80 bytes each). Returns where each starts.
TSkeletonSectionOffsets WriteSkeletonSections(TByteSink& out, const std::vector<TMDXWriterFrame>& frames,
                                              const std::vector<TMDXWriterBone>& bones);
