// The detail levels of a skeletal surface: the vertices ordered by a progressive-mesh
// simplification, so that the game, drawing the first n of them and sending every later vertex
// through the collapse map, sees a mesh simplified by the edge collapses that change least.
//
// Each step collapses one vertex into a neighbour (half-edge collapse; the game cannot move a
// vertex), chosen by the least quadric error of the planes around it plus how far its skinning
// weights differ; a step that would turn a triangle over (against its normal in the bind pose) or
// leave it without area is never taken. Vertices on a border of the mesh or on a seam (another
// vertex at the same place, as texture seams and surfaces' edges have) are kept: the levels from
// MinLod up are made of legal collapses of inner vertices only. Below MinLod (the game goes there
// for dead bodies) the order goes on with borders free, then each last vertex maps to its nearest
// earlier one. GL-free; pure; safe on any input (indices outside the vertices are refused).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math3d.h"

struct TLodVertex {
  TVec3 Position;                                          // bind pose
  std::array<float, 2> TexCoord{0.0f, 0.0f};
  std::vector<std::pair<std::int32_t, float>> Weights;     // joint, weight
};

struct TLodOrder {
  std::vector<std::uint32_t> Order;       // new vertex i is old vertex Order[i]
  std::vector<std::int32_t> CollapseMap;  // in new indices: entry 0 is 0, entry i > 0 below i
  std::int32_t MinLod = 0;                // the fewest vertices whose mesh is made of legal collapses
};

// The order of vertices for triangles (corners old indices, below vertices.size()). False with why
// when a corner lies outside the vertices.
bool OrderForLod(const std::vector<TLodVertex>& vertices, const std::vector<std::array<std::uint32_t, 3>>& triangles,
                 TLodOrder& out, std::string& why);
