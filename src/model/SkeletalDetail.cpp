/*
 * Lowers or restores the triangles of a skeletal model and counts what is drawn. Each change
 * collapses the saved full triangles rather than the current ones, so detail can rise again after
 * it was lowered. Mesh and record surfaces are paired by index, which is done when their counts
 * agree.
 */
#include "model/SkeletalDetail.h"

#include <cmath>

#include "model/SkeletalPose.h"

namespace {

// The mesh's surfaces, when they are the record's surfaces one for one.
const std::vector<TSkeletalSurface>* MatchingMeshSurfaces(const TMDCFile& m) {
  const TSkeletalMesh* mesh = m.Skeletal.Mesh.get();
  if (mesh == nullptr || mesh->Surfaces.size() != m.Surfaces.size()) return nullptr;
  return &mesh->Surfaces;
}

float ClampedDetail(float detail) {
  if (!std::isfinite(detail)) return 1.0f;
  return detail < 0.0f ? 0.0f : (detail > 1.0f ? 1.0f : detail);
}

}  // namespace

void SetSkeletalDetail(TMDCFile& m, float detail) {
  const std::vector<TSkeletalSurface>* mesh = MatchingMeshSurfaces(m);
  if (mesh == nullptr) return;
  TSkeletalPart& part = m.Skeletal;
  const float d = ClampedDetail(detail);
  // The triangles at full detail are what the surfaces hold until the first change.
  if (part.FullTriangles.size() != m.Surfaces.size()) {
    // A differing count means that no full set is saved, as after a return to full detail. While a
    // set is saved it must not be taken again, since the surfaces then hold collapsed triangles.
    part.FullTriangles.clear();
    for (const TMDCSurface& s : m.Surfaces) part.FullTriangles.push_back(s.Triangles);
  }
  for (std::size_t i = 0; i < m.Surfaces.size(); ++i) {
    TMDCSurface& s = m.Surfaces[i];
    const TSkeletalSurface& ms = (*mesh)[i];
    const std::int32_t keep = LodVertexCount(ms.NumVerts, ms.MinLod, d);
    CollapseTriangles(ms, part.FullTriangles[i], keep, s.Triangles);
    s.NumTriangles = static_cast<std::uint32_t>(s.Triangles.size());
    // Each triangle has three draw vertices of its own, so 10 triangles give 30 entries, all reset
    // here.
    s.DrawVerts.assign(s.Triangles.size() * 3, TDrawVertex{});
  }
  part.Detail = d;
  // The surfaces hold their full triangles again, so the copy is dropped and the next call saves a
  // new one.
  if (d >= 1.0f) part.FullTriangles.clear();
}

TDrawnCounts DrawnCounts(const TMDCFile& m) {
  TDrawnCounts counts;
  const std::vector<TSkeletalSurface>* mesh = MatchingMeshSurfaces(m);
  for (std::size_t i = 0; i < m.Surfaces.size(); ++i) {
    const TMDCSurface& s = m.Surfaces[i];
    if (!s.Visible) continue;
    std::uint64_t verts = s.NumVerts;
    if (mesh != nullptr) {
      const TSkeletalSurface& ms = (*mesh)[i];
      // Without a matching mesh the surface's own NumVerts stands.
      verts = static_cast<std::uint64_t>(LodVertexCount(ms.NumVerts, ms.MinLod, m.Skeletal.Detail));
    }
    counts.Vertices += verts;
    counts.Triangles += s.Triangles.size();
  }
  return counts;
}
