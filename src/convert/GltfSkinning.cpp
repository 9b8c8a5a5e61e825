/*
 * Turns a document's skin into joint matrices and blends vertices with them. The skin is read
 * once, then matrices are built for each pose from the scene's world matrices, and vertices are
 * posed from those. Influences index the skin's joint list, not the node list, so that order is
 * kept throughout. The posing loop does no range checks of its own and relies on the influence
 * check having passed for the same primitive and joint count.
 */
#include "convert/GltfSkinning.h"

#include <algorithm>
#include <cmath>

#include "convert/GltfAccessors.h"
#include "formats/ReadBudget.h"

namespace {

std::string JointName(const tinygltf::Model& model, int node) {
  const std::string& name = model.nodes[static_cast<std::size_t>(node)].name;
  return "joint " + (name.empty() ? "node " + std::to_string(node) : "'" + name + "'");
}

}  // namespace

TGltfSkinJoints ReadSkinJoints(const tinygltf::Model& model, int index, bool invertible, TGltfBudget& budget) {
  if (index < 0 || static_cast<std::size_t>(index) >= model.skins.size()) FailLoad("skin " + std::to_string(index) + " does not exist");
  const tinygltf::Skin& s = model.skins[static_cast<std::size_t>(index)];
  const std::string what = "skin " + std::to_string(index);
  TGltfSkinJoints out;
  out.Skin = index;
  std::vector<int> sorted;
  for (const int j : s.joints) {
    if (j < 0 || static_cast<std::size_t>(j) >= model.nodes.size()) FailLoad(what + " names joint node " + std::to_string(j) + ", which does not exist");
    sorted.push_back(j);
  }
  // Sorting brings duplicates side by side; it is done on a copy because the influences refer to
  // joints by their place in the original list.
  std::sort(sorted.begin(), sorted.end());
  if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) FailLoad(what + " names one joint twice");
  out.Joints = s.joints;
  // Filled with identity first, so a skin without matrices leaves each joint matrix equal to its
  // node's world matrix.
  out.InverseBind.assign(out.Joints.size(), IdentityMat4());
  if (s.inverseBindMatrices >= 0) {
    const TAccessorValues m = ReadAccessor(model, s.inverseBindMatrices, {TINYGLTF_TYPE_MAT4}, what + "'s inverse bind matrices", budget);
    if (m.Count != out.Joints.size())
      FailLoad(what + " has " + std::to_string(m.Count) + " inverse bind matrices for " + std::to_string(out.Joints.size()) + " joints");
    for (std::size_t j = 0; j < m.Count; ++j) {
      for (int k = 0; k < 16; ++k) out.InverseBind[j][static_cast<std::size_t>(k)] = m.At(j, k);
      if (!IsFinite(out.InverseBind[j])) FailLoad(JointName(model, out.Joints[j]) + ": its inverse bind matrix is not finite");
      TMat4 bind;
      // Only whether the inversion succeeds matters here; the inverse itself is dropped.
      if (invertible && !InvertAffine(out.InverseBind[j], bind)) FailLoad(JointName(model, out.Joints[j]) + ": its inverse bind matrix is singular");
    }
  }
  return out;
}

// Here world is indexed by node and out by joint, so world must cover every node the skin names.
void JointMatrices(const TGltfSkinJoints& skin, const std::vector<TMat4>& world, std::vector<TMat4>& out) {
  out.resize(skin.Joints.size());
  for (std::size_t j = 0; j < skin.Joints.size(); ++j)
    out[j] = Multiply(world[static_cast<std::size_t>(skin.Joints[j])], skin.InverseBind[j]);
}

void CheckInfluences(const TGltfPrimitive& primitive, std::size_t joints) {
  for (std::size_t v = 0; v < primitive.Joints.size(); ++v) {
    double sum = 0.0;
    for (std::size_t k = 0; k < 8; ++k) {
      const float w = primitive.Weights[v][k];
      if (!std::isfinite(w) || w < 0.0f) FailLoad(primitive.Label + " vertex " + std::to_string(v) + ": a weight is negative or not finite");
      // A joint number out of range is accepted at weight zero, since SkinVertices skips such
      // influences before using the number.
      if (w > 0.0f && primitive.Joints[v][k] >= joints)
        FailLoad(primitive.Label + " vertex " + std::to_string(v) + ": joint " + std::to_string(primitive.Joints[v][k]) +
                 " lies past the skin's " + std::to_string(joints));
      sum += w;
    }
    if (!(sum > 0.0)) FailLoad(primitive.Label + " vertex " + std::to_string(v) + ": its weights sum to zero");
  }
}

void SkinVertices(const TGltfPrimitive& primitive, const std::vector<TMat4>& joints, std::vector<TDVec3>& positions,
                  std::vector<TDVec3>& normals) {
  std::vector<TMat4> normalMatrices(joints.size());
  // Worked out once per joint, as many vertices share the same joints.
  for (std::size_t j = 0; j < joints.size(); ++j) normalMatrices[j] = NormalMatrix(joints[j]);
  for (std::size_t v = 0; v < positions.size() && v < primitive.Joints.size(); ++v) {
    TDVec3 p{0, 0, 0}, n{0, 0, 0};
    for (std::size_t k = 0; k < 8; ++k) {
      const double w = primitive.Weights[v][k];
      if (w == 0.0) continue;
      const std::size_t j = primitive.Joints[v][k];
      // Each influence transforms the original position, which is why the result gathers in p and
      // is stored only after the loop. With weights 0.75 and 0.25 and transformed x of 4 and 8, x
      // becomes 5.
      const TDVec3 q = TransformPoint(joints[j], positions[v]);
      for (int c = 0; c < 3; ++c) p[static_cast<std::size_t>(c)] += w * q[static_cast<std::size_t>(c)];
      if (v < normals.size()) {
        const TDVec3 m = TransformDirection(normalMatrices[j], normals[v]);
        for (int c = 0; c < 3; ++c) n[static_cast<std::size_t>(c)] += w * m[static_cast<std::size_t>(c)];
      }
    }
    positions[v] = p;
    // Opposing normals can cancel out in the sum, so the normal as given is passed as the
    // fallback.
    if (v < normals.size()) normals[v] = UnitOr(n, normals[v]);
  }
}
