// The one buffer of the export: its bytes counted and sent to the sink, views appended at
// 4-byte boundaries, and accessors over them.
#include <algorithm>
#include <cstring>
#include <limits>

#include "engine/FileData.h"
#include "export/GltfBuild.h"

namespace {

// The number of components of an accessor type.
std::size_t Components(int type) {
  switch (type) {
    case TINYGLTF_TYPE_VEC2: return 2;
    case TINYGLTF_TYPE_VEC3: return 3;
    case TINYGLTF_TYPE_VEC4: return 4;
    // SCALAR lands here, as does every type not listed above.
    default: return 1;
  }
}

}  // namespace

void TGltfBuild::Put(const void* data, std::size_t bytes, bool picture) {
  // Geometry so far is BufferBytes less PictureBytes, so pictures never use up its budget. The
  // test comes before the counting: a refused append leaves the totals as they were.
  if (picture) {
    PictureBytes += bytes;
  } else if (BufferBytes - PictureBytes + bytes > GeometryBudget) {
    throw EGltfLimit("the export would take more than " + std::to_string(GeometryBudget) +
                     " bytes of geometry and animation, the budget for a model of this size (" +
                     "frames or surfaces that share their vertices are written once each)");
  }
  // Counted with or without a sink, so both passes compute the same offsets; BuildTwice compares
  // their totals.
  BufferBytes += bytes;
  if (Sink && bytes > 0 && !Sink->Write(data, bytes)) throw EInOutError(Sink->Error());
}

void TGltfBuild::Pad() {
  static constexpr std::uint8_t kZeros[4] = {0, 0, 0, 0};
  // A length of 10 gets 2 zeros, a multiple of 4 none. Padding counts as geometry, even after a
  // picture.
  if (BufferBytes % 4 != 0) Put(kZeros, 4 - BufferBytes % 4, false);
}

void TGltfBuild::CountAccessor() {
  // Tested before the accessor is added, so exactly AccessorBudget of them fit.
  if (Doc.accessors.size() >= AccessorBudget)
    throw EGltfLimit("the export would need more than " + std::to_string(AccessorBudget) + " accessors");
}

TViewWriter::TViewWriter(TGltfBuild& build, int target, int stride, bool picture)
    : Build(build), Target(target), Stride(stride), Picture(picture) {
  // Padding must come before Start is taken, or its zeros would belong to this view. Views share
  // the one buffer, so finish each with End before starting the next.
  Build.Pad();
  Start = Build.BufferBytes;
}

std::size_t TViewWriter::Append(const void* data, std::size_t bytes) {
  const std::uint64_t at = Build.BufferBytes - Start;
  Build.Put(data, bytes, Picture);
  return static_cast<std::size_t>(at);
}

void TViewWriter::Pad() { Build.Pad(); }

int TViewWriter::End() {
  tinygltf::BufferView view;
  // Doc holds no buffers itself; index 0 is the one DocumentJson adds to the JSON.
  view.buffer = 0;
  view.byteOffset = static_cast<std::size_t>(Start);
  // Everything put since Start, including zeros from Pad.
  view.byteLength = static_cast<std::size_t>(Build.BufferBytes - Start);
  view.target = Target;
  if (Stride > 0) view.byteStride = static_cast<std::size_t>(Stride);
  Build.Doc.bufferViews.push_back(view);
  return static_cast<int>(Build.Doc.bufferViews.size() - 1);
}

int AddAccessor(TGltfBuild& build, int view, std::size_t byteOffset, int componentType, int type, std::size_t count) {
  build.CountAccessor();
  tinygltf::Accessor accessor;
  accessor.bufferView = view;
  accessor.byteOffset = byteOffset;
  accessor.componentType = componentType;
  accessor.type = type;
  accessor.count = count;
  build.Doc.accessors.push_back(std::move(accessor));
  return static_cast<int>(build.Doc.accessors.size() - 1);
}

int AddFloatAccessor(TGltfBuild& build, int view, std::size_t byteOffset, int type, const float* values,
                     std::size_t count, bool bounds) {
  const int index = AddAccessor(build, view, byteOffset, TINYGLTF_COMPONENT_TYPE_FLOAT, type, count);
  if (bounds) {
    const std::size_t n = Components(type);
    // Starting at the infinities lets the first value replace both bounds. A NaN compares false
    // and changes neither.
    std::vector<double> low(n, std::numeric_limits<double>::infinity());
    std::vector<double> high(n, -std::numeric_limits<double>::infinity());
    for (std::size_t e = 0; e < count; ++e) {
      for (std::size_t k = 0; k < n; ++k) {
        // values is tightly packed whatever the view's stride: for VEC3, y of element 2 is
        // values[7].
        low[k] = std::min<double>(low[k], values[e * n + k]);
        high[k] = std::max<double>(high[k], values[e * n + k]);
      }
    }
    tinygltf::Accessor& accessor = build.Doc.accessors[static_cast<std::size_t>(index)];
    accessor.minValues = std::move(low);
    accessor.maxValues = std::move(high);
  }
  return index;
}
