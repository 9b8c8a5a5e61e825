// A body of the size of the game's player meshes, written by our own MDX and MDM writers: a
// 53-bone skeleton (a tree, every bone after its parent) of 4887 frames of moving angles (3.4 MB), and a
// mesh of 4 surfaces, 875 vertices of one to three weights, 1268 triangles and 17 tags, as the
// allied bodies have. Shared by the posing, load and frame benchmarks.
#pragma once

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/FileData.h"
#include "formats/MDMWriter.h"
#include "formats/MDXWriter.h"

inline constexpr int kBenchBones = 53;
inline constexpr int kBenchFrames = 4887;  // as body.mdx, the longest of the game

inline TMDXWriterModel BenchSkeleton() {
  TMDXWriterModel m;
  m.Name = "bench\\body.mdx";
  for (int b = 0; b < kBenchBones; ++b) {
    const float torso = b < 4 ? 0.0f : (b < 8 ? 0.3f + 0.1f * static_cast<float>(b - 4) : 1.0f);
    m.Bones.push_back({"bone" + std::to_string(b), b == 0 ? -1 : (b - 1) / 2, torso, b == 0 ? 0.0f : 3.0f + static_cast<float>(b % 5), 0});
  }
  for (int f = 0; f < kBenchFrames; ++f) {
    TMDXWriterFrame frame;
    frame.ParentOffset = {0.0f, 0.0f, static_cast<float>(f % 7)};
    for (int b = 0; b < kBenchBones; ++b) {
      auto angle = [f, b](int k) {
        return static_cast<std::int16_t>(std::lround(4000.0 * std::sin(0.05 * f + 0.7 * b + 1.3 * k)));
      };
      TMDXWriterBoneFrame bone;
      bone.Angles = {angle(0), angle(1), angle(2)};
      bone.OfsAngles = {angle(3), angle(4)};
      frame.Bones.push_back(bone);
    }
    m.Frames.push_back(frame);
  }
  return m;
}

inline TMDMWriterModel BenchMesh() {
  TMDMWriterModel m;
  m.Name = "bench\\body.mdm";
  const int verts[4] = {321, 232, 161, 161};
  const int triangles[4] = {469, 341, 229, 229};
  const char* names[4] = {"u_body", "l_legs", "u_lfthand", "u_rthand"};
  for (int s = 0; s < 4; ++s) {
    TMDMWriterSurface surface;
    surface.Name = names[s];
    surface.MinLod = verts[s] / 2;
    for (int v = 0; v < verts[s]; ++v) {
      TMDMWriterVertex vertex;
      vertex.Normal = {0, 0, 1};
      vertex.S = static_cast<float>(v % 17) / 16.0f;
      vertex.T = static_cast<float>(v % 13) / 12.0f;
      const int n = 1 + (v + s) % 3;
      // Neighbouring vertices on neighbouring bones, a little off them: small triangles, as on
      // a body, rather than ones spanning the whole figure.
      for (int k = 0; k < n; ++k) {
        const float offset = 0.3f * static_cast<float>((v + k) % 5) - 0.6f;
        vertex.Weights.push_back({(v * kBenchBones / verts[s] + k) % kBenchBones, 1.0f / static_cast<float>(n),
                                  {offset, 0.5f * offset, 0.5f + 0.1f * static_cast<float>(k)}});
      }
      surface.Vertices.push_back(vertex);
    }
    for (int t = 0; t < triangles[s]; ++t) surface.Triangles.push_back({t % verts[s], (t + 1) % verts[s], (t + 2) % verts[s]});
    for (int b = 0; b < kBenchBones; ++b) surface.BoneReferences.push_back(b);
    m.Surfaces.push_back(surface);
  }
  for (int t = 0; t < 17; ++t) {
    TMDMWriterTag tag;
    tag.Name = "tag_" + std::to_string(t);
    tag.Bone = (t * 3) % kBenchBones;
    tag.Offset = {1, 0, 0};
    tag.BoneReferences = {tag.Bone};
    m.Tags.push_back(tag);
  }
  return m;
}

// The body's files in folder: body.mdm, body.mdx beside it (so the mesh pairs with it) and
// body_bench.skin, whose pictures are picture (a game path); returns the mesh's path.
inline std::string WriteBenchBody(const std::filesystem::path& folder, const std::string& picture) {
  std::filesystem::create_directories(folder);
  SaveBytes((folder / "body.mdx").string(), WriteMDX(BenchSkeleton()));
  SaveBytes((folder / "body.mdm").string(), WriteMDM(BenchMesh()));
  const std::string skin = "u_body, " + picture + "\nl_legs, " + picture + "\nu_lfthand, " + picture + "\nu_rthand, " + picture + "\n";
  SaveBytes((folder / "body_bench.skin").string(), std::vector<std::uint8_t>(skin.begin(), skin.end()));
  return (folder / "body.mdm").string();
}
