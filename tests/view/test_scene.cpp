// The viewer's scene drawn headlessly, checked by its pixels and its OpenGL state.
#include "SceneFixture.h"

#include "model/Torvik_MapSystem.h"

namespace {

const TRGB kBackground{0, 113, 56};
const TRGB kGrid{128, 128, 128};
constexpr int kCx = kSceneWidth / 2, kCy = kSceneHeight / 2;

TEST_F(TScene, BackgroundAndGridWhereTheCameraPutsThem) {
  StartView();
  CameraPitch = 90.0f;  // looking straight down onto the grid
  RenderScene();
  // At 90 units a unit is 60 / (90 tan 22.5°) = 1.609 pixels; the lines next to the centre
  // stand at x = ±4 units, ±6.4 pixels. Row 30 lies 18.6 units off the centre, between lines.
  EXPECT_EQ(Pixel(kCx, 30), kBackground);
  bool line = false;
  for (int x = kCx + 5; x <= kCx + 8; ++x) line = line || Pixel(x, 30) == kGrid;
  EXPECT_TRUE(line);
  // From 300 units away the grid's ±68 units leave the corners to the background.
  CameraDistance = -300.0f;
  RenderScene();
  EXPECT_EQ(Pixel(kSceneWidth - 2, 2), kBackground);
  EXPECT_EQ(Pixel(kCx + 20, kCy + 20), kBackground);  // inside a far-away cell
}

TEST_F(TScene, OverlayTextStandsAtTheTopLeft) {
  StartView();
  RenderScene();
  const auto px = GL->ReadPixels();
  int white = 0, whiteElsewhere = 0;
  for (int y = 0; y < kSceneHeight; ++y)
    for (int x = 0; x < kSceneWidth; ++x) {
      const std::size_t i = (static_cast<std::size_t>(y) * kSceneWidth + x) * 4;
      if (px[i] == 255 && px[i + 1] == 255 && px[i + 2] == 255) (y >= kSceneHeight - 20 && x < 90 ? white : whiteElsewhere)++;
    }
  EXPECT_GT(white, 30);
  EXPECT_EQ(whiteElsewhere, 0);
}

TEST_F(TScene, TexturedQuadsShowTheirPictures) {
  WriteFile("textures/red.tga", WriteTGA(SolidPicture(255, 0, 0), false));
  WriteFile("models/plain/skin.bmp", WriteBMP(SolidPicture(0, 0, 255)));
  WriteText("scripts/test.shader", "models/red\n{\n{\nmap textures/red.tga\n}\n}\n");
  StartView();
  // A shaded quad on the left half and a plain one, found by its picture's name, on the right.
  TMDCWriterSurface shaded = FacingQuad("shaded", "models/red", 10.0f, 0.0f);
  TMDCWriterSurface plain = FacingQuad("plain", "models\\plain\\skin.tga", 10.0f, 0.0f);
  for (auto& v : shaded.BaseBlocks[0]) v.X = static_cast<std::int16_t>(v.X - 12 * 64);
  for (auto& v : plain.BaseBlocks[0]) v.X = static_cast<std::int16_t>(v.X + 12 * 64);
  LoadModel({shaded, plain});
  EXPECT_EQ(Model.Surfaces[0].Textures[0].ShaderIndex, 0);
  EXPECT_EQ(Model.Surfaces[1].Textures[0].ShaderIndex, -1);
  EXPECT_NE(Model.Surfaces[1].Textures[0].TextureId, 0u);
  // Both pictures, the shader's and the plain one, are charged to the manager's budget.
  EXPECT_EQ(Engine.ShaderManager->TextureBudget.Used(), 2 * TextureMemoryBytes(8, 8, true));
  RenderScene();
  EXPECT_EQ(Pixel(kCx - 19, kCy), (TRGB{255, 0, 0}));
  EXPECT_EQ(Pixel(kCx + 19, kCy), (TRGB{0, 0, 255}));
  EXPECT_EQ(Pixel(kCx, kCy + 30), kBackground);
}

// Surfaces with a shader reference and vertices but no triangles, on the shaded and on the plain
// path, draw nothing and leave the rest of the model to draw as before (their draw arrays are
// empty: no pointer into them may be formed).
TEST_F(TScene, SurfacesWithoutTrianglesDrawNothing) {
  WriteFile("textures/red.tga", WriteTGA(SolidPicture(255, 0, 0), false));
  WriteFile("models/plain/skin.tga", WriteTGA(SolidPicture(0, 0, 255), false));
  WriteText("scripts/test.shader", "models/red\n{\n{\nmap textures/red.tga\n}\n}\n");
  StartView();
  TMDCWriterSurface shaded = FacingQuad("shaded", "models/red", 10.0f, 0.0f);
  TMDCWriterSurface plain = FacingQuad("plain", "models\\plain\\skin.tga", 10.0f, 0.0f);
  shaded.Triangles.clear();
  plain.Triangles.clear();
  LoadModel({shaded, plain, FacingQuad("solid", "models/red", 10.0f, -5.0f)});
  ASSERT_EQ(Model.Surfaces[0].Textures[0].ShaderIndex, 0);
  ASSERT_EQ(Model.Surfaces[1].Textures[0].ShaderIndex, -1);
  RenderScene();
  EXPECT_TRUE(Model.Surfaces[0].DrawVerts.empty());
  EXPECT_EQ(Pixel(kCx, kCy), (TRGB{255, 0, 0}));
}

TEST_F(TScene, BlendingAndAlphaTestDoTheirJob) {
  WriteFile("textures/red.tga", WriteTGA(SolidPicture(255, 0, 0), false));
  WriteFile("textures/blue.tga", WriteTGA(SolidPicture(0, 0, 255), false));
  TDecodedImage halves = SolidPicture(0, 255, 0);
  for (std::size_t i = 0; i < 64; ++i) halves.Pixels[4 * i + 3] = (i % 8) < 4 ? 0 : 255;  // left half clear
  WriteFile("textures/halves.tga", WriteTGA(halves, false));
  WriteText("scripts/test.shader",
            "models/add\n{\n{\nmap textures/red.tga\n}\n{\nmap textures/blue.tga\nblendfunc add\n}\n}\n"
            "models/cut\n{\n{\nmap textures/halves.tga\nalphafunc ge128\n}\n}\n");
  StartView();
  TMDCWriterSurface add = FacingQuad("add", "models/add", 10.0f, 0.0f);
  TMDCWriterSurface cut = FacingQuad("cut", "models/cut", 10.0f, 0.0f);
  for (auto& v : add.BaseBlocks[0]) v.X = static_cast<std::int16_t>(v.X - 12 * 64);
  for (auto& v : cut.BaseBlocks[0]) v.X = static_cast<std::int16_t>(v.X + 12 * 64);
  LoadModel({add, cut});
  RenderScene();
  EXPECT_EQ(Pixel(kCx - 19, kCy), (TRGB{255, 0, 255}));  // blue added onto red
  EXPECT_EQ(Pixel(kCx + 19 - 8, kCy + 5), kBackground);   // left of the alpha-tested quad: cut away
  EXPECT_EQ(Pixel(kCx + 19 + 8, kCy + 5), (TRGB{0, 255, 0}));
}

TEST_F(TScene, OpaqueSurfacesAreDrawnBeforeBlendingOnes) {
  WriteFile("textures/red.tga", WriteTGA(SolidPicture(255, 0, 0), false));
  WriteFile("textures/green.tga", WriteTGA(SolidPicture(0, 255, 0), false));
  WriteText("scripts/test.shader",
            "models/glow\n{\n{\nmap textures/green.tga\nblendfunc add\n}\n}\n"
            "models/solid\n{\n{\nmap textures/red.tga\n}\n}\n");
  StartView();
  // The blending quad comes first in the file and stands in front. Drawn first it would write
  // no depth, and the solid quad behind would cover it; drawn last it adds green onto red.
  LoadModel({FacingQuad("glow", "models/glow", 10.0f, 5.0f), FacingQuad("solid", "models/solid", 10.0f, 0.0f)});
  EXPECT_TRUE(Model.Surfaces[0].Textures[0].Blends);
  RenderScene();
  EXPECT_EQ(Pixel(kCx, kCy), (TRGB{255, 255, 0}));
}

TEST_F(TScene, ShaderStagesRunOnTheTimersTotalTime) {
  WriteFile("textures/red.tga", WriteTGA(SolidPicture(255, 0, 0), false));
  WriteFile("textures/blue.tga", WriteTGA(SolidPicture(0, 0, 255), false));
  WriteText("scripts/test.shader", "models/anim\n{\n{\nanimmap 1 textures/red.tga textures/blue.tga\n}\n}\n");
  StartView();
  LoadModel({FacingQuad("anim", "models/anim", 10.0f, 0.0f)});
  // The clock stands still, so the frame shows the picture of the total time set here.
  Engine.Timer->TotalTime = 0.5;
  RenderScene();
  EXPECT_EQ(Pixel(kCx, kCy), (TRGB{255, 0, 0}));
  Engine.Timer->TotalTime = 1.5;
  RenderScene();
  EXPECT_EQ(Pixel(kCx, kCy), (TRGB{0, 0, 255}));
}

TEST_F(TScene, ResetStageStateAndTheEndOfAFrame) {
  StartView();
  glEnable(GL_ALPHA_TEST);
  glEnable(GL_BLEND);
  glDepthMask(GL_FALSE);
  glCullFace(GL_BACK);
  glColor3f(0.2f, 0.3f, 0.4f);
  glActiveTexture(GL_TEXTURE1);
  ResetStageState();
  GLboolean mask = GL_FALSE;
  glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
  GLint cull = 0, unit = 0;
  glGetIntegerv(GL_CULL_FACE_MODE, &cull);
  glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
  GLfloat colour[4];
  glGetFloatv(GL_CURRENT_COLOR, colour);
  EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  EXPECT_TRUE(mask);
  EXPECT_EQ(cull, GL_FRONT);
  EXPECT_EQ(unit, GL_TEXTURE0);
  EXPECT_FLOAT_EQ(colour[1], 1.0f);

  FontColour = TVec3{0.5f, 0.25f, 1.0f};
  RenderScene();
  GLint matrixMode = 0;
  glGetIntegerv(GL_MATRIX_MODE, &matrixMode);
  GLfloat modelView[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
  glGetFloatv(GL_CURRENT_COLOR, colour);
  EXPECT_EQ(matrixMode, GL_MODELVIEW);
  EXPECT_FLOAT_EQ(modelView[0], 1.0f);
  EXPECT_FLOAT_EQ(modelView[14], 0.0f);
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  EXPECT_FLOAT_EQ(colour[0], 0.5f);
  EXPECT_FLOAT_EQ(colour[1], 0.25f);
}

TEST_F(TScene, ProjectionColoursAndAngles) {
  StartView();
  ResizeView(200, 0);
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[3], 1);
  EXPECT_EQ(ViewHeight, 0);
  for (std::uint32_t b = 0; b < 256; ++b) {
    const std::uint32_t colour = b | ((255 - b) << 8) | (((b * 7) & 0xFF) << 16);
    EXPECT_EQ(Vec3ToColour(ColourToVec3(colour)), colour);
  }
  EXPECT_FLOAT_EQ(BackgroundColour.y, 113.0f / 255.0f);
  EXPECT_FLOAT_EQ(WrapAngle(-30.0f), 330.0f);
  EXPECT_FLOAT_EQ(WrapAngle(400.0f), 40.0f);
  EXPECT_FLOAT_EQ(WrapAngle(360.0f), 360.0f);
}

}  // namespace
