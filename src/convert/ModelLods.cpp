/*
 * Builds a chain of ever coarser copies of a model by thinning each surface's triangles and
 * dropping the vertices they no longer use. MakeModelLods copies the previous level and passes
 * each surface through Halved, which picks the surviving triangles from frame 0. Kept then applies
 * that one choice to the texture coordinates and to each frame, so vertex numbers agree across
 * frames.
 */
#include "convert/ModelLods.h"

#include <meshoptimizer.h>

#include <algorithm>

namespace {

// s with only the triangles indices (three a triangle) name, its vertices renumbered in the order
// first named.
TConvertSurface Kept(const TConvertSurface& s, const std::vector<unsigned int>& indices) {
  TConvertSurface out;
  out.Name = s.Name;
  out.Shader = s.Shader;
  out.ShaderSource = s.ShaderSource;
  // UINT32_MAX marks a vertex not met yet, and source maps new numbers back to old ones. Triangles
  // (7, 2, 9) and (9, 2, 4) become (0, 1, 2) and (2, 1, 3), with source 7, 2, 9, 4.
  std::vector<std::uint32_t> remap(s.TexCoords.size(), UINT32_MAX);
  std::vector<std::uint32_t> source;
  for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
    std::array<std::uint32_t, 3> tri{};
    for (std::size_t k = 0; k < 3; ++k) {
      std::uint32_t& to = remap[indices[i + k]];
      if (to == UINT32_MAX) {
        to = static_cast<std::uint32_t>(source.size());
        source.push_back(indices[i + k]);
      }
      tri[k] = to;
    }
    out.Triangles.push_back(tri);
  }
  for (std::uint32_t v : source) out.TexCoords.push_back(s.TexCoords[v]);
  for (std::size_t f = 0; f < s.Positions.size(); ++f) {
    std::vector<TVec3> pos, nor;
    for (std::uint32_t v : source) {
      pos.push_back(s.Positions[f][v]);
      // A frame with missing or too few normals gets (0, 0, 1) instead, so Normals ends up the
      // same shape as Positions.
      nor.push_back(f < s.Normals.size() && v < s.Normals[f].size() ? s.Normals[f][v] : TVec3{0, 0, 1});
    }
    out.Positions.push_back(std::move(pos));
    out.Normals.push_back(std::move(nor));
  }
  return out;
}

TConvertSurface Halved(const TConvertSurface& s) {
  // The simplifier is told there are TexCoords.size() positions, so a frame 0 of another length
  // must not reach it.
  if (s.Triangles.size() < 2 || s.Positions.empty() || s.Positions[0].size() != s.TexCoords.size()) return s;
  std::vector<unsigned int> indices;
  for (const auto& t : s.Triangles) indices.insert(indices.end(), t.begin(), t.end());
  std::vector<float> positions;
  for (const TVec3& p : s.Positions[0]) positions.insert(positions.end(), {p.x, p.y, p.z});
  // The target counts indices, not triangles, and must stay a multiple of three: 101 triangles
  // give 50 * 3 = 150.
  const std::size_t target = std::max<std::size_t>(3, (s.Triangles.size() / 2) * 3);
  std::vector<unsigned int> out(indices.size());
  std::size_t count = meshopt_simplify(out.data(), indices.data(), indices.size(), positions.data(), s.TexCoords.size(),
                                       3 * sizeof(float), target, 1.0f, 0, nullptr);
  // For 300 indices and a target of 150 the bar is 300 - 112 = 188. With more than that left, the
  // coarser simplifier starts again from the full list and overwrites out.
  if (count > indices.size() - (indices.size() - target) * 3 / 4) {
    count = meshopt_simplifySloppy(out.data(), indices.data(), indices.size(), positions.data(), s.TexCoords.size(),
                                   3 * sizeof(float), target, 1.0f, nullptr);
  }
  if (count == 0) return s;  // nothing left: the level keeps the surface whole rather than lose it
  out.resize(count);
  return Kept(s, out);
}

}  // namespace

std::vector<TConvertModel> MakeModelLods(const TConvertModel& model, std::uint32_t levels) {
  std::vector<TConvertModel> out;
  out.reserve(levels);  // previous points into it
  const TConvertModel* previous = &model;
  for (std::uint32_t level = 1; level <= levels; ++level) {
    TConvertModel lod = *previous;
    for (TConvertSurface& s : lod.Surfaces) s = Halved(s);
    out.push_back(std::move(lod));
    previous = &out.back();
  }
  return out;
}
