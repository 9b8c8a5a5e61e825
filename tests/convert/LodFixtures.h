// A surface for the detail levels: a height field of side x side vertices over a quarter of a
// cylinder, flat in one half and bumpy in the other, with a texture seam down its middle (the
// column there twice, with different texture coordinates), weighted to two joints.
#pragma once

#include <cmath>
#include <cstdint>

#include "convert/ConvertModel.h"

inline TConvertSkin LodSkin(std::uint32_t side) {
  TConvertSkin skin;
  skin.Name = "lod";
  TConvertJoint root;
  root.Name = "root";
  TConvertJoint arm;
  arm.Name = "arm";
  arm.Parent = 0;
  arm.Bind.Origin = {0, 0, 10};
  skin.Joints = {root, arm};
  TConvertSkinSurface s;
  s.Name = "u_body";
  const std::uint32_t half = side / 2;
  // Columns 0 … side-1, with column `half` written twice (left and right of the seam).
  auto column = [&](std::uint32_t c) { return c <= half ? c : c - 1; };
  const std::uint32_t columns = side + 1;
  for (std::uint32_t r = 0; r < side; ++r)
    for (std::uint32_t cc = 0; cc < columns; ++cc) {
      const std::uint32_t c = column(cc);
      const float u = static_cast<float>(c) / static_cast<float>(side - 1), v = static_cast<float>(r) / static_cast<float>(side - 1);
      const float bump = c > half ? 0.3f * std::sin(9.0f * u) * std::cos(7.0f * v) : 0.0f;
      const float angle = 1.5707963f * u;
      TConvertSkinVertex vert;
      vert.Position = {(10.0f + bump) * std::cos(angle), (10.0f + bump) * std::sin(angle), 20.0f * v};
      vert.Normal = {std::cos(angle), std::sin(angle), 0.0f};
      vert.TexCoord = {cc <= half ? u : u + 0.5f, v};
      const float w = v;
      vert.Weights = {{0, 1.0f - w}, {1, w}};
      if (w == 0.0f) vert.Weights = {{0, 1.0f}};
      if (w == 1.0f) vert.Weights = {{1, 1.0f}};
      s.Vertices.push_back(std::move(vert));
    }
  for (std::uint32_t r = 0; r + 1 < side; ++r)
    for (std::uint32_t cc = 0; cc + 1 < columns; ++cc) {
      if (cc == half) continue;  // the seam: the two copies of one column are not joined
      const std::uint32_t a = r * columns + cc, b = a + 1, c = a + columns, d = c + 1;
      s.Triangles.push_back({a, b, d});  // counter-clockwise seen from outside
      s.Triangles.push_back({a, d, c});
    }
  skin.Surfaces.push_back(std::move(s));
  return skin;
}
