// Rigged models for the skeletal encoders' tests, made here or by our own writers: a chain
// skeleton posed through many frames, and a skin whose joints move rigidly in every key.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "../common/TempDir.h"
#include "assembly/ModelFile.h"
#include "convert/ConvertModel.h"
#include "formats/MDMWriter.h"
#include "formats/MDXWriter.h"
#include "model/SkeletalPose.h"
#include "model/UnitMDC.h"

// A pseudo-random short angle, the same on every run.
inline std::int16_t ShortAngle(std::uint32_t seed) {
  seed = seed * 2654435761u + 12345u;
  seed ^= seed >> 13;
  return static_cast<std::int16_t>(seed & 0xFFFFu);
}

// A skeleton of bones bones (each the child of the one before, except bone 3 and up every third
// bone hangs off bone 1), distances 2 to 9 units, torso weight 1 from bone 2 down, frames frames
// of angles that wander over every value.
inline TMDXWriterModel ChainSkeleton(std::size_t bones, std::size_t frames) {
  TMDXWriterModel m;
  m.Name = "test\\chain.mdx";
  m.TorsoParent = 1;
  for (std::size_t b = 0; b < bones; ++b) {
    const std::int32_t parent = b == 0 ? -1 : (b >= 3 && b % 3 == 0) ? 1 : static_cast<std::int32_t>(b - 1);
    const float dist = b == 0 ? 0.0f : 2.0f + static_cast<float>(b % 8);  // a root has no parent to be away from
    m.Bones.push_back({"bone" + std::to_string(b), parent, b >= 2 ? 1.0f : 0.0f, dist, static_cast<std::int32_t>(b % 2)});
  }
  for (std::size_t f = 0; f < frames; ++f) {
    TMDXWriterFrame frame;
    frame.ParentOffset = {static_cast<float>(f) * 0.5f, 1.0f, 24.0f};
    for (std::size_t b = 0; b < bones; ++b) {
      const auto s = static_cast<std::uint32_t>(1000 * f + 10 * b);
      TMDXWriterBoneFrame bf;
      bf.Angles = {ShortAngle(s), ShortAngle(s + 1), ShortAngle(s + 2)};
      bf.OfsAngles = b == 0 ? std::array<std::int16_t, 2>{0, 0} : std::array<std::int16_t, 2>{ShortAngle(s + 3), ShortAngle(s + 4)};
      frame.Bones.push_back(bf);
    }
    m.Frames.push_back(std::move(frame));
  }
  return m;
}

// A strip of quads over the bones: vertex pairs along the chain, each weighted to one, two or three
// bones with offsets of a few units, normals along each weight's bone axes.
inline TMDMWriterSurface ChainSurface(std::size_t bones, std::size_t pairs) {
  TMDMWriterSurface s;
  s.Name = "u_body";
  for (std::size_t i = 0; i < 2 * pairs; ++i) {
    TMDMWriterVertex v;
    const auto b = static_cast<std::int32_t>((i / 2) % bones);
    const float side = i % 2 == 0 ? 1.0f : -1.0f;
    v.Normal = {0.6f, 0.0f, 0.8f};
    v.S = static_cast<float>(i) / static_cast<float>(2 * pairs);
    v.T = i % 2 == 0 ? 0.0f : 1.0f;
    const std::size_t weights = 1 + i % 3;
    for (std::size_t k = 0; k < weights; ++k) {
      const auto bone = static_cast<std::int32_t>((static_cast<std::size_t>(b) + k) % bones);
      v.Weights.push_back({bone, 1.0f / static_cast<float>(weights), TVec3{side * 2.0f, 1.0f + static_cast<float>(k), -1.5f}});
    }
    s.Vertices.push_back(std::move(v));
  }
  for (std::size_t q = 0; q + 1 < pairs; ++q) {
    const auto a = static_cast<std::int32_t>(2 * q);
    s.Triangles.push_back({a, a + 1, a + 2});
    s.Triangles.push_back({a + 1, a + 3, a + 2});
  }
  for (std::size_t b = 0; b < bones; ++b) s.BoneReferences.push_back(static_cast<std::int32_t>(b));
  return s;
}

// Frame f of a loaded skeletal model posed by our reader: every surface's vertices in model space.
inline std::vector<std::vector<TVec3>> PosedByReader(const TMDCFile& m, std::int32_t frame) {
  const TSkeleton& sk = *m.Skeletal.Skeletons[static_cast<std::size_t>(m.Skeletal.Paired)];
  std::vector<TBonePose> bones;
  const TSkeletalFramePick pick{&sk, frame, frame, 0.0f};
  PoseBones(pick, pick, bones);
  std::vector<std::vector<TVec3>> out;
  for (const TSkeletalSurface& s : m.Skeletal.Mesh->Surfaces) {
    std::vector<TMDCVertex> v(s.Vertices.size());
    SkinSurface(s, bones, static_cast<std::uint32_t>(v.size()), v.data());
    auto& positions = out.emplace_back();
    for (const TMDCVertex& x : v) positions.push_back(x.Position);
  }
  return out;
}

// Writes mdx and mdm as name.mdx and name.mdm into dir and loads the mesh on that skeleton.
inline bool LoadPair(const TTempDir& dir, const std::string& name, const std::vector<std::uint8_t>& mdx,
                     const std::vector<std::uint8_t>& mdm, TMDCFile& m, std::string& why) {
  dir.Write(name + ".mdx", mdx);
  TMDCLoadFailure failure;
  const bool ok = LoadModelFile(m, dir.Write(name + ".mdm", mdm), &failure);
  why = failure.Reason;
  return ok;
}

inline float Distance(const TVec3& a, const TVec3& b) {
  return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}
