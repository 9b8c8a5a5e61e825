/*
 * Cuts surfaces over a vertex or triangle limit into pieces, greedily and in triangle order.
 * SplitOversizedSurfaces moves fitting surfaces straight through and hands the others to
 * SplitSurface, which first gathers only indices into TPiece records. Materialise then copies the
 * vertex data of each piece for every position frame. Consistent has to pass before that, because
 * the copying indexes frames without bounds checks.
 */
#include "convert/SurfaceSplit.h"

#include <algorithm>
#include <unordered_map>

namespace {

// One piece under construction: the source vertices it holds (in the order first named) and
// their new indices.
struct TPiece {
  std::vector<std::uint32_t> Source;
  // The inverse of Source: Index[Source[i]] == i, so both must grow together.
  std::unordered_map<std::uint32_t, std::uint32_t> Index;
  std::vector<std::array<std::uint32_t, 3>> Triangles;
};

// The frame count follows s.Positions, so normal frames beyond it are dropped.
TConvertSurface Materialise(const TConvertSurface& s, const TPiece& piece, const std::string& name) {
  TConvertSurface out;
  out.Name = name;
  out.Shader = s.Shader;
  out.ShaderSource = s.ShaderSource;
  out.Triangles = piece.Triangles;
  for (std::uint32_t v : piece.Source) out.TexCoords.push_back(s.TexCoords[v]);
  for (std::size_t f = 0; f < s.Positions.size(); ++f) {
    std::vector<TVec3> pos, nor;
    pos.reserve(piece.Source.size());
    nor.reserve(piece.Source.size());
    for (std::uint32_t v : piece.Source) {
      pos.push_back(s.Positions[f][v]);
      nor.push_back(f < s.Normals.size() ? s.Normals[f][v] : TVec3{0, 0, 1});  // no normals: straight up
    }
    out.Positions.push_back(std::move(pos));
    out.Normals.push_back(std::move(nor));
  }
  return out;
}

bool Fits(const TConvertSurface& s, std::uint32_t maxVertices, std::uint32_t maxTriangles) {
  return s.TexCoords.size() <= maxVertices && s.Triangles.size() <= maxTriangles;
}

// Whether every index and frame of s lies within its vertices (else it is left for the check).
bool Consistent(const TConvertSurface& s) {
  const std::size_t verts = s.TexCoords.size();
  for (const auto& tri : s.Triangles)
    for (std::uint32_t v : tri)
      if (v >= verts) return false;
  for (const auto& frame : s.Positions)
    if (frame.size() != verts) return false;
  for (const auto& frame : s.Normals)
    if (frame.size() != verts) return false;
  return true;
}

}  // namespace

std::vector<TConvertSurface> SplitSurface(const TConvertSurface& s, std::uint32_t maxVertices, std::uint32_t maxTriangles) {
  // A triangle can name three different vertices, so with a lower limit even an empty piece could
  // not hold one.
  maxVertices = std::max<std::uint32_t>(maxVertices, 3);
  maxTriangles = std::max<std::uint32_t>(maxTriangles, 1);
  if (Fits(s, maxVertices, maxTriangles) || !Consistent(s)) return {s};
  // Only vertices named by a triangle enter a piece, so a surface over just the vertex limit may
  // come back as one smaller piece.
  std::vector<TPiece> pieces(1);
  for (const auto& tri : s.Triangles) {
    TPiece* piece = &pieces.back();
    std::uint32_t added = 0;
    // With maxVertices 4, triangles (0,1,2) and (2,1,3) add 3 and 1 vertices and fill a piece;
    // (3,4,5) would add 2 more, so it opens the next piece, where it becomes (0,1,2).
    for (std::uint32_t v : tri) added += piece->Index.count(v) ? 0 : 1;
    // Vertices named twice by one triangle count once; counting them twice only ends a piece early.
    if (piece->Triangles.size() + 1 > maxTriangles || piece->Source.size() + added > maxVertices) {
      pieces.emplace_back();
      // Growing the vector may move its elements, so the pointer is taken again.
      piece = &pieces.back();
    }
    std::array<std::uint32_t, 3> mapped{};
    for (std::size_t k = 0; k < 3; ++k) {
      // For a vertex already present, emplace keeps the old entry and returns its index.
      const auto [at, isNew] = piece->Index.emplace(tri[k], static_cast<std::uint32_t>(piece->Source.size()));
      if (isNew) piece->Source.push_back(tri[k]);
      mapped[k] = at->second;
    }
    piece->Triangles.push_back(mapped);
  }
  std::vector<TConvertSurface> out;
  for (std::size_t i = 0; i < pieces.size(); ++i)
    out.push_back(Materialise(s, pieces[i], i == 0 ? s.Name : s.Name + "_" + std::to_string(i)));
  return out;
}

void SplitOversizedSurfaces(TConvertModel& model, std::uint32_t maxVertices, std::uint32_t maxTriangles,
                            std::vector<std::string>& notes) {
  std::vector<TConvertSurface> surfaces;
  for (TConvertSurface& s : model.Surfaces) {
    if (Fits(s, maxVertices, maxTriangles)) {
      surfaces.push_back(std::move(s));  // every frame: moved, not copied
      continue;
    }
    std::vector<TConvertSurface> pieces = SplitSurface(s, maxVertices, maxTriangles);
    // One piece means nothing was divided, including an inconsistent surface returned whole, so no
    // note is added.
    if (pieces.size() == 1) {
      surfaces.push_back(std::move(pieces[0]));
      continue;
    }
    std::string names;
    // The names are gathered before the pieces are moved from below.
    for (const TConvertSurface& p : pieces) names += (names.empty() ? "" : ", ") + p.Name;
    notes.push_back("split surface " + s.Name + " (" + std::to_string(s.TexCoords.size()) + " vertices, " +
                    std::to_string(s.Triangles.size()) + " triangles) into " + std::to_string(pieces.size()) + ": " + names);
    for (TConvertSurface& p : pieces) surfaces.push_back(std::move(p));
  }
  model.Surfaces = std::move(surfaces);
}
