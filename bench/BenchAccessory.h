// The accessory of the assembly benchmarks (bench_draw, bench_viewer): a small model as a
// character wears one, hung five times on the demo head or six times on the benchmark body.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "assembly/HangModel.h"
#include "assembly/ModelLoad.h"
#include "engine/FileData.h"
#include "formats/MD3Writer.h"
#include "model/ModelAttachments.h"
#include "shaders/Torvik_Shader_System.h"

// An accessory as a character wears one: a 16 x 16 grid of 256 vertices (450 triangles) over
// 6 x 6 units, bulged, with a picture of the demo folder and a "tag_mouth" for what hangs on it,
// written once per run by our MD3 writer.
inline const std::string& AccessoryPath() {
  static const std::string path = [] {
    TMD3WriterSurface s;
    s.Name = "accessory";
    s.Shaders = {"models/velkor/sentinel/collar.tga"};
    const int n = 16;
    s.NumVerts = n * n;
    std::vector<TMD3WriterVertex> frame;
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        const float u = x / 15.0f - 0.5f, v = y / 15.0f - 0.5f;
        frame.push_back(WriterVertex(static_cast<std::int16_t>(u * 6 * 64), static_cast<std::int16_t>(v * 6 * 64),
                                     static_cast<std::int16_t>((1.0f - u * u - v * v) * 2 * 64), TVec3{u, v, 1.0f}));
        s.TexCoords.push_back({x / 15.0f, y / 15.0f});
      }
    s.Frames = {frame};
    for (int y = 0; y + 1 < n; ++y)
      for (int x = 0; x + 1 < n; ++x) {
        const int i = y * n + x;
        s.Triangles.push_back({i, i + 1, i + n});
        s.Triangles.push_back({i + 1, i + n + 1, i + n});
      }
    TMD3WriterModel m;
    m.Frames = {TMD3WriterFrame{}};
    m.Tags = {{TMD3WriterTag{"tag_mouth", {0, 0, 2}}}};
    m.Surfaces = {s};
    const std::string file =
        (std::filesystem::temp_directory_path() / ("velkor-bench-accessory-" + std::to_string(::getpid()) + ".md3")).string();
    SaveBytes(file, WriteMD3(m));
    std::atexit([] { std::filesystem::remove(AccessoryPath()); });
    return file;
  }();
  return path;
}

// Where the five accessories hang on the demo head: one on each of its three tags, two more
// down the first one's tag_mouth.
inline const std::vector<std::pair<TAttachmentPath, std::string>>& AccessoryPlaces() {
  static const std::vector<std::pair<TAttachmentPath, std::string>> places = {
      {{}, "tag_head"}, {{}, "tag_eyes"}, {{}, "tag_mouth"}, {{0}, "tag_mouth"}, {{0, 0}, "tag_mouth"}};
  return places;
}

// Where the six parts of the assembled benchmark body hang: one on each of its four tags, two
// more down the first one's tag_mouth.
inline const std::vector<std::pair<TAttachmentPath, std::string>>& BodyPartPlaces() {
  static const std::vector<std::pair<TAttachmentPath, std::string>> places = {
      {{}, "tag_0"}, {{}, "tag_1"}, {{}, "tag_2"}, {{}, "tag_3"}, {{0}, "tag_mouth"}, {{0, 0}, "tag_mouth"}};
  return places;
}

// Hangs the accessory at every one of places (a parent's path and its tag, in order; the
// demo head's AccessoryPlaces unless given) on model (loaded) through AttachModel, as the
// viewer's Attachments tab does. Returns "" when all hung, else the first failure.
inline std::string AttachAccessories(TMDCFile& model, TShaderManager& shaders,
                                     const std::vector<std::pair<TAttachmentPath, std::string>>& places =
                                         AccessoryPlaces()) {
  for (const auto& [parent, tag] : places) {
    TAttachRequest request;
    request.Parent = parent;
    request.Tag = tag;
    request.File = AccessoryPath();
    const TAttachResult hung = AttachModel(model, shaders, request);
    if (!hung.Attached) return hung.Failure.empty() ? "an accessory did not attach" : hung.Failure;
  }
  return "";
}
