// The 3D view: its state, the fixed OpenGL set-up, projection, overlay font, colours, and the
// per-frame scene (background, grid, model, frame-rate read-out). The same code runs in the
// viewer's widget and in the headless context of tools and tests; the caller makes the context
// current first.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/math3d.h"
#include "view/AssemblyDraw.h"

struct TDrawScratch;

// The view state, one set for the program.
extern bool ViewReady;
extern bool View3DEnabled;
extern std::uint32_t FontBase;
extern TVec3 BackgroundColour;
extern TVec3 GridColour;
extern TVec3 FontColour;
extern float CameraPitch;
extern float CameraYaw;
extern float CameraDistance;
extern float CameraHeight;
// The point of the scene the camera turns about and looks at: the origin until "Frame Model"
// puts it at the centre of the model's box.
extern TVec3 CameraTarget;
// What a drag over the view does (CameraControl): nothing, turn the camera, or zoom.
enum class TMouseMode : std::int32_t { None = 0, Turning = 1, Zooming = 2 };
extern TMouseMode MouseMode;
extern std::int32_t MouseLastX;
extern std::int32_t MouseLastY;
extern std::int32_t MouseZoomY;
extern std::int32_t ViewWidth;
extern std::int32_t ViewHeight;
// Presents the finished frame; the viewer's widget presents by itself, so it may stay empty.
extern std::function<void()> ViewSwapBuffers;
// The model drawing's scratch buffers, kept from frame to frame so a frame allocates nothing.
extern TDrawScratch DrawScratch;

// Empty when the current context can draw the view (desktop OpenGL 1.3 or later with the
// fixed-function pipeline), else one line naming what is missing.
std::string CheckViewContext();

// Sets the view up in the current context, once: default colours, fixed OpenGL state, font,
// camera, the game folder's index (OpenGameFolder), shader manager and frame timer unless they
// exist already, projection, polygon offset, client arrays, random seed. ViewWidth and
// ViewHeight and the engine paths must be set first.
void InitView();

// The game's data the view draws with, each made unless it exists: the game folder's index
// (OpenGameFolder) and the shader manager over it, which finds and cuts its scripts. The view's
// set-up makes them so at start-up, and SwitchGameFolder again. The engine paths must be set.
void OpenGameData();

// Points the program at another game folder while it runs, by the road start-up takes: the
// textures of the shader manager's table are deleted (the view's context must be current when
// the view is set up), the engine paths are set to gameFolder (SetEngineGameFolder), and the
// index and, once the view is set up, the manager are made anew (OpenGameData; before that the
// view's set-up makes the manager). The caller loads its model again or drops it: its bindings
// name the deleted textures. Problems of the new folder are in GameFolderErrors().
void SwitchGameFolder(const std::string& gameFolder);

// What went wrong while the game folder was indexed and its scripts were read: the index's
// texts ("zz_mod.pk3: not a zip archive"), then one per script that could not be read. The
// window shows them once after the view set-up; the tools print them.
std::vector<std::string> GameFolderErrors();

// Viewport and perspective (45 degrees, near 4, far 4000) for a view of width x height pixels
// (a height of 0 counts as 1); leaves the model-view matrix selected and set to identity.
void SetProjection(std::int32_t width, std::int32_t height);

// Stores the new size and sets the projection for it.
void ResizeView(std::int32_t width, std::int32_t height);

// Builds the overlay font's 256 display lists at FontBase (glyphs for codes 0 to 126).
void BuildFont();

// The view's colours at the first run, as colour values 0x00BBGGRR: a dark green background
// (red 0, green 113, blue 56), a mid-grey grid and white text.
inline constexpr std::uint32_t kDefaultBackgroundColour = 0x00387100;
inline constexpr std::uint32_t kDefaultGridColour = 0x00808080;
inline constexpr std::uint32_t kDefaultFontColour = 0x00FFFFFF;

// Sets BackgroundColour, GridColour and FontColour to their first-run values.
void SetDefaultViewColours();

// Colour value 0x00BBGGRR to a view colour and back (channels truncated towards zero).
TVec3 ColourToVec3(std::uint32_t colour);
std::uint32_t Vec3ToColour(const TVec3& v);

// Frames drawn by RenderFrame since start-up (read by the viewer's frame-rate benchmark).
extern std::uint64_t FramesDrawn;

// Fills the current framebuffer with one colour: the view panel's plain face while nothing is
// drawn.
void ClearView(float red, float green, float blue);

// What a frame shows around the model. The viewer shows everything; tools leave parts out (a
// thumbnail shows the model alone on a transparent background).
struct TSceneParts {
  bool Background = true;  // false: cleared to Clear instead
  bool Grid = true;
  bool Overlay = true;  // the read-out: the frame rate, and for a skeletal model what is drawn
  bool FrameRate = true;  // the read-out's frame rate; a picture of one frame has none to tell
  bool Skeleton = false;  // a skeletal model's bones and tags over it ("Show Skeleton")
  std::array<float, 4> Clear{0.0f, 0.0f, 0.0f, 0.0f};  // RGBA without Background: transparent black
};

// Draws one frame and presents it, with the tag the viewer's Tags list has selected marked over
// the model (DrawTagMark) and the parts asked for; nothing before InitView.
void RenderFrame(const TTagMark& mark = {}, const TSceneParts& parts = {});

// Draws one frame into the current framebuffer: the main model with its attachments, and mark's
// tag marked.
void RenderScene(const TSceneParts& parts = {}, const TTagMark& mark = {});

// Sets the model-view matrix to the camera transform of the given camera values: the scene is
// moved by -target, turned by yaw about the vertical axis, then by pitch about the x axis, and
// translated by (0, height, distance). The view's frame uses the view state's values.
void LoadCameraTransform(float height, float distance, float pitch, float yaw, const TVec3& target);

// Brings an angle below 0 or above 360 back by one turn.
float WrapAngle(float angle);
void DrawGrid();
void DrawGridCell(std::int32_t i, std::int32_t y, std::int32_t j, float size);
// Draws text with the overlay font at the current raster position.
void PrintText(const std::string& text);
