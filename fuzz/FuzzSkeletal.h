// What the skeletal fuzz targets share beside FuzzModel.h: every tag posed at a few frames and
// every surface's triangles collapsed at a few detail levels, on a loaded skeletal model.
#pragma once

#include <vector>

#include "FuzzModel.h"
#include "model/SkeletalFrames.h"
#include "model/SkeletalPose.h"

inline void PoseTagsAndDetail(TMDCFile& m) {
  FuzzCheck(IsSkeletalFormat(m.Format), "a skeletal load left another format");
  for (std::uint32_t t = 0; t < m.NumTags; ++t) {
    for (std::int32_t f : {0, static_cast<std::int32_t>(m.NumFrames) - 1, -1}) {
      TMDCTag tag;
      SkeletalTagPose(m, t, f, tag);  // -1: as shown
    }
  }
  if (m.Skeletal.Mesh == nullptr) return;
  std::vector<TMDCTriangle> out;
  for (std::size_t i = 0; i < m.Skeletal.Mesh->Surfaces.size() && i < m.Surfaces.size(); ++i) {
    const TSkeletalSurface& s = m.Skeletal.Mesh->Surfaces[i];
    for (float detail : {0.0f, 0.5f, 1.0f}) {
      const std::int32_t count = LodVertexCount(s.NumVerts, s.MinLod, detail);
      CollapseTriangles(s, m.Surfaces[i].Triangles, count, out);
      for (const TMDCTriangle& tri : out)
        for (std::int32_t k : tri.Indices) FuzzCheck(k >= 0 && k < s.NumVerts, "a collapsed index left the surface");
    }
  }
}
