// Reading the export's files back for the tests: the JSON and binary chunks of a .glb, or a
// .gltf with its .bin, and the values of an accessor. The tests' own small reader, so that a
// fault of the writer cannot hide in a library that reads the way it writes.
#pragma once

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/FileData.h"

struct TGltfRead {
  nlohmann::json Json;
  std::vector<std::uint8_t> Bin;

  // The values of accessor index as floats (of a float accessor) or as integers converted to
  // float (of an index accessor), component by component.
  std::vector<double> Values(int index) const {
    const nlohmann::json& a = Json["accessors"][index];
    const nlohmann::json& view = Json["bufferViews"][a["bufferView"].get<int>()];
    const std::size_t count = a["count"];
    const std::string type = a["type"];
    const std::size_t n = type == "SCALAR" ? 1 : type == "VEC2" ? 2 : type == "VEC3" ? 3 : 4;
    const int component = a["componentType"];
    const std::size_t size = component == 5126 || component == 5125 ? 4 : 2;
    const std::size_t stride = view.value("byteStride", n * size);
    const std::size_t start = view.value("byteOffset", std::size_t{0}) + a.value("byteOffset", std::size_t{0});
    std::vector<double> out;
    for (std::size_t e = 0; e < count; ++e) {
      for (std::size_t k = 0; k < n; ++k) {
        const std::size_t at = start + e * stride + k * size;
        EXPECT_LE(at + size, Bin.size());
        if (at + size > Bin.size()) return out;
        if (component == 5126) {
          float f;
          std::memcpy(&f, &Bin[at], 4);
          out.push_back(f);
        } else if (component == 5125) {
          std::uint32_t u;
          std::memcpy(&u, &Bin[at], 4);
          out.push_back(u);
        } else {
          std::uint16_t u;
          std::memcpy(&u, &Bin[at], 2);
          out.push_back(u);
        }
      }
    }
    return out;
  }

  // The bytes of buffer view index.
  std::vector<std::uint8_t> ViewBytes(int index) const {
    const nlohmann::json& view = Json["bufferViews"][index];
    const std::size_t start = view.value("byteOffset", std::size_t{0});
    return std::vector<std::uint8_t>(Bin.begin() + static_cast<std::ptrdiff_t>(start),
                                     Bin.begin() + static_cast<std::ptrdiff_t>(start + view["byteLength"].get<std::size_t>()));
  }
};

inline std::uint32_t ReadU32(const std::vector<std::uint8_t>& b, std::size_t at) {
  std::uint32_t v;
  std::memcpy(&v, &b[at], 4);
  return v;
}

// Parses a .glb: the 12-byte header, the JSON chunk, the binary chunk. Fails the test on a
// malformed container.
inline TGltfRead ParseGlb(const std::vector<std::uint8_t>& glb) {
  TGltfRead r;
  EXPECT_GE(glb.size(), 20u);
  if (glb.size() < 20) return r;
  EXPECT_EQ(std::string(glb.begin(), glb.begin() + 4), "glTF");
  EXPECT_EQ(ReadU32(glb, 4), 2u);
  EXPECT_EQ(ReadU32(glb, 8), glb.size());
  const std::uint32_t jsonLength = ReadU32(glb, 12);
  EXPECT_EQ(ReadU32(glb, 16), 0x4E4F534Au);  // "JSON"
  EXPECT_EQ(jsonLength % 4, 0u);
  r.Json = nlohmann::json::parse(glb.begin() + 20, glb.begin() + 20 + jsonLength);
  const std::size_t bin = 20 + jsonLength;
  if (bin + 8 <= glb.size()) {
    const std::uint32_t binLength = ReadU32(glb, bin);
    EXPECT_EQ(ReadU32(glb, bin + 4), 0x004E4942u);  // "BIN\0"
    EXPECT_EQ(bin + 8 + binLength, glb.size());
    r.Bin.assign(glb.begin() + static_cast<std::ptrdiff_t>(bin + 8), glb.end());
  }
  return r;
}

// Reads a .gltf and the .bin its first buffer names.
inline TGltfRead ReadGltf(const std::filesystem::path& path) {
  std::vector<std::uint8_t> text;
  ReadFileBytes(path.string(), text);
  TGltfRead r;
  r.Json = nlohmann::json::parse(text.begin(), text.end());
  ReadFileBytes((path.parent_path() / r.Json["buffers"][0]["uri"].get<std::string>()).string(), r.Bin);
  return r;
}

// When VELKOR_GLTF_KEEP names a folder (scripts/check-gltf sets it), copies the files of an
// export there, so that the validator checks every model the tests write too.
inline void KeepForValidator(const std::string& name, const std::vector<std::uint8_t>& glb) {
  const char* keep = std::getenv("VELKOR_GLTF_KEEP");
  if (keep && *keep) SaveBytes((std::filesystem::path(keep) / (name + ".glb")).string(), glb);
}

inline void KeepFolderForValidator(const std::string& name, const std::filesystem::path& folder) {
  const char* keep = std::getenv("VELKOR_GLTF_KEEP");
  if (!keep || !*keep) return;
  const std::filesystem::path to = std::filesystem::path(keep) / name;
  std::filesystem::create_directories(to);
  std::filesystem::copy(folder, to, std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
}
