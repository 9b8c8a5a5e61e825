// A glTF mesh primitive read into plain arrays: positions, normals, texture coordinates, morph
// targets, triangles (strips and fans turned into lists, an unindexed primitive indexed, points
// and lines refused by name) and, for a skin, up to two sets of joints and weights. GL-free; every
// accessor range-checked (GltfAccessors.h).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "convert/GltfDocument.h"
#include "convert/GltfMatrix.h"

// At most this many vertices a primitive: past what any engine draws, so that indices stay exact.
inline constexpr std::size_t kMaxPrimitiveVertices = 1000000;

struct TGltfPrimitive {
  std::string Label;                        // "mesh 'box' primitive 0", for messages
  int Material = -1;
  std::vector<TDVec3> Positions;            // mesh space
  std::vector<TDVec3> Normals;              // empty: the primitive has none
  std::vector<std::array<float, 2>> TexCoords;  // empty: none
  std::vector<std::vector<TDVec3>> TargetPositions, TargetNormals;  // per target (normals empty when it has none)
  std::vector<std::array<std::uint32_t, 3>> Triangles;  // counter-clockwise at the front, as glTF
  std::uint64_t Degenerate = 0;             // triangles left out that name one vertex twice
  // The skin's influences, up to eight a vertex (JOINTS_0/WEIGHTS_0 then _1): joint indices into
  // the skin's joints and their weights as stored; empty without JOINTS_0.
  std::vector<std::array<std::uint32_t, 8>> Joints;
  std::vector<std::array<float, 8>> Weights;
};

// Primitive p of mesh of model. Throws TLoadFailure on a mode that draws no triangles ("mesh 'x'
// primitive 0 draws lines; only triangles can be converted"), attributes of different counts,
// targets that do not match, or a bad accessor.
TGltfPrimitive ReadPrimitive(const tinygltf::Model& model, int mesh, int p, bool withSkin, TGltfBudget& budget);

// Smooth normals of positions: at every vertex the sum of the area-weighted normals of the
// triangles around every vertex at the same position (as modelling tools make them), unit length;
// +Z of the mesh where none is defined.
std::vector<TDVec3> SmoothNormals(const std::vector<TDVec3>& positions, const std::vector<std::array<std::uint32_t, 3>>& triangles,
                                  const std::vector<std::uint32_t>& positionGroup);

// Per vertex, the first vertex at exactly its position: the groups smooth normals are shared in.
std::vector<std::uint32_t> PositionGroups(const std::vector<TDVec3>& positions);
