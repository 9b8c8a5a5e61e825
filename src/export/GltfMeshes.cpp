// The surfaces as meshes: positions, normals and texture coordinates of the first frame
// written, one morph target of differences per further frame, and the triangles wound so that
// the side the viewer shows faces the viewer.
#include <algorithm>
#include <cmath>

#include "export/GltfAxes.h"
#include "export/GltfBuild.h"

namespace {

// The triangles as glTF indices. The file winds its triangles clockwise seen from the side the
// viewer shows by default, so they are turned round to glTF's counter-clockwise front; a
// "cull back" shader shows the other side, whose winding is already counter-clockwise.
// Triangles that name one vertex twice cover nothing and are left out.
std::vector<std::uint32_t> TriangleIndices(const TMDCSurface& surface, bool keepWinding) {
  std::vector<std::uint32_t> indices;
  indices.reserve(surface.Triangles.size() * 3);
  for (const TMDCTriangle& t : surface.Triangles) {
    const auto a = static_cast<std::uint32_t>(t.Indices[0]);
    const auto b = static_cast<std::uint32_t>(t.Indices[1]);
    const auto c = static_cast<std::uint32_t>(t.Indices[2]);
    if (a == b || b == c || a == c) continue;
    indices.push_back(a);
    indices.push_back(keepWinding ? b : c);
    indices.push_back(keepWinding ? c : b);
  }
  return indices;
}

bool KeepsWinding(const TGltfExportRequest& request, std::size_t surface) {
  return surface < request.Looks.size() && request.Looks[surface].Side == TLookSide::Inside;
}

// A decoded normal (already in the view's axes, glTF's) made unit length; one too short to
// have a direction becomes +Y.
void PutUnitNormal(const TVec3& n, float* out) {
  TVec3 v{Finite(n.x), Finite(n.y), Finite(n.z)};
  const double length = std::sqrt(double{v.x} * v.x + double{v.y} * v.y + double{v.z} * v.z);
  if (!(length > 1e-6)) v = TVec3{0.0f, 1.0f, 0.0f};
  else v = TVec3{static_cast<float>(v.x / length), static_cast<float>(v.y / length), static_cast<float>(v.z / length)};
  out[0] = v.x;
  out[1] = v.y;
  out[2] = v.z;
}

// The positions and unit normals of the frame now decoded in the surface's CurVerts.
void TakeFrame(const TMDCSurface& surface, std::vector<float>& positions, std::vector<float>& normals) {
  const std::size_t n = surface.CurVerts.size();
  positions.resize(3 * n);
  normals.resize(3 * n);
  for (std::size_t v = 0; v < n; ++v) {
    const TVec3 p = FileToGltf(surface.CurVerts[v].Position);
    positions[3 * v] = Finite(p.x);
    positions[3 * v + 1] = Finite(p.y);
    positions[3 * v + 2] = Finite(p.z);
    PutUnitNormal(surface.CurVerts[v].Normal, &normals[3 * v]);
  }
}

// Writes the indices as their own view, 16-bit when every index fits below the 16-bit
// primitive-restart value; returns the accessor.
int AddIndices(TGltfBuild& build, const std::vector<std::uint32_t>& indices, std::uint32_t numVerts) {
  TViewWriter view(build, TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
  int type = TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT;
  if (numVerts <= 0xFFFF) {
    type = TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT;
    std::vector<std::uint16_t> narrow(indices.begin(), indices.end());
    view.Append(narrow.data(), narrow.size() * sizeof(std::uint16_t));
    view.Pad();
  } else {
    view.Append(indices.data(), indices.size() * sizeof(std::uint32_t));
  }
  return AddAccessor(build, view.End(), 0, type, TINYGLTF_TYPE_SCALAR, indices.size());
}

// The mesh of one surface; -1 when it has nothing to draw.
int AddSurfaceMesh(TGltfBuild& build, TMDCFile& model, std::size_t index, bool keepWinding, int material,
                   const TFrameRange& frames) {
  TMDCSurface& surface = model.Surfaces[index];
  const std::uint32_t numVerts = surface.NumVerts;
  if (numVerts == 0 || surface.CurVerts.size() != numVerts || surface.TexCoords.size() != numVerts) return -1;
  const std::vector<std::uint32_t> indices = TriangleIndices(surface, keepWinding);
  if (indices.empty()) return -1;

  tinygltf::Primitive primitive;
  primitive.mode = TINYGLTF_MODE_TRIANGLES;
  primitive.material = material;
  primitive.indices = AddIndices(build, indices, numVerts);

  // Texture coordinates in a view of their own; positions, normals and the targets' differences,
  // all three floats an element, share one.
  std::vector<float> st(2 * std::size_t{numVerts});
  for (std::size_t v = 0; v < numVerts; ++v) {
    st[2 * v] = Finite(surface.TexCoords[v].S);
    st[2 * v + 1] = Finite(surface.TexCoords[v].T);
  }
  TViewWriter stView(build, TINYGLTF_TARGET_ARRAY_BUFFER);
  stView.Append(st.data(), st.size() * sizeof(float));
  primitive.attributes["TEXCOORD_0"] =
      AddFloatAccessor(build, stView.End(), 0, TINYGLTF_TYPE_VEC2, nullptr, numVerts, false);

  TViewWriter view(build, TINYGLTF_TARGET_ARRAY_BUFFER, 3 * sizeof(float));
  std::vector<int> inView;  // the accessors made before their view exists
  auto addVec3 = [&](const std::vector<float>& values, bool bounds) {
    const std::size_t at = view.Append(values.data(), values.size() * sizeof(float));
    const int accessor = AddFloatAccessor(build, -1, at, TINYGLTF_TYPE_VEC3, values.data(), numVerts, bounds);
    inView.push_back(accessor);
    return accessor;
  };
  std::vector<float> basePositions, baseNormals, positions, normals;
  DecodeSurfaceFrame(surface, false, model, static_cast<std::int32_t>(frames.First));
  TakeFrame(surface, basePositions, baseNormals);
  primitive.attributes["POSITION"] = addVec3(basePositions, true);
  primitive.attributes["NORMAL"] = addVec3(baseNormals, false);

  tinygltf::Mesh mesh;
  tinygltf::Value::Array targetNames;
  for (std::uint32_t f = frames.First + 1; f <= frames.Last; ++f) {
    DecodeSurfaceFrame(surface, false, model, static_cast<std::int32_t>(f));
    TakeFrame(surface, positions, normals);
    for (std::size_t k = 0; k < positions.size(); ++k) {
      positions[k] -= basePositions[k];
      normals[k] -= baseNormals[k];
    }
    std::map<std::string, int> target;
    target["POSITION"] = addVec3(positions, true);
    target["NORMAL"] = addVec3(normals, false);
    primitive.targets.push_back(std::move(target));
    targetNames.emplace_back("frame " + std::to_string(f));
    mesh.weights.push_back(0.0);
  }
  const int vec3View = view.End();
  for (const int accessor : inView) build.Doc.accessors[static_cast<std::size_t>(accessor)].bufferView = vec3View;

  mesh.name = Utf8Name(MDCNameToString(surface.Name));
  mesh.primitives.push_back(std::move(primitive));
  // Blender and other importers name the shape keys after these.
  if (!targetNames.empty()) mesh.extras = tinygltf::Value(tinygltf::Value::Object{{"targetNames", tinygltf::Value(targetNames)}});
  build.Doc.meshes.push_back(std::move(mesh));
  return static_cast<int>(build.Doc.meshes.size() - 1);
}

}  // namespace

std::size_t MeshBytes(const TMDCFile& model, const std::vector<std::size_t>& written, const TFrameRange& frames) {
  std::size_t bytes = 0;
  for (const std::size_t i : written) {
    const TMDCSurface& s = model.Surfaces[i];
    bytes += std::size_t{s.NumVerts} * (32 + 24 * std::size_t{frames.Count() - 1}) + s.Triangles.size() * 12 + 8;
  }
  return bytes;
}

std::vector<TMeshNode> AddSurfaceMeshes(TGltfBuild& build, TMDCFile& model, const TGltfExportRequest& request,
                                        const std::vector<std::size_t>& written, const std::vector<int>& materials,
                                        const TFrameRange& frames) {
  std::vector<TMeshNode> nodes;
  for (std::size_t k = 0; k < written.size(); ++k) {
    const std::size_t i = written[k];
    const int mesh = AddSurfaceMesh(build, model, i, KeepsWinding(request, i), materials[k], frames);
    if (mesh < 0) continue;
    tinygltf::Node node;
    node.name = build.Doc.meshes[static_cast<std::size_t>(mesh)].name;
    node.mesh = mesh;
    build.Doc.nodes.push_back(std::move(node));
    const int index = static_cast<int>(build.Doc.nodes.size() - 1);
    build.Doc.nodes[static_cast<std::size_t>(build.Root)].children.push_back(index);
    nodes.push_back({index, i});
  }
  return nodes;
}
