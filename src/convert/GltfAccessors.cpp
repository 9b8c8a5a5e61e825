/*
 * Turns accessors of a parsed glTF model into floats, sparse entries or vertex indices.
 * ReadAccessor does the general case: it bounds the element count, charges the budget, fills its
 * result with zeros, copies the buffer view over them and lays the sparse part on top. ReadIndices
 * builds on it and converts back to integers, while ReadSparseScalars avoids it when an accessor
 * has only a sparse part. Each pointer into a buffer comes from ViewBytes, and CheckElements must
 * accept the range before Component reads through it. Errors leave through FailLoad, and the code
 * after each such call relies on it not returning.
 */
#include "convert/GltfAccessors.h"

#include <algorithm>
#include <cstring>

#include "formats/ReadBudget.h"

namespace {

// An accessor (or a sparse part) may name at most this many elements, whatever its buffer holds:
// more than any model has, few enough that counts times strides stay far inside 64 bits.
constexpr std::uint64_t kMaxElements = std::uint64_t{1} << 31;

// Types not listed, such as MAT2 and MAT3, give 0, which ReadAccessor turns into a failure.
int ComponentsOf(int type) {
  switch (type) {
    case TINYGLTF_TYPE_SCALAR: return 1;
    case TINYGLTF_TYPE_VEC2: return 2;
    case TINYGLTF_TYPE_VEC3: return 3;
    case TINYGLTF_TYPE_VEC4: return 4;
    case TINYGLTF_TYPE_MAT4: return 16;
    default: return 0;
  }
}

// A result of 0 marks a component type that cannot be read; callers must refuse it before using it
// as a size or calling Component.
std::uint64_t ComponentBytes(int componentType) {
  switch (componentType) {
    case TINYGLTF_COMPONENT_TYPE_BYTE:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return 1;
    case TINYGLTF_COMPONENT_TYPE_SHORT:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: return 2;
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
    case TINYGLTF_COMPONENT_TYPE_FLOAT: return 4;
    default: return 0;
  }
}

// One component at p, of componentType, normalised or not.
float Component(const std::uint8_t* p, int componentType, bool normalized) {
  // The caller must already have checked that p has enough bytes. Wider values are copied with
  // memcpy because an offset in the file need not be aligned for the type.
  switch (componentType) {
    case TINYGLTF_COMPONENT_TYPE_BYTE: {
      const auto v = static_cast<std::int8_t>(p[0]);
      // A signed byte has one more negative step than positive: -128 / 127 is about -1.008, so it
      // is raised to -1. The 16-bit case does the same for -32768.
      return normalized ? std::max(static_cast<float>(v) / 127.0f, -1.0f) : static_cast<float>(v);
    }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return normalized ? static_cast<float>(p[0]) / 255.0f : static_cast<float>(p[0]);
    case TINYGLTF_COMPONENT_TYPE_SHORT: {
      std::int16_t v;
      std::memcpy(&v, p, 2);
      return normalized ? std::max(static_cast<float>(v) / 32767.0f, -1.0f) : static_cast<float>(v);
    }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
      std::uint16_t v;
      std::memcpy(&v, p, 2);
      return normalized ? static_cast<float>(v) / 65535.0f : static_cast<float>(v);
    }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
      std::uint32_t v;
      std::memcpy(&v, p, 4);
      // The normalised flag has no effect on 32-bit integers. A float holds whole numbers exactly
      // up to 2^24.
      return static_cast<float>(v);
    }
    // Only FLOAT arrives here, as callers have refused unknown types. The value is passed on as
    // stored, so a NaN or infinity in the file reaches the result.
    default: {
      float v;
      std::memcpy(&v, p, 4);
      return v;
    }
  }
}

// The bytes of buffer view index, checked to lie inside its buffer; its stride (0: packed).
struct TViewBytes {
  // Borrowed from the model's buffer, so it is valid only while the model lives and that buffer is
  // not resized.
  const std::uint8_t* Data = nullptr;
  std::uint64_t Size = 0;
  std::uint64_t Stride = 0;
};

TViewBytes ViewBytes(const tinygltf::Model& model, int index, const std::string& what) {
  // The sign is tested first, since a negative index cast to an unsigned type would become a huge
  // one.
  if (index < 0 || static_cast<std::size_t>(index) >= model.bufferViews.size())
    FailLoad(what + ": buffer view " + std::to_string(index) + " does not exist");
  const tinygltf::BufferView& view = model.bufferViews[static_cast<std::size_t>(index)];
  if (view.buffer < 0 || static_cast<std::size_t>(view.buffer) >= model.buffers.size())
    FailLoad(what + ": buffer view " + std::to_string(index) + " names buffer " + std::to_string(view.buffer) + ", which does not exist");
  const std::vector<unsigned char>& data = model.buffers[static_cast<std::size_t>(view.buffer)].data;
  const std::uint64_t offset = view.byteOffset, length = view.byteLength, size = data.size();
  // Compares by subtraction because offset + length could wrap around. In a buffer of 100 bytes, a
  // view of 50 at 60 fails as 50 is more than the 40 left; an empty view at 100 passes.
  if (offset > size || length > size - offset)
    FailLoad(what + ": buffer view " + std::to_string(index) + " (" + std::to_string(length) + " bytes at " + std::to_string(offset) +
             ") lies outside its buffer of " + std::to_string(size) + " bytes");
  return TViewBytes{data.data() + offset, length, view.byteStride};
}

// Checks that count elements of elemBytes, stride apart, from offset lie inside a view of size
// bytes; no product can overflow since count and stride are bounded first.
void CheckElements(std::uint64_t offset, std::uint64_t count, std::uint64_t stride, std::uint64_t elemBytes, std::uint64_t size,
                   const std::string& what) {
  // No elements means no bytes are read, and count - 1 below would wrap around.
  if (count == 0) return;
  // The distance from the first element to the last, which needs only its own bytes and no padding
  // after it. Three elements of 12 bytes, 16 apart, from byte 4 have last = 32 and end at byte 48,
  // so a view of 48 bytes is enough.
  const std::uint64_t last = (count - 1) * stride;
  // The order of the tests keeps each subtraction from going below zero: the second relies on the
  // first, the third on both.
  if (offset > size || elemBytes > size - offset || last > size - offset - elemBytes)
    FailLoad(what + ": " + std::to_string(count) + " elements of " + std::to_string(elemBytes) + " bytes, " + std::to_string(stride) +
             " apart, from byte " + std::to_string(offset) + " lie outside their view of " + std::to_string(size) + " bytes");
}

// Calls substitute(element, bytes) for every element of a's sparse part, its indices and values
// checked: indices increasing and below a's count, both parts inside their views.
template <class TSubstitute>
void ForEachSubstitution(const tinygltf::Model& model, const tinygltf::Accessor& a, const std::string& name, std::uint64_t elemBytes,
                         TSubstitute&& substitute) {
    const std::int64_t k = a.sparse.count;
    // More substitutions than elements could never have increasing indices, so such a count is
    // refused before any view is looked at.
    if (k < 1 || static_cast<std::uint64_t>(k) > a.count) FailLoad(name + ": its sparse count " + std::to_string(k) + " does not fit its " + std::to_string(a.count) + " elements");
    const int indexType = a.sparse.indices.componentType;
    const std::uint64_t indexBytes = ComponentBytes(indexType);
    // Signed and float indices are refused here, so the index read below cannot be negative or a
    // fraction.
    if (indexType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE && indexType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT &&
        indexType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT)
      FailLoad(name + ": its sparse indices are not unsigned integers");
    // Must precede the casts below, where a negative offset would become a huge unsigned number.
    if (a.sparse.indices.byteOffset < 0 || a.sparse.values.byteOffset < 0) FailLoad(name + ": a sparse offset is negative");
    const TViewBytes indices = ViewBytes(model, a.sparse.indices.bufferView, name + "'s sparse indices");
    const TViewBytes values = ViewBytes(model, a.sparse.values.bufferView, name + "'s sparse values");
    // Both sparse parts are read tightly packed, so the element size serves as the stride and the
    // view's own stride is not used.
    CheckElements(static_cast<std::uint64_t>(a.sparse.indices.byteOffset), static_cast<std::uint64_t>(k), indexBytes, indexBytes,
                  indices.Size, name + "'s sparse indices");
    CheckElements(static_cast<std::uint64_t>(a.sparse.values.byteOffset), static_cast<std::uint64_t>(k), elemBytes, elemBytes,
                  values.Size, name + "'s sparse values");
    // Starts below 0 so that the first substitution may be for element 0.
    std::int64_t previous = -1;
    for (std::int64_t e = 0; e < k; ++e) {
      const std::uint8_t* p = indices.Data + a.sparse.indices.byteOffset + static_cast<std::uint64_t>(e) * indexBytes;
      const auto at = static_cast<std::int64_t>(Component(p, indexType, false));
      // Strictly increasing indices mean no element is replaced twice: 2, 5, 5 fails at the second
      // 5. ReadSparseScalars also gets the order of its entries from this.
      if (at <= previous || static_cast<std::uint64_t>(at) >= a.count)
        FailLoad(name + ": sparse index " + std::to_string(at) + " does not increase or lies past its " + std::to_string(a.count) + " elements");
      previous = at;
      // The callback gets a pointer to elemBytes checked bytes and decodes them itself. Indices
      // are tested as they come, so earlier substitutions have already been made when a later
      // index fails.
      substitute(static_cast<std::size_t>(at), values.Data + a.sparse.values.byteOffset + static_cast<std::uint64_t>(e) * elemBytes);
    }
}

}  // namespace

TAccessorValues ReadAccessor(const tinygltf::Model& model, int index, std::initializer_list<int> types, const std::string& what,
                             TGltfBudget& budget) {
  // The accessor's number is added to each message, as in "POSITION of mesh 'box' (accessor 3)".
  const std::string name = what + " (accessor " + std::to_string(index) + ")";
  if (index < 0 || static_cast<std::size_t>(index) >= model.accessors.size()) FailLoad(name + " does not exist");
  const tinygltf::Accessor& a = model.accessors[static_cast<std::size_t>(index)];
  if (std::find(types.begin(), types.end(), a.type) == types.end()) FailLoad(name + " is not of the type it needs");
  const int components = ComponentsOf(a.type);
  const std::uint64_t componentBytes = ComponentBytes(a.componentType);
  if (components == 0 || componentBytes == 0) FailLoad(name + " has an unknown component type " + std::to_string(a.componentType));
  // With the stride held to 252 below, this cap keeps the span of an accessor under 2^39 bytes, so
  // the products here and in CheckElements cannot overflow.
  if (a.count > kMaxElements) FailLoad(name + " names " + std::to_string(a.count) + " elements, more than any model holds");
  const std::uint64_t elemBytes = componentBytes * static_cast<std::uint64_t>(components);
  // Charged before the allocation, since an accessor without a view can name a vast count in a
  // tiny file. The charge is for the floats produced, not the bytes stored: 1000 VEC4 of bytes
  // take 4000 stored bytes but are charged 16000.
  budget.Charge(std::uint64_t{a.count} * static_cast<std::uint64_t>(components), sizeof(float), name);

  TAccessorValues out;
  out.Count = a.count;
  out.Components = components;
  // The zeros are part of the result: they are what an accessor without a view holds wherever its
  // sparse part has no entry.
  out.Values.assign(a.count * static_cast<std::size_t>(components), 0.0f);
  // Shared by the view and the sparse part, so both decode alike. The stride separates elements
  // only; the components within one lie side by side.
  auto readElement = [&](const std::uint8_t* p, std::size_t element) {
    float* to = &out.Values[element * static_cast<std::size_t>(components)];
    for (int c = 0; c < components; ++c) to[c] = Component(p + static_cast<std::uint64_t>(c) * componentBytes, a.componentType, a.normalized);
  };
  if (a.bufferView >= 0) {
    const TViewBytes view = ViewBytes(model, a.bufferView, name);
    const std::uint64_t stride = view.Stride != 0 ? view.Stride : elemBytes;
    // 252 is the largest stride glTF allows. A VEC3 of floats needs 12 bytes, so a stride of 16 is
    // accepted and 8, which would make elements overlap, is refused.
    if (stride < elemBytes || stride > 252)
      FailLoad(name + ": the stride of " + std::to_string(stride) + " bytes does not fit elements of " + std::to_string(elemBytes));
    CheckElements(a.byteOffset, a.count, stride, elemBytes, view.Size, name);
    for (std::size_t e = 0; e < a.count; ++e) readElement(view.Data + a.byteOffset + e * stride, e);
  }
  // Has to follow the view's values, because the substitutions replace them.
  if (a.sparse.isSparse)
    ForEachSubstitution(model, a, name, elemBytes, [&](std::size_t at, const std::uint8_t* p) { readElement(p, at); });
  return out;
}

TSparseScalars ReadSparseScalars(const tinygltf::Model& model, int index, const std::string& what, TGltfBudget& budget) {
  const std::string name = what + " (accessor " + std::to_string(index) + ")";
  TSparseScalars out;
  // An index out of range is not reported here; it falls through to ReadAccessor, which fails with
  // the proper message.
  if (index >= 0 && static_cast<std::size_t>(index) < model.accessors.size()) {
    const tinygltf::Accessor& a = model.accessors[static_cast<std::size_t>(index)];
    const std::uint64_t componentBytes = ComponentBytes(a.componentType);
    // Only without a view are the elements missing from the sparse part known to be zero. With a
    // view they may hold anything, so the accessor must be read whole.
    if (a.bufferView < 0 && a.sparse.isSparse && a.type == TINYGLTF_TYPE_SCALAR && componentBytes != 0) {
      out.Count = a.count;
      // Charges for the substitutions and not the full count: 100000 weights with 3 substitutions
      // cost 3 entries. A negative count is charged as 0 here and then refused by
      // ForEachSubstitution.
      budget.Charge(static_cast<std::uint64_t>(std::max(a.sparse.count, 0)), sizeof(out.Entries[0]), name);
      ForEachSubstitution(model, a, name, componentBytes, [&](std::size_t at, const std::uint8_t* p) {
        const float v = Component(p, a.componentType, a.normalized);
        // A sparse part may spell out zeros; dropping them gives the same entries as the whole
        // read below would.
        if (v != 0.0f) out.Entries.emplace_back(at, v);
      });
      return out;
    }
  }
  const TAccessorValues all = ReadAccessor(model, index, {TINYGLTF_TYPE_SCALAR}, what, budget);
  out.Count = all.Count;
  // Walking upwards keeps the entries in increasing index, matching the sparse path.
  for (std::size_t i = 0; i < all.Count; ++i)
    if (all.Values[i] != 0.0f) out.Entries.emplace_back(i, all.Values[i]);
  return out;
}

std::vector<std::uint32_t> ReadIndices(const tinygltf::Model& model, int index, std::size_t vertices, const std::string& what,
                                       TGltfBudget& budget) {
  const std::string name = what + "'s indices";
  if (index >= 0 && static_cast<std::size_t>(index) < model.accessors.size()) {
    const int type = model.accessors[static_cast<std::size_t>(index)].componentType;
    // Tested before the conversion to float, after which a stored 1.5 could not be told from a
    // valid index type and would be cut to 1.
    if (type != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE && type != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT &&
        type != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT)
      FailLoad(name + " are not unsigned integers");
  }
  const TAccessorValues values = ReadAccessor(model, index, {TINYGLTF_TYPE_SCALAR}, name, budget);
  std::vector<std::uint32_t> out(values.Count);
  // With 4 vertices, 3 is accepted and 4 refused; with none, any index fails. An accessor without
  // elements gives an empty list.
  for (std::size_t i = 0; i < values.Count; ++i) {
    const float v = values.Values[i];
    // Floats hold every index below 2^24 exactly; larger ones are past any vertex count here.
    if (!(v >= 0.0f) || v >= static_cast<float>(vertices))
      FailLoad(name + ": index " + std::to_string(static_cast<double>(v)) + " at " + std::to_string(i) + " lies past the " +
               std::to_string(vertices) + " vertices");
    out[i] = static_cast<std::uint32_t>(v);
  }
  return out;
}
