// The surfaces as meshes: positions, normals and texture coordinates of the first frame
// written, one morph target of differences per further frame that shows other vertices, and the
// triangles wound so that the side the viewer shows faces the viewer. A frame's origin is the
// node's translation, so its vertices are the surface's own and frames that name one block share.
#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <utility>

#include "export/GltfAxes.h"
#include "export/GltfBuild.h"

std::vector<std::uint32_t> TriangleIndices(const TMDCSurface& surface, bool keepWinding, std::uint64_t& degenerate) {
  std::vector<std::uint32_t> indices;
  indices.reserve(surface.Triangles.size() * 3);
  for (const TMDCTriangle& t : surface.Triangles) {
    const auto a = static_cast<std::uint32_t>(t.Indices[0]);
    const auto b = static_cast<std::uint32_t>(t.Indices[1]);
    const auto c = static_cast<std::uint32_t>(t.Indices[2]);
    if (a == b || b == c || a == c) {
      ++degenerate;
      continue;
    }
    indices.push_back(a);
    indices.push_back(keepWinding ? b : c);
    indices.push_back(keepWinding ? c : b);
  }
  return indices;
}

bool KeepsWinding(const TGltfExportRequest& request, std::size_t surface) {
  return surface < request.Looks.size() && request.Looks[surface].Side == TLookSide::Inside;
}

void PutUnitNormal(const TVec3& n, float* out) {
  TVec3 v{Finite(n.x), Finite(n.y), Finite(n.z)};
  const double length = std::sqrt(double{v.x} * v.x + double{v.y} * v.y + double{v.z} * v.z);
  if (!(length > 1e-6)) v = TVec3{0.0f, 1.0f, 0.0f};
  else v = TVec3{static_cast<float>(v.x / length), static_cast<float>(v.y / length), static_cast<float>(v.z / length)};
  out[0] = v.x;
  out[1] = v.y;
  out[2] = v.z;
}

namespace {

// The positions (less the frame's origin, which the node's translation carries) and unit normals
// of the frame now decoded in the surface's CurVerts.
void TakeFrame(const TMDCSurface& surface, const TVec3& origin, std::vector<float>& positions, std::vector<float>& normals) {
  const std::size_t n = surface.CurVerts.size();
  positions.resize(3 * n);
  normals.resize(3 * n);
  for (std::size_t v = 0; v < n; ++v) {
    const TVec3 p = FileToGltf(surface.CurVerts[v].Position);
    // Finite again: two large values of a hostile file can differ by more than a float holds.
    positions[3 * v] = Finite(Finite(p.x) - origin.x);
    positions[3 * v + 1] = Finite(Finite(p.y) - origin.y);
    positions[3 * v + 2] = Finite(Finite(p.z) - origin.z);
    PutUnitNormal(surface.CurVerts[v].Normal, &normals[3 * v]);
  }
}

}  // namespace

int AddIndices(TGltfBuild& build, const std::vector<std::uint32_t>& indices, std::uint32_t numVerts) {
  TViewWriter view(build, TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
  int type = TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT;
  if (numVerts <= 0xFFFF) {
    type = TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT;
    const std::vector<std::uint16_t> narrow(indices.begin(), indices.end());
    view.Append(narrow.data(), narrow.size() * sizeof(std::uint16_t));
    view.Pad();
  } else {
    view.Append(indices.data(), indices.size() * sizeof(std::uint32_t));
  }
  return AddAccessor(build, view.End(), 0, type, TINYGLTF_TYPE_SCALAR, indices.size());
}

namespace {

// What a frame's vertices depend on, its origin aside (the node's translation carries that): its
// base block and its compressed block (none for an MD3 frame or an MDC frame without one), or, for
// a skeletal model's pose, which has no stored block, its frame number (-1 for the others). Frames
// with one key decode alike, so a block that many frames share is written once, however many
// frames name it, wherever their origins lie.
using TFrameKey = std::tuple<const std::uint8_t*, const std::uint8_t*, std::int64_t>;

TFrameKey KeyOf(const TMDCSurface& surface, const TMDCFile& model, std::uint32_t frame) {
  if (IsSkeletalFormat(model.Format)) return {nullptr, nullptr, frame};
  const bool compressed = surface.CompFrameIndex[frame] != kNoCompFrame;
  return {surface.BaseFrames[frame].Verts.data(), compressed ? surface.CompFrames[frame].Verts.data() : nullptr, -1};
}

// The mesh of one surface, with the target each key of the frame animation shows (0 the first
// frame's vertices, t + 1 target t); -1 when it has nothing to draw.
int AddSurfaceMesh(TGltfBuild& build, TMDCFile& model, std::size_t index, bool keepWinding, int material,
                   const TFrameRange& frames, std::vector<std::uint32_t>& keyTargets) {
  TMDCSurface& surface = model.Surfaces[index];
  const std::uint32_t numVerts = surface.NumVerts;
  if (numVerts == 0 || surface.CurVerts.size() != numVerts || surface.TexCoords.size() != numVerts) return -1;
  const std::vector<std::uint32_t> indices = TriangleIndices(surface, keepWinding, build.DegenerateTriangles);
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
  TakeFrame(surface, GltfFrameOrigin(model, frames.First), basePositions, baseNormals);
  primitive.attributes["POSITION"] = addVec3(basePositions, true);
  primitive.attributes["NORMAL"] = addVec3(baseNormals, false);

  tinygltf::Mesh mesh;
  tinygltf::Value::Array targetNames;
  std::map<TFrameKey, std::uint32_t> known{{KeyOf(surface, model, frames.First), 0}};
  keyTargets.assign(frames.Count(), 0);
  for (std::uint32_t f = frames.First + 1; f <= frames.Last; ++f) {
    const auto [entry, added] = known.emplace(KeyOf(surface, model, f), static_cast<std::uint32_t>(primitive.targets.size() + 1));
    keyTargets[f - frames.First] = entry->second;
    if (!added) continue;
    DecodeSurfaceFrame(surface, false, model, static_cast<std::int32_t>(f));
    TakeFrame(surface, GltfFrameOrigin(model, f), positions, normals);
    for (std::size_t k = 0; k < positions.size(); ++k) {
      positions[k] = Finite(positions[k] - basePositions[k]);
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

  mesh.primitives.push_back(std::move(primitive));
  // Blender and other importers name the shape keys after these.
  if (!targetNames.empty()) mesh.extras = tinygltf::Value(tinygltf::Value::Object{{"targetNames", tinygltf::Value(targetNames)}});
  build.Doc.meshes.push_back(std::move(mesh));
  return static_cast<int>(build.Doc.meshes.size() - 1);
}

}  // namespace

TVec3 GltfFrameOrigin(const TMDCFile& model, std::uint32_t frame) {
  // Only an MDC frame's origin moves its vertices; MD3 and skeletal frames keep theirs apart.
  if (model.Format != TModelFormat::MDC || frame >= model.Frames.size()) return TVec3{};
  const TVec3 o = FileToGltf(model.Frames[frame].LocalOrigin);
  return TVec3{Finite(o.x), Finite(o.y), Finite(o.z)};
}

std::vector<TMeshNode> AddSurfaceMeshes(TGltfBuild& build, TMDCFile& model, const TGltfExportRequest& request,
                                        const std::vector<std::size_t>& written, const std::vector<int>& materials,
                                        const TFrameRange& frames) {
  std::vector<TMeshNode> nodes;
  for (std::size_t k = 0; k < written.size(); ++k) {
    const std::size_t i = written[k];
    TMeshNode made;
    const int mesh = AddSurfaceMesh(build, model, i, KeepsWinding(request, i), materials[k], frames, made.KeyTargets);
    if (mesh < 0) continue;
    tinygltf::Mesh& written = build.Doc.meshes[static_cast<std::size_t>(mesh)];
    tinygltf::Node node;
    // The mesh takes its node's name, unique in the scene: two surfaces of one name, or a surface
    // named as the model, become "name" and "name.1".
    node.name = build.NodeNames.Take(Utf8Name(MDCNameToString(model.Surfaces[i].Name)));
    written.name = node.name;
    node.mesh = mesh;
    const TVec3 origin = GltfFrameOrigin(model, frames.First);
    if (origin.x != 0.0f || origin.y != 0.0f || origin.z != 0.0f) node.translation = {origin.x, origin.y, origin.z};
    made.Targets = static_cast<std::uint32_t>(written.primitives[0].targets.size());
    build.Doc.nodes.push_back(std::move(node));
    made.Node = static_cast<int>(build.Doc.nodes.size() - 1);
    made.Surface = i;
    build.Doc.nodes[static_cast<std::size_t>(build.Root)].children.push_back(made.Node);
    nodes.push_back(std::move(made));
  }
  return nodes;
}
