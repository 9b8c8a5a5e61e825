// Fixtures of the export tests: a game folder of our own in a temporary folder, and a small
// animated model written with our MDC writer.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "../common/TempDir.h"
#include "engine/Torvik_Types_Engine.h"
#include "files/GameFileIndex.h"
#include "formats/MDCWriter.h"
#include "model/UnitMDC.h"
#include "shaders/shaderValues.h"
#include "shaders/Torvik_Shader_System.h"

// A temporary game folder "RTCW" set as the engine's game folder while the object lives.
class TGameFolder {
 public:
  TGameFolder() {
    SetEnginePaths(Dir.Path.string());
    BuildShaderValueTable();
  }
  // Writes bytes at a game path of the folder (folders made as needed); returns the native path.
  std::string Write(const std::string& gamePath, const std::vector<std::uint8_t>& bytes) const {
    const std::filesystem::path p = Dir.Path / kGameFolderName / gamePath;
    std::filesystem::create_directories(p.parent_path());
    SaveBytes(p.string(), bytes);
    return p.string();
  }
  std::string WriteText(const std::string& gamePath, const std::string& text) const {
    return Write(gamePath, std::vector<std::uint8_t>(text.begin(), text.end()));
  }
  std::filesystem::path Path() const { return Dir.Path; }
  std::string Base() const { return Dir.Path.string() + "\\" + kGameFolderName + "\\"; }
  // A shader manager over the game folder as it is now, the program's own folder left out; the
  // folder's index, built here, lives as long as the object.
  TShaderManager Manager() const {
    Indexes.push_back(std::make_unique<TGameFileIndex>((Dir.Path / kGameFolderName).string()));
    return TShaderManager(Base(), *Indexes.back(), /*scanProgramFolder=*/false);
  }

 private:
  TTempDir Dir;
  mutable std::vector<std::unique_ptr<TGameFileIndex>> Indexes;
};

// Four frames, two surfaces and one tag. "body" is a fan of five vertices whose frames 1 and 3
// add compressed offsets to the base blocks of frames 0 and 2; "head" is one triangle that
// stands still, plus a triangle that names one vertex twice. Texture coordinates reach outside
// 0 to 1. The tag turns and moves from frame to frame.
inline TMDCWriterModel AnimatedModel() {
  TMDCWriterModel m;
  m.Name = "animated";
  for (int f = 0; f < 4; ++f) m.FrameOrigins.push_back({static_cast<float>(f), 0.0f, 0.5f * static_cast<float>(f)});

  TMDCWriterSurface body;
  body.Name = "body";
  body.Shaders = {"models/test/body.tga"};
  body.NumVerts = 5;
  body.Triangles = {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}};
  body.TexCoords = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {-0.5f, 2.25f}, {0.25f, 0.75f}};
  for (int b = 0; b < 2; ++b) {
    std::vector<TMDCWriterBaseVertex> block;
    for (int v = 0; v < 5; ++v)
      block.push_back({static_cast<std::int16_t>(64 * v + 10 * b), static_cast<std::int16_t>(-32 * v),
                       static_cast<std::int16_t>(100 * b - 7 * v), static_cast<std::uint8_t>(17 * v + 40 * b)});
    body.BaseBlocks.push_back(block);
    std::vector<TMDCWriterCompVertex> comp;
    for (int v = 0; v < 5; ++v)
      comp.push_back({static_cast<std::uint8_t>(127 + 9 * v), static_cast<std::uint8_t>(120 - b),
                      static_cast<std::uint8_t>(130 + v), static_cast<std::uint8_t>(190 - 11 * v)});
    body.CompBlocks.push_back(comp);
  }
  body.BaseFrameIndex = {0, 0, 1, 1};
  body.CompFrameIndex = {0xFFFF, 0, 0xFFFF, 1};

  TMDCWriterSurface head;
  head.Name = "head";
  head.Shaders = {"models/test/head"};
  head.NumVerts = 3;
  head.Triangles = {{0, 1, 2}, {1, 1, 2}};
  head.TexCoords = {{0.0f, 0.0f}, {0.5f, 0.0f}, {0.0f, 0.5f}};
  head.BaseBlocks = {{{0, 0, 640, 5}, {64, 0, 640, 9}, {0, 64, 640, 11}}};
  head.BaseFrameIndex = {0, 0, 0, 0};
  head.CompFrameIndex = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};

  m.Surfaces = {body, head};
  m.TagNames = {"tag_head"};
  for (std::int16_t f = 0; f < 4; ++f)
    m.TagFrames.push_back({{{static_cast<std::int16_t>(64 * f), 128, static_cast<std::int16_t>(-64 * f),
                             static_cast<std::int16_t>(1000 * f), static_cast<std::int16_t>(8192 * f),
                             static_cast<std::int16_t>(-500 * f)}}});
  return m;
}

// A surface of one triangle that stands still through frames frames, naming shader (none
// when shader is empty).
inline TMDCWriterSurface StillTriangle(const std::string& name, const std::string& shader, std::uint32_t frames = 1) {
  TMDCWriterSurface s;
  s.Name = name;
  if (!shader.empty()) s.Shaders = {shader};
  s.NumVerts = 3;
  s.Triangles = {{0, 1, 2}};
  s.TexCoords = {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}};
  s.BaseBlocks = {{{0, 0, 0, 0}, {640, 0, 0, 0}, {0, 0, 640, 0}}};
  s.BaseFrameIndex.assign(frames, 0);
  s.CompFrameIndex.assign(frames, 0xFFFF);
  return s;
}

// Writes model into the folder as name and loads it into out.
inline bool LoadFixture(const TGameFolder& folder, const std::string& name, const TMDCWriterModel& model,
                        TMDCFile& out) {
  const std::string path = folder.Write(name, WriteMDC(model));
  return LoadMDC(out, path);
}
