// Models in the converter's terms made by hand, for the encoder, limit and split tests: a grid
// surface whose frames move by known amounts, with a tag.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "convert/ConvertModel.h"

// A surface of (cols + 1) × (rows + 1) vertices on a grid of spacing units in the x-y plane,
// two triangles a cell, frames copies of frame 0 moved by moves[f] (frame 0 takes moves[0]).
inline TConvertSurface GridSurface(const std::string& name, std::uint32_t cols, std::uint32_t rows,
                                   const std::vector<TVec3>& moves, float spacing = 1.0f) {
  TConvertSurface s;
  s.Name = name;
  s.Shader = "models/test/" + name;
  s.ShaderSource = TShaderSource::Stored;
  for (std::uint32_t y = 0; y <= rows; ++y)
    for (std::uint32_t x = 0; x <= cols; ++x) s.TexCoords.push_back({static_cast<float>(x) / cols, static_cast<float>(y) / rows});
  for (std::uint32_t y = 0; y < rows; ++y)
    for (std::uint32_t x = 0; x < cols; ++x) {
      const std::uint32_t a = y * (cols + 1) + x, b = a + 1, c = a + cols + 1, d = c + 1;
      s.Triangles.push_back({a, b, d});
      s.Triangles.push_back({a, d, c});
    }
  for (const TVec3& m : moves) {
    std::vector<TVec3> pos, nor;
    for (std::uint32_t y = 0; y <= rows; ++y)
      for (std::uint32_t x = 0; x <= cols; ++x) {
        pos.push_back({x * spacing + m.x, y * spacing + m.y, m.z});
        nor.push_back({0, 0, 1});
      }
    s.Positions.push_back(pos);
    s.Normals.push_back(nor);
  }
  return s;
}

// A model of the given surfaces (every one with as many frames as the first) and one tag that
// follows the first frame's moves, turned a quarter about z.
inline TConvertModel ModelOf(std::vector<TConvertSurface> surfaces) {
  TConvertModel m;
  m.Name = "models/test/grid.md3";
  m.NumFrames = surfaces.empty() ? 1 : static_cast<std::uint32_t>(surfaces[0].Positions.size());
  m.Surfaces = std::move(surfaces);
  TConvertTag tag;
  tag.Name = "tag_top";
  for (std::uint32_t f = 0; f < m.NumFrames; ++f) {
    tag.Origins.push_back({1.0f + f, 2.0f, 3.0f});
    tag.Axes.push_back({TVec3{0, 1, 0}, TVec3{-1, 0, 0}, TVec3{0, 0, 1}});
  }
  m.Tags.push_back(tag);
  m.Animations.push_back({"", 0, m.NumFrames, 10.0f, true});
  return m;
}
