// A small MDS writer: a skeleton, its frames and a weighted mesh in the bytes of one MDS file
// (layout in model/UnitMDS.h), from the MDX writer's bones and frames and the MDM writer's
// surfaces. Used by the tests, the fuzz seeds and the benchmarks; writes what it is given.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "formats/MDMWriter.h"
#include "formats/MDXWriter.h"

// A tag: a bone of the skeleton (which should carry flag 1 and the tag's name).
struct TMDSWriterTag {
  std::string Name;
  float TorsoWeight = 0.0f;
  std::int32_t Bone = 0;
};

struct TMDSWriterModel {
  std::array<char, 4> Ident{'M', 'D', 'S', 'W'};
  std::int32_t Version = 4;
  std::string Name;
  float LodScale = 1.0f, LodBias = 0.0f;
  std::int32_t TorsoParent = 0;
  std::vector<TMDXWriterBone> Bones;
  std::vector<TMDXWriterFrame> Frames;
  std::vector<TMDMWriterSurface> Surfaces;  // an Ident of -1 writes 8
  std::vector<TMDSWriterTag> Tags;
};

struct TMDSWriterLayout {
  std::uint32_t OfsFrames = 0, OfsBones = 0, OfsSurfaces = 0, OfsTags = 0, OfsEnd = 0;
  std::vector<TMDMWriterSurfaceLayout> Surfaces;
};

// Serialises model: header, frames, bones, surfaces, tags; counts from the list sizes.
std::vector<std::uint8_t> WriteMDS(const TMDSWriterModel& model, TMDSWriterLayout* layout = nullptr);
