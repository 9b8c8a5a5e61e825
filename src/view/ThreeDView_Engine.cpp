/*
 * Keeps the view's shared state (camera, colours, size, font lists) and draws its frames with
 * fixed-function OpenGL. InitView has to run first with the context current; until it sets
 * ViewReady, RenderFrame does nothing. A frame clears the buffers, updates the timer, places the
 * camera from the globals, draws the grid, advances and draws the model, then changes to a pixel
 * projection for the overlay text. The perspective projection is set only at start-up and on a
 * resize, so drawing code has to restore it after replacing it.
 */
#include "view/ThreeDView_Engine.h"

#include <epoxy/gl.h>
#include <GL/glu.h>

#include <algorithm>

#include "engine/Random.h"
#include "engine/Torvik_Filesystem.h"
#include "engine/Torvik_Types_Engine.h"
#include "files/GameFileIndex.h"
#include "files/GameFolder.h"
#include "model/ModelAttachments.h"
#include "model/SkeletalDetail.h"
#include "model/UnitMDC.h"
#include "model/UnitMDC_Draw.h"
#include "shaders/Torvik_Shader_System.h"
#include "view/OverlayFont.h"
#include "view/SkeletonDraw.h"
#include "view/Torvik_Timer.h"

bool ViewReady = false;
bool View3DEnabled = true;
// First of 256 consecutive display lists, one for each character code; 0 until BuildFont has run.
std::uint32_t FontBase = 0;
TVec3 BackgroundColour;
TVec3 GridColour;
TVec3 FontColour;
float CameraPitch = 0.0f;
float CameraYaw = 0.0f;
// Used directly as a z translation, so more negative values put the scene further from the eye.
float CameraDistance = -90.0f;
float CameraHeight = 0.0f;
TVec3 CameraTarget{};
TMouseMode MouseMode = TMouseMode::None;
std::int32_t MouseLastX = 0;
std::int32_t MouseLastY = 0;
std::int32_t MouseZoomY = 0;
std::int32_t ViewWidth = 0;
std::int32_t ViewHeight = 0;
std::function<void()> ViewSwapBuffers;
TDrawScratch DrawScratch;
std::uint64_t FramesDrawn = 0;

namespace {

// Red takes the lowest byte: (255, 128, 0) packs to 0x0080FF.
std::uint32_t MakeColour(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return static_cast<std::uint32_t>(r) | (static_cast<std::uint32_t>(g) << 8) | (static_cast<std::uint32_t>(b) << 16);
}

void CameraTransform() { LoadCameraTransform(CameraHeight, CameraDistance, CameraPitch, CameraYaw, CameraTarget); }

}  // namespace

// Returns an empty string when the context will do. The version arrives as ten times the major
// number plus the minor, so 1.3 is 13.
std::string CheckViewContext() {
  if (!epoxy_is_desktop_gl()) return "the OpenGL context is not desktop OpenGL";
  const int version = epoxy_gl_version();
  if (version < 13) return "the OpenGL context offers version " + std::to_string(version / 10) + "." +
                           std::to_string(version % 10) + "; the view needs 1.3 or later";
  GLint mask = 0;
  // The profile mask can be queried only from OpenGL 3.2 on; for older contexts mask stays 0 and
  // the core-profile test below does not trigger.
  if (version >= 32) glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &mask);
  if (mask & GL_CONTEXT_CORE_PROFILE_BIT) return "the OpenGL context has the core profile; the view needs compatibility";
  return "";
}

// The default colours come first because the clear colour is taken from them.
void InitView() {
  SetDefaultViewColours();
  glEnable(GL_TEXTURE_2D);
  glClearColor(BackgroundColour.x, BackgroundColour.y, BackgroundColour.z, 1.0f);
  glShadeModel(GL_SMOOTH);
  glClearDepth(1.0);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
  BuildFont();
  CameraPitch = 0.0f;
  CameraYaw = 0.0f;
  CameraDistance = -90.0f;
  // The objects live for the whole run; a tool may have made its own already.
  OpenGameData();
  if (!Engine.Timer) Engine.Timer = MakeEngineOwned<THiResTimer>();
  ViewReady = true;
  SetProjection(ViewWidth, ViewHeight);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  Randomize();
}

// Makes only what is absent, so a repeated call changes nothing. The manager is built on
// *Engine.Files, which therefore has to exist first.
void OpenGameData() {
  // The game folder is indexed before the manager scans its scripts in it.
  if (!Engine.Files) OpenGameFolder();
  if (!Engine.ShaderManager)
    Engine.ShaderManager =
        MakeEngineOwned<TShaderManager>(Engine.Main.ProgramDir + "\\" + GameDirPrefix(), *Engine.Files);
}

// The textures are deleted while the old manager still lists their names, since OpenGameFolder
// drops that manager. Without a view that is ready there is no deletion, and no new manager is
// made here.
void SwitchGameFolder(const std::string& gameFolder) {
  if (Engine.ShaderManager && ViewReady) {
    // Several keys may share a texture: each object is deleted once.
    std::vector<GLuint> textures;
    for (const auto& [key, texture] : Engine.ShaderManager->TextureTable)
      if (texture != 0) textures.push_back(texture);
    // std::unique removes only neighbouring duplicates, hence the sort: names 7, 5, 7 become 5, 7.
    std::sort(textures.begin(), textures.end());
    textures.erase(std::unique(textures.begin(), textures.end()), textures.end());
    if (!textures.empty()) glDeleteTextures(static_cast<GLsizei>(textures.size()), textures.data());
  }
  SetEngineGameFolder(gameFolder);
  OpenGameFolder();  // drops the manager over the old index with it
  if (ViewReady) OpenGameData();
}

std::vector<std::string> GameFolderErrors() {
  std::vector<std::string> errors;
  if (Engine.Files) errors = Engine.Files->Errors();
  if (Engine.ShaderManager)
    errors.insert(errors.end(), Engine.ShaderManager->ScriptReadErrors.begin(),
                  Engine.ShaderManager->ScriptReadErrors.end());
  return errors;
}

void SetDefaultViewColours() {
  BackgroundColour = ColourToVec3(kDefaultBackgroundColour);
  GridColour = ColourToVec3(kDefaultGridColour);
  FontColour = TVec3{1.0f, 1.0f, 1.0f};  // exactly 1, as ColourToVec3(kDefaultFontColour) gives
}

// Leaves the modelview matrix selected and reset; LoadCameraTransform relies on that mode, as it
// loads into whichever matrix is current.
void SetProjection(std::int32_t width, std::int32_t height) {
  // A height of 0 would make the aspect ratio infinite or undefined.
  if (height == 0) height = 1;
  glViewport(0, 0, width, height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(45.0, static_cast<double>(width) / static_cast<double>(height), 4.0, 4000.0);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

void ResizeView(std::int32_t width, std::int32_t height) {
  ViewWidth = width;
  ViewHeight = height;
  SetProjection(width, height);
}

// Reserves a list for every byte value but compiles only codes 0 to 126. Calling one of the
// remaining lists draws nothing and does not move the raster position.
void BuildFont() {
  FontBase = glGenLists(256);
  GLint alignment = 4;
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
  // glBitmap reads its rows while the list is being compiled, so the alignment matters here and
  // not when text is printed.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);  // one byte a glyph row
  for (int code = 0; code < 127; ++code) {
    const TOverlayGlyph* g = OverlayGlyph(static_cast<unsigned char>(code));
    glNewList(FontBase + static_cast<GLuint>(code), GL_COMPILE);
    if (g) glBitmap(g->Width, g->Height, 0.0f, 0.0f, g->Advance, 0.0f, g->Rows);
    glEndList();
  }
  glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
}

// Takes red from the lowest byte, the reverse of MakeColour: 0x0080FF gives about (1, 0.502, 0).
TVec3 ColourToVec3(std::uint32_t colour) {
  return TVec3{static_cast<float>(colour & 0xFF) / 255.0f, static_cast<float>((colour >> 8) & 0xFF) / 255.0f,
               static_cast<float>((colour >> 16) & 0xFF) / 255.0f};
}

std::uint32_t Vec3ToColour(const TVec3& v) {
  // Truncated, not rounded: each byte converted to a view colour comes back as itself.
  auto channel = [](float c) -> std::uint8_t {
    const float scaled = c * 255.0f;
    // The negated test also catches NaN, whose conversion to an integer would be undefined. Of the
    // values in range, 0.5 scales to 127.5 and gives 127.
    if (!(scaled > 0.0f)) return 0;
    if (scaled >= 255.0f) return 255;
    return static_cast<std::uint8_t>(scaled);
  };
  return MakeColour(channel(v.x), channel(v.y), channel(v.z));
}

void ClearView(float red, float green, float blue) {
  glClearColor(red, green, blue, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glClearColor(BackgroundColour.x, BackgroundColour.y, BackgroundColour.z, 1.0f);
}

// FramesDrawn also counts frames drawn while no swap function is set.
void RenderFrame(const TTagMark& mark, const TSceneParts& parts) {
  if (!ViewReady) return;
  RenderScene(parts, mark);
  if (ViewSwapBuffers) ViewSwapBuffers();
  ++FramesDrawn;
}

void RenderScene(const TSceneParts& parts, const TTagMark& mark) {
  if (!parts.Background) glClearColor(parts.Clear[0], parts.Clear[1], parts.Clear[2], parts.Clear[3]);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (!View3DEnabled) return;
  glClearColor(BackgroundColour.x, BackgroundColour.y, BackgroundColour.z, 1.0f);
  CameraPitch = WrapAngle(CameraPitch);
  CameraYaw = WrapAngle(CameraYaw);
  THiResTimer& timer = *Engine.Timer;
  timer.Update();
  CameraTransform();
  if (parts.Grid) DrawGrid();
  if (Model.Loaded) {
    CameraTransform();
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
    // Animation advances by the time of one frame before drawing, so the mesh, skeleton and tag
    // mark below all show the same pose; the shaders run on the total time instead.
    AnimateAssembly(Model, static_cast<float>(timer.FrameTime));
    DrawAssembly(Model, timer.TotalTime, DrawScratch);
    // A model with nothing else to draw shows its skeleton or its tags.
    const bool bare = !AssemblyHasTriangles(Model);
    // Passing bare gets a model without a skeleton past DrawSkeleton's early return, so that its
    // tags are drawn.
    if (parts.Skeleton || bare) DrawSkeleton(Model, bare);
    DrawTagMark(Model, mark);
  }
  glDisable(GL_TEXTURE_2D);
  glLoadIdentity();
  glDisable(GL_DEPTH_TEST);
  // The perspective matrix is pushed, not rebuilt, because the next frame draws with it again. One
  // unit is now one pixel, with the origin at the bottom left.
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glOrtho(0.0, ViewWidth, 0.0, ViewHeight, -1.0, 1.0);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glColor3f(FontColour.x, FontColour.y, FontColour.z);
  if (parts.Overlay) {
    // Lines from the top, 9 pixels apart.
    std::int32_t line = 0;
    // Setting the raster position captures the current colour, which is why FontColour is set
    // before it. In a view 600 pixels high the first baseline is at 591 and the second at 582.
    auto print = [&line](const std::string& text) {
      glRasterPos2i(1, ViewHeight - 9 * ++line);
      PrintText(text);
    };
    if (parts.FrameRate) {
      print("FPS: " + std::to_string(timer.FPS()));
      print("Average: " + std::to_string(timer.AverageFPS()));
    }
    if (const std::string note = BareModelNote(Model); !note.empty()) print(note);
    // A skeletal model's detail changes what is drawn: the overlay says how much.
    if (Model.Loaded && IsSkeletalFormat(Model.Format)) {
      const TDrawnCounts drawn = DrawnCounts(Model);
      print("Vertices: " + std::to_string(drawn.Vertices) + "  Triangles: " + std::to_string(drawn.Triangles));
    }
  }
  // Ends with the modelview matrix selected, as the next frame's camera transform needs.
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  glEnable(GL_DEPTH_TEST);
}

// Points go through these calls in reverse: the target moves to the origin, yaw and then pitch
// turn about it, and the result is shifted by height and distance. With height 0 and distance -90,
// the target lies 90 units straight ahead of the eye.
void LoadCameraTransform(float height, float distance, float pitch, float yaw, const TVec3& target) {
  glLoadIdentity();
  glTranslatef(0.0f, height, distance);
  glRotatef(pitch, 1.0f, 0.0f, 0.0f);
  glRotatef(yaw, 0.0f, 1.0f, 0.0f);
  glTranslatef(-target.x, -target.y, -target.z);
}

// Corrects by a single turn: -30 becomes 330 and 370 becomes 10, while exactly 360 stays as it is.
float WrapAngle(float angle) {
  if (angle < 0.0f) angle += 360.0f;
  if (angle > 360.0f) angle -= 360.0f;
  return angle;
}

// Draws 17 by 17 cells of 8 units, reaching from -68 to 68 on both axes. Face culling stays off
// afterwards.
void DrawGrid() {
  glDisable(GL_CULL_FACE);
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, 0);
  glColor3f(GridColour.x, GridColour.y, GridColour.z);
  for (std::int32_t i = -8; i <= 8; ++i)
    for (std::int32_t j = -8; j <= 8; ++j) DrawGridCell(i, 0, j, 8.0f);
}

// The cell is centred on (i * size, j * size): i = 1 with size 8 spans x from 4 to 12. Each pair
// of vertices is one edge.
void DrawGridCell(std::int32_t i, std::int32_t y, std::int32_t j, float size) {
  const float x0 = static_cast<float>(i) * size - size / 2.0f;
  const float z0 = static_cast<float>(j) * size - size / 2.0f;
  const float fy = static_cast<float>(y);
  glBegin(GL_LINES);
  glVertex3f(x0, fy, z0);
  glVertex3f(x0 + size, fy, z0);
  glVertex3f(x0 + size, fy, z0);
  glVertex3f(x0 + size, fy, z0 + size);
  glVertex3f(x0 + size, fy, z0 + size);
  glVertex3f(x0, fy, z0 + size);
  glVertex3f(x0, fy, z0 + size);
  glVertex3f(x0, fy, z0);
  glEnd();
}

// Starts at the current raster position, which the caller sets. Each byte selects the list at
// FontBase plus its value, and the attribute push keeps the caller's list base.
void PrintText(const std::string& text) {
  if (text.empty()) return;
  glPushAttrib(GL_LIST_BIT);
  glListBase(FontBase);
  glCallLists(static_cast<GLsizei>(text.size()), GL_UNSIGNED_BYTE, text.data());
  glPopAttrib();
}
