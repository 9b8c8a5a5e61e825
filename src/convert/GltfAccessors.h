// The values of a glTF accessor, every offset, stride, count and sparse part checked against its
// buffer view and buffer before a byte is read (the glTF library's own checks are not relied on).
// GL-free; safe on untrusted documents: a bad accessor throws TLoadFailure naming it.
#pragma once

#include <tiny_gltf.h>

#include <cstdint>
#include <string>
#include <vector>

#include "convert/GltfDocument.h"

// An accessor's elements as floats, Components a element: float components as stored, integer
// ones normalised when the accessor says so (signed to -1..1, unsigned to 0..1) and as plain
// numbers otherwise (joints, indices).
struct TAccessorValues {
  std::size_t Count = 0;
  int Components = 0;
  std::vector<float> Values;  // Count * Components
  float At(std::size_t element, int component) const { return Values[element * static_cast<std::size_t>(Components) + static_cast<std::size_t>(component)]; }
};

// The values of accessor index of model, whose type must be one of types (TINYGLTF_TYPE_*:
// SCALAR, VEC2, VEC3, VEC4, MAT4), what naming it in messages ("POSITION of mesh 'box'").
// Charges their memory to budget before reading. An accessor without a view holds zeros, then its
// sparse substitutions. Throws TLoadFailure when the index, the type, the component type, a view,
// a stride or a sparse index does not fit.
TAccessorValues ReadAccessor(const tinygltf::Model& model, int index, std::initializer_list<int> types, const std::string& what,
                             TGltfBudget& budget);

// A scalar accessor of mostly zeros (morph weights over many frames) as its non-zero elements,
// in increasing index: an accessor without a view, read from its sparse part alone (its zeros
// never stored, however many it names), and any other read whole, its zeros then left out.
struct TSparseScalars {
  std::size_t Count = 0;
  std::vector<std::pair<std::size_t, float>> Entries;
};
TSparseScalars ReadSparseScalars(const tinygltf::Model& model, int index, const std::string& what, TGltfBudget& budget);

// The triangle list's indices of accessor index (a scalar of unsigned bytes, shorts or ints),
// each checked below vertices.
std::vector<std::uint32_t> ReadIndices(const tinygltf::Model& model, int index, std::size_t vertices, const std::string& what,
                                       TGltfBudget& budget);
