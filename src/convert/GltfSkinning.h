// A glTF skin evaluated as glTF's linear blend skinning: its joints and inverse bind matrices
// read and checked, the joint matrices (the joint's world matrix times its inverse bind matrix)
// of a pose, and a primitive's vertices posed by them. GL-free; hostile skins fail with
// TLoadFailure naming the joint or the vertex.
#pragma once

#include <vector>

#include "convert/GltfPrimitives.h"
#include "convert/GltfScene.h"

struct TGltfSkinJoints {
  int Skin = -1;
  std::vector<int> Joints;          // the joints' nodes, in the skin's order
  std::vector<TMat4> InverseBind;   // per joint; identity when the skin gives none
};

// Skin index of model read: every joint a node of the scene and named once, as many inverse bind
// matrices as joints, each finite (and, when invertible, not singular).
TGltfSkinJoints ReadSkinJoints(const tinygltf::Model& model, int index, bool invertible, TGltfBudget& budget);

// The joint matrices of skin in the pose whose world matrices are world.
void JointMatrices(const TGltfSkinJoints& skin, const std::vector<TMat4>& world, std::vector<TMat4>& out);

// Checks the primitive's influences against a skin of joints joints: a weight that is not
// finite or negative, a joint past the skin that carries weight, or a vertex whose weights sum
// to zero fails naming the vertex.
void CheckInfluences(const TGltfPrimitive& primitive, std::size_t joints);

// The primitive's vertices (positions, normals as given: morphed already or not) posed by the
// joint matrices: each the weighted sum over its influences, normals through each joint's normal
// matrix and made unit length.
void SkinVertices(const TGltfPrimitive& primitive, const std::vector<TMat4>& joints, std::vector<TDVec3>& positions,
                  std::vector<TDVec3>& normals);
