// A whole viewer scene in a headless context: a game folder of our own pictures and scripts,
// the view set up as the viewer does it, and a frame clock that stands still.
#pragma once

#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "../model/Fixtures.h"
#include "assembly/ModelLoad.h"
#include "engine/FileData.h"
#include "engine/Torvik_Types_Engine.h"
#include "model/UnitMDC.h"
#include "shaders/shaderValues.h"
#include "shaders/Torvik_Shader_System.h"
#include "textures/ImageWriters.h"
#include "view/HeadlessGL.h"
#include "view/ThreeDView_Engine.h"
#include "view/Torvik_Timer.h"

inline constexpr int kSceneWidth = 160;
inline constexpr int kSceneHeight = 120;

struct TRGB {
  int R, G, B;
  bool operator==(const TRGB&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const TRGB& c) {
  return os << "(" << c.R << ", " << c.G << ", " << c.B << ")";
}

// A picture of one colour and alpha.
inline TDecodedImage SolidPicture(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255) {
  TDecodedImage img{8, 8, 4, std::vector<std::uint8_t>(8 * 8 * 4)};
  for (std::size_t i = 0; i < 64; ++i) {
    img.Pixels[4 * i] = r;
    img.Pixels[4 * i + 1] = g;
    img.Pixels[4 * i + 2] = b;
    img.Pixels[4 * i + 3] = a;
  }
  return img;
}

// A square of side 2 x half facing the camera, centred on the view axis, `toward` units in front
// of the origin, wound as the game winds its front faces; s runs left to right.
inline TMDCWriterSurface FacingQuad(const std::string& name, const std::string& shader, float half, float toward) {
  TMDCWriterSurface s;
  s.Name = name;
  s.Shaders = {shader};
  s.NumVerts = 4;
  const auto h = static_cast<std::int16_t>(half * 64), d = static_cast<std::int16_t>(-toward * 64);
  // File axes: x right, -y toward the camera, z up.
  s.BaseBlocks = {{{static_cast<std::int16_t>(-h), d, static_cast<std::int16_t>(-h), 0},
                   {h, d, static_cast<std::int16_t>(-h), 0},
                   {h, d, h, 0},
                   {static_cast<std::int16_t>(-h), d, h, 0}}};
  s.TexCoords = {{0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}, {0.0f, 0.0f}};
  s.Triangles = {{0, 3, 2}, {0, 2, 1}};
  s.BaseFrameIndex = {0};
  s.CompFrameIndex = {0xFFFF};
  return s;
}

class TScene : public ::testing::Test {
 protected:
  void SetUp() override {
    static int counter = 0;
    Root = std::filesystem::temp_directory_path() /
           ("velkor-scene-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(Root / "RTCW");
    SetEnginePaths(Root.string());
    BuildShaderValueTable();
    std::string error;
    GL = THeadlessGL::Create(kSceneWidth, kSceneHeight, &error);
    ASSERT_TRUE(GL) << error;
  }
  void TearDown() override {
    Model = TMDCFile{};
    Engine.ShaderManager.reset();
    Engine.Timer.reset();
    ViewReady = false;
    std::error_code ec;
    std::filesystem::remove_all(Root, ec);
  }
  void WriteFile(const std::string& relative, const std::vector<std::uint8_t>& bytes) {
    const auto p = Root / "RTCW" / relative;
    std::filesystem::create_directories(p.parent_path());
    SaveBytes(p.string(), bytes);
  }
  void WriteText(const std::string& relative, const std::string& text) {
    WriteFile(relative, std::vector<std::uint8_t>(text.begin(), text.end()));
  }
  // Sets the view up over the game folder as written so far, with a clock that stands still.
  void StartView() {
    Engine.Timer = MakeEngineOwned<THiResTimer>([] { return std::int64_t{0}; }, 1000000000);
    ViewWidth = kSceneWidth;
    ViewHeight = kSceneHeight;
    InitView();
  }
  // Writes and loads a model of the given surfaces, as "Load Model" does.
  void LoadModel(std::vector<TMDCWriterSurface> surfaces) {
    TMDCWriterModel m;
    m.FrameOrigins = {{0, 0, 0}};
    m.Surfaces = std::move(surfaces);
    WriteFile("models/test.mdc", WriteMDC(m));
    const TModelLoadResult load = LoadModelAndShaders(Model, *Engine.ShaderManager, (Root / "RTCW/models/test.mdc").string());
    ASSERT_TRUE(load.Loaded);
    ASSERT_EQ(load.ShaderFailure, "");
  }
  TRGB Pixel(int x, int y) const {
    const auto px = GL->ReadPixels();
    const std::size_t i = (static_cast<std::size_t>(y) * kSceneWidth + x) * 4;
    return {px[i], px[i + 1], px[i + 2]};
  }
  std::filesystem::path Root;
  std::unique_ptr<THeadlessGL> GL;
};
