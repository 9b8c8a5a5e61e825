#include "model/DrawArrays.h"

#include <vector>

float LerpFraction(float frameTime) {
  float f = frameTime / kFrameDuration;
  if (f > 1.0f) f = 1.0f;
  return f;
}

void BuildSurfaceDrawArray(TMDCSurface& surface, const float* m, float frameTime, std::vector<TVec3>& placed) {
  // Each vertex is interpolated, mapped and transformed once, then copied to every corner that
  // uses it: the same arithmetic per vertex as per corner, done fewer times.
  const std::size_t numVerts = surface.CurVerts.size();
  if (placed.size() < numVerts) placed.resize(numVerts);
  const float f = LerpFraction(frameTime);
  const TMDCVertex* cur = surface.CurVerts.data();
  const TMDCVertex* next = surface.NextVerts.data();
  for (std::size_t i = 0; i < numVerts; ++i) {
    const TMDCVertex& c = cur[i];
    const TMDCVertex& n = next[i];
    const float x = c.Position.x - f * (c.Position.x - n.Position.x);
    const float y = c.Position.y - f * (c.Position.y - n.Position.y);
    const float z = c.Position.z - f * (c.Position.z - n.Position.z);
    // File axes to view axes: view x = file x, view y = file z, view z = -file y.
    placed[i] = Vec3Transform(TVec3{x, z, -y}, m);
  }
  const TTexCoord* tex = surface.TexCoords.data();
  TDrawVertex* out = surface.DrawVerts.data();
  const std::size_t triangles = surface.Triangles.size();
  for (std::size_t t = 0; t < triangles; ++t) {
    for (int k = 0; k < 3; ++k) {
      const std::int32_t i = surface.Triangles[t].Indices[k];
      TDrawVertex& r = out[3 * t + static_cast<std::size_t>(k)];
      r.Position = placed[static_cast<std::size_t>(i)];
      r.Normal = cur[i].Normal;
      r.TexCoord[0] = tex[i].S;
      r.TexCoord[1] = 1.0f - tex[i].T;
    }
  }
}
