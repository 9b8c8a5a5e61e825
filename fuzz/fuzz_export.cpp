// Fuzz target of the glTF export: model bytes (MDC, MD3, or any format their ident names: an MDS
// is written as a skin and baked) loaded, then the whole model written as a .glb in memory and
// read back: the container's lengths, the JSON, and every view and accessor inside the buffer. An export may refuse (its budget, a model without frames) but
// must then say why.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "assembly/ModelFile.h"
#include "export/GltfExport.h"
#include "FuzzSupport.h"

namespace {

std::uint32_t U32(const std::vector<std::uint8_t>& b, std::size_t at) {
  std::uint32_t v;
  std::memcpy(&v, &b[at], 4);
  return v;
}

std::uint64_t ComponentBytes(int type) { return type == 5126 || type == 5125 ? 4 : type == 5123 ? 2 : 1; }

std::uint64_t Components(const std::string& type) {
  return type == "SCALAR" ? 1 : type == "VEC2" ? 2 : type == "VEC3" ? 3 : type == "VEC4" ? 4 : type == "MAT4" ? 16 : 0;
}

// The .glb's structure: header, chunks, and everything the JSON points at within its buffer.
void CheckGlb(const std::vector<std::uint8_t>& glb) {
  FuzzCheck(glb.size() >= 20 && glb.size() % 4 == 0, "a .glb is at least its header and a JSON chunk, in 4-byte steps");
  FuzzCheck(U32(glb, 0) == 0x46546C67 && U32(glb, 4) == 2 && U32(glb, 8) == glb.size(), "the .glb header");
  const std::uint64_t jsonLength = U32(glb, 12);
  FuzzCheck(U32(glb, 16) == 0x4E4F534A && jsonLength % 4 == 0 && 20 + jsonLength <= glb.size(), "the JSON chunk");
  const nlohmann::json doc = nlohmann::json::parse(glb.begin() + 20, glb.begin() + 20 + static_cast<std::ptrdiff_t>(jsonLength),
                                                   nullptr, false);
  FuzzCheck(!doc.is_discarded(), "the JSON chunk parses");
  std::uint64_t bin = 0;
  const std::size_t binAt = 20 + static_cast<std::size_t>(jsonLength);
  if (binAt < glb.size()) {
    FuzzCheck(binAt + 8 <= glb.size() && U32(glb, binAt + 4) == 0x004E4942, "the binary chunk");
    bin = U32(glb, binAt);
    FuzzCheck(binAt + 8 + bin == glb.size(), "the binary chunk's length");
    FuzzCheck(doc.contains("buffers") && doc["buffers"][0]["byteLength"] == bin, "the buffer is the binary chunk");
  } else {
    FuzzCheck(!doc.contains("buffers") && !doc.contains("bufferViews"), "no binary chunk, no buffer");
  }
  const nlohmann::json views = doc.value("bufferViews", nlohmann::json::array());
  for (const auto& view : views) {
    const std::uint64_t offset = view.value("byteOffset", std::uint64_t{0}), length = view["byteLength"];
    FuzzCheck(offset % 4 == 0 && offset + length <= bin, "a view within the buffer");
  }
  for (const auto& a : doc.value("accessors", nlohmann::json::array())) {
    const std::uint64_t count = a["count"];
    const std::uint64_t element = ComponentBytes(a["componentType"]) * Components(a["type"]);
    FuzzCheck(element > 0 && count > 0, "an accessor of a known type and some elements");
    if (a.contains("bufferView")) {
      const auto& view = views[a["bufferView"].get<std::size_t>()];
      const std::uint64_t stride = view.value("byteStride", element);
      const std::uint64_t end = a.value("byteOffset", std::uint64_t{0}) + (count - 1) * stride + element;
      FuzzCheck(end <= view["byteLength"].get<std::uint64_t>(), "an accessor within its view");
    }
    if (a.contains("sparse")) {
      const auto& sparse = a["sparse"];
      const std::uint64_t k = sparse["count"];
      const auto& indexView = views[sparse["indices"]["bufferView"].get<std::size_t>()];
      FuzzCheck(k <= count && k * 4 <= indexView["byteLength"].get<std::uint64_t>(), "sparse indices within their view");
      const std::size_t at = binAt + 8 + indexView.value("byteOffset", std::size_t{0});
      for (std::uint64_t e = 0; e < k; ++e) {
        const std::uint32_t index = U32(glb, at + 4 * e);
        FuzzCheck(index < count && (e == 0 || index > U32(glb, at + 4 * (e - 1))), "sparse indices rise within the count");
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SilenceMessages();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TMDCFile model;
  const bool md3 = size >= 4 && std::memcmp(data, "IDP3", 4) == 0;
  try {
    if (!LoadModelFile(model, std::vector<std::uint8_t>(data, data + size), md3 ? "fuzz.md3" : "fuzz.mdc")) return 0;
  } catch (const std::exception&) {
    return 0;
  }
  // A skeletal model both ways: as a skin, and baked into morph targets.
  for (const bool baked : {false, true}) {
    if (baked && !IsSkeletalFormat(model.Format)) break;
    std::vector<std::uint8_t> glb;
    std::string error;
    TGltfExportReport report;
    TGltfExportRequest request = WholeModelRequest(model, "fuzz");
    request.Baked = baked;
    if (ExportGlb(model, request, glb, &error, &report)) {
      FuzzCheck(report.BytesWritten == glb.size(), "the report counts the bytes written");
      CheckGlb(glb);
    } else {
      FuzzCheck(!error.empty() && glb.empty(), "a refused export says why and gives no bytes");
    }
  }
  return 0;
}
