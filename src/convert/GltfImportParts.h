// What the model and the skin import share: the meshes the scene draws, the animations asked
// for, surface names made unique, and the entry points' failure handling. Used by
// GltfImportModel.cpp and GltfImportSkin.cpp only.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "convert/GltfImport.h"
#include "convert/GltfPrimitives.h"
#include "convert/GltfScene.h"

// A node of the scene that draws a mesh, with its primitives read.
struct TMeshUse {
  int Node = -1;
  int Mesh = -1;
  std::string Name;  // the surface name of its first primitive (mesh, else node, name)
  const std::vector<TGltfPrimitive>* Primitives = nullptr;
};

// Every node of the scene that draws a mesh, in the scene's order; each mesh's primitives read
// once into store (withSkin: with their joints and weights, for nodes with a skin).
std::vector<TMeshUse> MeshUses(const TGltfScene& scene, TGltfBudget& budget, std::map<int, std::vector<TGltfPrimitive>>& store);

// The animations of model to read: every one, or those named (failing on a name the file lacks).
std::vector<int> ChosenAnimations(const tinygltf::Model& model, const std::vector<std::string>& names);

// Whether a node's name makes it a tag ("tag_", any letter case).
bool IsTagName(const std::string& name);

// name, or name_2, name_3, … when taken; the result is taken.
std::string UniqueName(const std::string& name, std::set<std::string>& taken);

// A primitive's surface name, made unique among names: the use's name for its first
// primitive, NAME_K for primitive K. Its shader comes from material (under modelFolder, as
// ShaderOfMaterial chooses) and the choice is said in notes.
struct TSurfaceNaming {
  std::string Name;
  std::string Shader;
  TShaderSource ShaderSource = TShaderSource::None;
};
TSurfaceNaming NameSurface(const tinygltf::Model& model, const TMeshUse& use, std::size_t primitive, int material,
                           const std::string& modelFolder, std::set<std::string>& names, std::vector<std::string>& notes);

// The stem of the input's file name: the model's name.
std::string ModelNameOf(const TGltfInput& input);

// Runs body, turning a TLoadFailure (or a failed allocation) into false with *error set.
bool RunImport(const std::function<void()>& body, std::string* error);
