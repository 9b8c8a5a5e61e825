/*
 * Turns the accessors of one mesh primitive into arrays indexed by vertex and a list of triangles.
 * POSITION is read first and fixes the vertex count, against which the other attributes and the
 * morph targets are checked, so later code can use one vertex number in them all. The indices are
 * then read or made up and cut into triangles according to the draw mode. The two functions at the
 * end make normals for a mesh without them: PositionGroups finds the vertices that share a place,
 * and SmoothNormals takes its result to average across them.
 */
#include "convert/GltfPrimitives.h"

#include <map>

#include "convert/GltfAccessors.h"
#include "formats/ReadBudget.h"

namespace {

// Reads components 0 to 2 of each element, so the callers let ReadAccessor accept nothing but
// VEC3.
std::vector<TDVec3> Vec3s(const TAccessorValues& v) {
  std::vector<TDVec3> out(v.Count);
  for (std::size_t i = 0; i < v.Count; ++i) out[i] = {v.At(i, 0), v.At(i, 1), v.At(i, 2)};
  return out;
}

const char* ModeName(int mode) {
  switch (mode) {
    case TINYGLTF_MODE_POINTS: return "points";
    case TINYGLTF_MODE_LINE: return "lines";
    case TINYGLTF_MODE_LINE_LOOP: return "a line loop";
    case TINYGLTF_MODE_LINE_STRIP: return "a line strip";
    default: return "an unknown mode";
  }
}

// The attribute's accessor, -1 when the primitive has none.
int AttributeOf(const std::map<std::string, int>& attributes, const std::string& name) {
  const auto it = attributes.find(name);
  return it == attributes.end() ? -1 : it->second;
}

}  // namespace

TGltfPrimitive ReadPrimitive(const tinygltf::Model& model, int mesh, int p, bool withSkin, TGltfBudget& budget) {
  const tinygltf::Mesh& m = model.meshes[static_cast<std::size_t>(mesh)];
  const tinygltf::Primitive& prim = m.primitives[static_cast<std::size_t>(p)];
  TGltfPrimitive out;
  out.Label = "mesh " + (m.name.empty() ? std::to_string(mesh) : "'" + m.name + "'") + " primitive " + std::to_string(p);
  out.Material = prim.material;
  // A negative mode counts as unset, for which glTF's default is triangles.
  const int mode = prim.mode < 0 ? TINYGLTF_MODE_TRIANGLES : prim.mode;
  if (mode != TINYGLTF_MODE_TRIANGLES && mode != TINYGLTF_MODE_TRIANGLE_STRIP && mode != TINYGLTF_MODE_TRIANGLE_FAN)
    FailLoad(out.Label + " draws " + ModeName(mode) + "; only triangles can be converted");

  const int position = AttributeOf(prim.attributes, "POSITION");
  if (position < 0) FailLoad(out.Label + " has no POSITION");
  out.Positions = Vec3s(ReadAccessor(model, position, {TINYGLTF_TYPE_VEC3}, out.Label + "'s POSITION", budget));
  const std::size_t n = out.Positions.size();
  if (n > kMaxPrimitiveVertices) FailLoad(out.Label + " has " + std::to_string(n) + " vertices, more than the " + std::to_string(kMaxPrimitiveVertices) + " an import reads");
  // Compares an attribute's element count with POSITION's; a mismatch ends the read, since the
  // arrays are walked together by vertex number.
  auto sameCount = [&](std::size_t count, const std::string& what) {
    if (count != n) FailLoad(out.Label + ": " + what + " has " + std::to_string(count) + " elements, POSITION " + std::to_string(n));
  };
  if (const int normal = AttributeOf(prim.attributes, "NORMAL"); normal >= 0) {
    out.Normals = Vec3s(ReadAccessor(model, normal, {TINYGLTF_TYPE_VEC3}, out.Label + "'s NORMAL", budget));
    sameCount(out.Normals.size(), "NORMAL");
  }
  if (const int st = AttributeOf(prim.attributes, "TEXCOORD_0"); st >= 0) {
    const TAccessorValues v = ReadAccessor(model, st, {TINYGLTF_TYPE_VEC2}, out.Label + "'s TEXCOORD_0", budget);
    sameCount(v.Count, "TEXCOORD_0");
    out.TexCoords.resize(n);
    for (std::size_t i = 0; i < n; ++i) out.TexCoords[i] = {v.At(i, 0), v.At(i, 1)};
  }
  for (std::size_t t = 0; t < prim.targets.size(); ++t) {
    const std::string label = out.Label + " target " + std::to_string(t);
    const int tp = AttributeOf(prim.targets[t], "POSITION");
    // A target that moves no positions keeps these n zero offsets, so TargetPositions still has
    // one full entry a target and the target numbers stay in step.
    std::vector<TDVec3> positions(n, TDVec3{0, 0, 0}), normals;
    if (tp >= 0) {
      budget.Charge(n, sizeof(TDVec3), label);
      positions = Vec3s(ReadAccessor(model, tp, {TINYGLTF_TYPE_VEC3}, label + "'s POSITION", budget));
      sameCount(positions.size(), "target " + std::to_string(t) + "'s POSITION");
    }
    // Target normals are offsets to the base normals, so without base normals they are not read
    // and the entry stays empty.
    if (const int tn = AttributeOf(prim.targets[t], "NORMAL"); tn >= 0 && !out.Normals.empty()) {
      normals = Vec3s(ReadAccessor(model, tn, {TINYGLTF_TYPE_VEC3}, label + "'s NORMAL", budget));
      sameCount(normals.size(), "target " + std::to_string(t) + "'s NORMAL");
    }
    out.TargetPositions.push_back(std::move(positions));
    out.TargetNormals.push_back(std::move(normals));
  }

  if (withSkin) {
    // Set 0 fills slots 0 to 3 of a vertex and set 1 slots 4 to 7: component 2 of set 1 goes to
    // slot 6. Slots of a missing set keep weight 0.
    for (int set = 0; set < 2; ++set) {
      const int joints = AttributeOf(prim.attributes, "JOINTS_" + std::to_string(set));
      const int weights = AttributeOf(prim.attributes, "WEIGHTS_" + std::to_string(set));
      if (joints < 0 && weights < 0) continue;
      if (joints < 0 || weights < 0) FailLoad(out.Label + ": JOINTS_" + std::to_string(set) + " and WEIGHTS_" + std::to_string(set) + " come in pairs");
      const TAccessorValues j = ReadAccessor(model, joints, {TINYGLTF_TYPE_VEC4}, out.Label + "'s JOINTS_" + std::to_string(set), budget);
      const TAccessorValues w = ReadAccessor(model, weights, {TINYGLTF_TYPE_VEC4}, out.Label + "'s WEIGHTS_" + std::to_string(set), budget);
      sameCount(j.Count, "JOINTS_" + std::to_string(set));
      sameCount(w.Count, "WEIGHTS_" + std::to_string(set));
      // On the second set the arrays already have n entries, so this changes nothing and the first
      // set's values stay.
      out.Joints.resize(n, std::array<std::uint32_t, 8>{});
      out.Weights.resize(n, std::array<float, 8>{});
      for (std::size_t i = 0; i < n; ++i)
        for (int c = 0; c < 4; ++c) {
          const float ji = j.At(i, c);
          // The index arrives as a float. A negative, NaN or too large one would make the cast
          // undefined; it becomes UINT32_MAX instead, a number beyond the end of a real joint
          // list.
          out.Joints[i][static_cast<std::size_t>(4 * set + c)] = ji >= 0.0f && ji < 4294967040.0f ? static_cast<std::uint32_t>(ji) : UINT32_MAX;
          out.Weights[i][static_cast<std::size_t>(4 * set + c)] = w.At(i, c);
        }
    }
  }

  std::vector<std::uint32_t> indices;
  if (prim.indices >= 0) {
    indices = ReadIndices(model, prim.indices, n, out.Label, budget);
  } else {
    indices.resize(n);
    for (std::size_t i = 0; i < n; ++i) indices[i] = static_cast<std::uint32_t>(i);
  }
  // Compares vertex numbers, not positions: a triangle whose corners are different vertices at one
  // place is kept.
  auto add = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    if (a == b || b == c || a == c) {
      ++out.Degenerate;
      return;
    }
    out.Triangles.push_back({a, b, c});
  };
  // The index count is at least the number of triangles in each of the three modes, so the charge
  // covers the list before it grows.
  budget.Charge(indices.size(), sizeof(std::array<std::uint32_t, 3>), out.Label + "'s triangles");
  if (mode == TINYGLTF_MODE_TRIANGLES) {
    // One or two indices left at the end are ignored: 7 indices give 2 triangles. Adding to i, not
    // subtracting from the size, keeps an empty list from wrapping round.
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) add(indices[i], indices[i + 1], indices[i + 2]);
  } else if (mode == TINYGLTF_MODE_TRIANGLE_STRIP) {
    // Every other triangle of a strip is turned round so that all face one way.
    for (std::size_t i = 0; i + 2 < indices.size(); ++i) {
      // For indices 0 1 2 3 this gives (0, 1, 2) and (2, 1, 3). The turn follows the place in the
      // strip, so a dropped degenerate triangle does not upset those after it.
      if (i % 2 == 0) add(indices[i], indices[i + 1], indices[i + 2]);
      else add(indices[i + 1], indices[i], indices[i + 2]);
    }
  } else {
    // Indices 0 1 2 3 give (0, 1, 2) and (0, 2, 3). With fewer than three the loop does not run
    // and indices[0] is not touched.
    for (std::size_t i = 1; i + 1 < indices.size(); ++i) add(indices[0], indices[i], indices[i + 1]);
  }
  return out;
}

// emplace keeps the entry already there, so a repeated position returns the earlier vertex:
// positions A, B, A give 0, 1, 0.
std::vector<std::uint32_t> PositionGroups(const std::vector<TDVec3>& positions) {
  std::map<TDVec3, std::uint32_t> first;
  std::vector<std::uint32_t> group(positions.size());
  for (std::size_t i = 0; i < positions.size(); ++i) group[i] = first.emplace(positions[i], static_cast<std::uint32_t>(i)).first->second;
  return group;
}

std::vector<TDVec3> SmoothNormals(const std::vector<TDVec3>& positions, const std::vector<std::array<std::uint32_t, 3>>& triangles,
                                  const std::vector<std::uint32_t>& positionGroup) {
  // Only the slot of a group's first vertex collects a sum; the other vertices of the group read
  // it back through positionGroup.
  std::vector<TDVec3> sum(positions.size(), TDVec3{0, 0, 0});
  for (const auto& t : triangles) {
    const TDVec3& a = positions[t[0]];
    const TDVec3& b = positions[t[1]];
    const TDVec3& c = positions[t[2]];
    const TDVec3 u{b[0] - a[0], b[1] - a[1], b[2] - a[2]}, v{c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    // The cross product is twice the triangle's area long: area-weighted as it stands.
    const TDVec3 n{u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    for (const std::uint32_t i : t)
      for (int k = 0; k < 3; ++k) sum[positionGroup[i]][static_cast<std::size_t>(k)] += n[static_cast<std::size_t>(k)];
  }
  std::vector<TDVec3> out(positions.size());
  // The fallback serves vertices in no triangle and places where opposite faces cancel out.
  for (std::size_t i = 0; i < positions.size(); ++i) out[i] = UnitOr(sum[positionGroup[i]], {0, 0, 1});
  return out;
}
