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
  // float (of an index accessor), component by component; a sparse accessor's with its
  // substitutions (over zeros when it has no view).
  std::vector<double> Values(int index) const {
    const nlohmann::json& a = Json["accessors"][index];
    const std::size_t count = a["count"];
    const std::string type = a["type"];
    const std::size_t n = type == "SCALAR" ? 1 : type == "VEC2" ? 2 : type == "VEC3" ? 3 : type == "MAT4" ? 16 : 4;
    std::vector<double> out;
    if (a.contains("bufferView")) {
      out = Read(a["bufferView"].get<int>(), a.value("byteOffset", std::size_t{0}), a["componentType"], count, n);
    } else {
      out.assign(count * n, 0.0);
    }
    if (a.contains("sparse")) {
      const nlohmann::json& sparse = a["sparse"];
      const std::size_t k = sparse["count"];
      const nlohmann::json& i = sparse["indices"];
      const nlohmann::json& v = sparse["values"];
      const std::vector<double> at = Read(i["bufferView"].get<int>(), i.value("byteOffset", std::size_t{0}), i["componentType"], k, 1);
      const std::vector<double> values = Read(v["bufferView"].get<int>(), v.value("byteOffset", std::size_t{0}), a["componentType"], k, n);
      for (std::size_t e = 0; e < at.size() && e * n < values.size(); ++e) {
        const auto target = static_cast<std::size_t>(at[e]);
        EXPECT_LT(target, count);
        if (e > 0) {
          EXPECT_GT(at[e], at[e - 1]) << "sparse indices must increase";
        }
        if (target >= count) break;
        for (std::size_t c = 0; c < n; ++c) out[target * n + c] = values[e * n + c];
      }
    }
    return out;
  }

  // count elements of n components of componentType at byteOffset of view index.
  std::vector<double> Read(int index, std::size_t byteOffset, int component, std::size_t count, std::size_t n) const {
    const nlohmann::json& view = Json["bufferViews"][index];
    const std::size_t size = component == 5126 || component == 5125 ? 4 : 2;
    const std::size_t stride = view.value("byteStride", n * size);
    const std::size_t start = view.value("byteOffset", std::size_t{0}) + byteOffset;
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

// A relative URI's file name: %XX decoded.
inline std::string DecodeUri(const std::string& uri) {
  std::string out;
  for (std::size_t i = 0; i < uri.size(); ++i) {
    if (uri[i] == '%' && i + 2 < uri.size()) {
      out += static_cast<char>(std::stoi(uri.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += uri[i];
    }
  }
  return out;
}

// Reads a .gltf and the .bin its first buffer names (none without a buffer).
inline TGltfRead ReadGltf(const std::filesystem::path& path) {
  std::vector<std::uint8_t> text;
  ReadFileBytes(path.string(), text);
  TGltfRead r;
  r.Json = nlohmann::json::parse(text.begin(), text.end());
  if (r.Json.contains("buffers"))
    ReadFileBytes((path.parent_path() / DecodeUri(r.Json["buffers"][0]["uri"].get<std::string>())).string(), r.Bin);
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
