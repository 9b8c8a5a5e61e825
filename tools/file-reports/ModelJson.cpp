/*
 * Writes a surface's triangles and texture coordinates, and the vertices of a posed frame, into a
 * JSON document the caller has begun.
 */
#include "ModelJson.h"

#include <vector>

void WriteTrianglesAndTexCoords(TJsonWriter& w, const TMDCSurface& s) {
  w.Key("triangles").BeginArray();
  for (const TMDCTriangle& t : s.Triangles) w.BeginArray().Int(t.Indices[0]).Int(t.Indices[1]).Int(t.Indices[2]).EndArray();
  w.EndArray();
  w.Key("texCoords").BeginArray();
  for (const TTexCoord& tc : s.TexCoords) w.BeginArray().Float(tc.S).Float(tc.T).EndArray();
  w.EndArray();
}

void WriteDecodedFrame(TJsonWriter& w, TMDCFile& m, std::int32_t n, ENormalAxes normals) {
  // Must come first: it fills the CurVerts read below. The model is left on frame n afterwards.
  SelectFrame(m, n);
  w.BeginObject();
  w.Key("frame").Int(n);
  w.Key("surfaces").BeginArray();
  for (std::uint32_t s = 0; s < m.NumSurfaces; ++s) {
    const std::vector<TMDCVertex>& verts = m.Surfaces[s].CurVerts;
    w.BeginObject();
    w.Key("positions").BeginArray();
    for (const TMDCVertex& v : verts) w.Vec3(v.Position);
    w.EndArray();
    w.Key("normals").BeginArray();
    // Undoes the view's axes: a model normal (1, 2, 3) is held as (1, 3, -2), and (x, -z, y) of
    // that gives (1, 2, 3) again.
    for (const TMDCVertex& v : verts)
      w.Vec3(normals == ENormalAxes::View ? TVec3{v.Normal.x, -v.Normal.z, v.Normal.y} : v.Normal);
    w.EndArray();
    w.EndObject();
  }
  w.EndArray();
  w.EndObject();
}
