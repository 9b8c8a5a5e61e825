// velkor-render: draws one frame of the viewer's own scene headlessly and writes a PNG, for
// previews of a folder of models; with --thumbnail, the model alone on a transparent square,
// framed, for file managers (the thumbnailer entry of the installation runs it so).
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "assembly/CharacterAssembly.h"
#include "assembly/HangModel.h"
#include "assembly/ModelLoad.h"
#include "common/ToolGameFolder.h"
#include "common/ToolModelOptions.h"
#include "engine/FileData.h"
#include "engine/Messages.h"
#include "engine/OutOfMemory.h"
#include "engine/ProgramInfo.h"
#include "engine/TimeZone.h"
#include "engine/Torvik_Filesystem.h"
#include "engine/Torvik_Types_Engine.h"
#include "files/GameFolder.h"
#include "formats/SkinFiles.h"
#include "model/ModelAttachments.h"
#include "model/UnitMDC.h"
#include "model/UnitMDC_Draw.h"
#include "shaders/shaderValues.h"
#include "shaders/Torvik_Shader_System.h"
#include "textures/PNGFile.h"
#include "ThumbnailLimits.h"
#include "ThumbnailPicture.h"
#include "view/CameraFraming.h"
#include "view/HeadlessGL.h"
#include "view/PictureView.h"
#include "view/ThreeDView_Engine.h"
#include "view/Torvik_Timer.h"

namespace {

constexpr const char* kUsage =
    "usage: velkor-render [--game DIR] [--frame N] [--time SECONDS] [--yaw DEG] [--pitch DEG]\n"
    "                     [--distance D] [--height H] [--size WxH] [--no-overlay] [--skin FILE]\n"
    "                     [--skeleton MDX] [--animation NAME] [--pose STATE/MOVEMENT/WEAPON[/firing]]\n"
    "                     [--event NAME] [--rank NAME] [--attach TAG=MODEL]... [--assemble] MODEL OUT.png\n"
    "       velkor-render --thumbnail SIZE [--game DIR] [--frame N] [--time SECONDS] [--yaw DEG]\n"
    "                     [--time-limit SECONDS] [--skin FILE] [--skeleton MDX] [--animation NAME]\n"
    "                     [--pose STATE/MOVEMENT/WEAPON[/firing]] [--event NAME] [--attach TAG=MODEL]...\n"
    "                     [--assemble] MODEL OUT.png\n"
    "Draws one frame of the viewer's scene headlessly and writes it as a PNG file; MODEL is an MDC,\n"
    "MD3, MDX, MDM or MDS file, or a game path such as models/mapobjects/lamp.mdc in the game folder;\n"
    "a character file (.char) draws the whole character: its body, head and accessories, each in\n"
    "its skin, the parts not in the game left out and named on stderr.\n"
    "--skeleton poses an MDM mesh on that MDX skeleton instead of the one its game files give;\n"
    "--animation plays that named animation of the mesh's group, --frame counting within it;\n"
    "without it a character stands in the pose its animation script gives (combat idle with a\n"
    "two-handed weapon), or its first looping idle. --pose plays the script's legs and torso for a\n"
    "state, movement and weapon (combat/walk/mp40/firing), --event plays an event of the script\n"
    "(reload, pain, death, ...) on the torso over the pose. --rank draws a character's rank accessory\n"
    "with that rank picture of the game (rank3); without it the rank surfaces are hidden.\n"
    "The camera frames the model with what hangs on it, as \"Frame Model\" does, unless --distance\n"
    "or --height places it (--pitch defaults to 15, from above).\n"
    "--thumbnail draws the model alone, framed, on a transparent SIZE x SIZE square (1 to 1024),\n"
    "from the view that shows the most of it (unless --yaw names one), within a time limit\n"
    "(default 10 s). --skin draws the model with a .skin file's shaders (a file, or a path in\n"
    "the game folder). --attach hangs a model (a file or a game path) on the model's tag TAG, as\n"
    "the viewer's \"Attach Model…\" does; repeat it for more. --assemble hangs the parts found by\n"
    "their names as \"Assemble Parts\" does (a weapon's gun, barrels and hidden flash). The game folder\n"
    "defaults to the one a MODEL file lies in, else RTCW beside the executable, else\n"
    "../share/velkor/RTCW.\n";

// Thumbnails are drawn this many times larger in each direction and shrunk, for smooth edges,
// as long as the drawing stays within kThumbnailDrawingSide.
constexpr int kThumbnailSupersampling = 4;
constexpr int kThumbnailDrawingSide = 1024;
constexpr int kMaxThumbnailSize = 1024;  // the largest size of the thumbnail conventions
constexpr float kThumbnailYaw = 330.0f;  // a little from the model's left: it shows depth
constexpr TFrameFit kThumbnailFit{0.95f};  // the box's corners stand out beyond most models

struct TOptions : TToolModelOptions {
  std::string ModelFile, Out;
  long Frame = 0;
  double Time = 0.0;
  float Yaw = 0.0f, Pitch = kFramePitch, Distance = -90.0f, Height = 0.0f;
  int Width = 640, HeightPx = 480;
  bool Overlay = true;
  long Thumbnail = 0;  // the thumbnail's side; 0: a picture of the scene
  TThumbnailLimits Limits;
  bool YawGiven = false, SceneOptionGiven = false;
  bool PlacementGiven = false;  // --distance or --height: the camera is not framed on the model
};

int Usage(const std::string& why) {
  PrintMessageLine(stderr, "velkor-render: " + why);
  std::fputs(kUsage, stderr);
  return 2;
}

int Failure(const std::string& why) {
  PrintMessageLine(stderr, "velkor-render: " + why);
  return 1;
}

// A number that the whole text spells, finite and within [lo, hi]. strtod alone would also take
// "nan", "inf", leading blanks and values that no float or integer option can hold, whose
// conversion is undefined.
bool ParseNumber(const std::string& text, double lo, double hi, double& out) {
  if (text.empty() || std::isspace(static_cast<unsigned char>(text[0]))) return false;
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(text.c_str(), &end);
  if (end == nullptr || *end != '\0' || errno == ERANGE || !std::isfinite(v) || v < lo || v > hi) return false;
  out = v;
  return true;
}

// A whole number within [lo, hi]; "2" and "2.0" alike.
bool ParseWhole(const std::string& text, double lo, double hi, long& out) {
  double v = 0;
  if (!ParseNumber(text, lo, hi, v) || v != std::floor(v)) return false;
  out = static_cast<long>(v);  // within [lo, hi], which long holds
  return true;
}

bool ParseSize(const std::string& text, int& w, int& h) {
  const std::size_t x = text.find('x');
  if (x == std::string::npos) return false;
  long a = 0, b = 0;
  if (!ParseWhole(text.substr(0, x), 1, 8192, a) || !ParseWhole(text.substr(x + 1), 1, 8192, b)) return false;
  w = static_cast<int>(a);
  h = static_cast<int>(b);
  return true;
}

// Returns an empty string when the options are fine, else what is wrong.
std::string ParseOptions(int argc, char** argv, TOptions& o) {
  std::vector<std::string> positional;
  for (int i = 1; i < argc; ++i) {
    std::string why;
    const EToolOptionRead shared = ReadToolModelOption(argc, argv, i, o, why);
    if (shared == EToolOptionRead::Faulty) return why;
    if (shared == EToolOptionRead::Read) continue;
    const std::string a = argv[i];
    // The next argument as a number within [lo, hi].
    auto value = [&](double lo, double hi, double& out) -> bool {
      return i + 1 < argc && ParseNumber(argv[++i], lo, hi, out);
    };
    constexpr double kFloatMax = std::numeric_limits<float>::max();
    double v = 0;
    if (a == "--no-overlay") {
      o.Overlay = false;
      o.SceneOptionGiven = true;
    } else if (a == "--size") {
      if (i + 1 >= argc || !ParseSize(argv[++i], o.Width, o.HeightPx)) return "--size needs WxH (1 to 8192 each)";
      o.SceneOptionGiven = true;
    } else if (a == "--thumbnail") {
      if (i + 1 >= argc || !ParseWhole(argv[++i], 1, kMaxThumbnailSize, o.Thumbnail))
        return "--thumbnail needs a size from 1 to " + std::to_string(kMaxThumbnailSize);
    } else if (a == "--time-limit") {
      // A day is far beyond any model; the bound keeps the timer's seconds in range.
      if (!value(0.001, 86400, v)) return "--time-limit needs a number of seconds from 0.001 to 86400";
      o.Limits.Seconds = v;
    } else if (a == "--frame") {
      // Frames are counted in 32 bits, as the model's frame selection takes them.
      if (i + 1 >= argc || !ParseWhole(argv[++i], 0, std::numeric_limits<std::int32_t>::max(), o.Frame))
        return "--frame needs a whole number from 0 to 2147483647";
    } else if (a == "--time") {
      if (!value(-std::numeric_limits<double>::max(), std::numeric_limits<double>::max(), v))
        return "--time needs a finite number";
      o.Time = v;
    } else if (a == "--yaw" || a == "--pitch" || a == "--distance" || a == "--height") {
      // Each is kept as a float: a value beyond a float's range is refused, not made infinite.
      if (!value(-kFloatMax, kFloatMax, v)) return a + " needs a number within a float's range";
      const float f = static_cast<float>(v);
      if (a == "--yaw") {
        o.Yaw = f;
        o.YawGiven = true;
      } else {
        o.SceneOptionGiven = true;
        o.PlacementGiven = o.PlacementGiven || a != "--pitch";
        (a == "--pitch" ? o.Pitch : a == "--distance" ? o.Distance : o.Height) = f;
      }
    } else if (a.rfind("--", 0) == 0) {
      return "unknown option " + a;
    } else {
      positional.push_back(a);
    }
  }
  if (positional.size() != 2) return "MODEL and OUT.png are needed";
  o.ModelFile = positional[0];
  o.Out = positional[1];
  if (o.Thumbnail > 0) {
    // A thumbnail places its own camera at its own size, with nothing but the model.
    if (o.SceneOptionGiven) return "--thumbnail takes no --size, --pitch, --distance, --height or --no-overlay";
    const int side = static_cast<int>(o.Thumbnail);
    const int factor = std::max(1, std::min(kThumbnailSupersampling, kThumbnailDrawingSide / side));
    o.Width = o.HeightPx = side * factor;
    if (!o.YawGiven) o.Yaw = kThumbnailYaw;
  }
  return "";
}

// Draws the loaded model framed for a thumbnail, from the view that shows most of it unless --yaw
// names one, and returns the picture at its final size.
TDecodedImage DrawThumbnail(const THeadlessGL& gl, const TOptions& o) {
  PlaceAttachments(Model);  // where the frame draws them
  if (TPictureView view; ChoosePictureView(Model, CameraYaw, !o.YawGiven, kThumbnailFit, view)) {
    CameraDistance = view.At.Distance;
    CameraHeight = view.At.Height;
    CameraPitch = view.At.Pitch;
    CameraTarget = view.At.Target;
    CameraYaw = view.Yaw;
  }  // a model without a vertex to frame draws nothing: a transparent square
  // The same frame over black and over white, both opaque as the viewer's background is: what
  // changes between them is where the background shows through the model.
  RenderScene(TSceneParts{.Background = false, .Grid = false, .Overlay = false, .Clear = {0.0f, 0.0f, 0.0f, 1.0f}});
  const std::vector<std::uint8_t> overBlack = gl.ReadPixels();
  RenderScene(TSceneParts{.Background = false, .Grid = false, .Overlay = false, .Clear = {1.0f, 1.0f, 1.0f, 1.0f}});
  const TDecodedImage drawing = MattePicture(overBlack, gl.ReadPixels(), static_cast<std::uint32_t>(gl.Width()),
                                             static_cast<std::uint32_t>(gl.Height()));
  return ShrinkPicture(drawing, static_cast<std::uint32_t>(gl.Width() / o.Thumbnail));
}

// Everything after the options: the picture or the thumbnail of one model. Returns the exit
// status; the OpenGL context is gone when it returns.
int Render(const TOptions& o) {
  // The game folder, indexed with its archives before the view makes the shader manager.
  SetToolGameFolder(o.Game, o.ModelFile);
  OpenGameFolder();
  BuildShaderValueTable();

  std::string error;
  TModelSkin skin;
  if (!o.Skin.empty() && !ReadUserSkinFile(o.Skin, skin, error)) return Failure(error);
  const auto gl = THeadlessGL::Create(o.Width, o.HeightPx, &error,
                                      o.Thumbnail > 0 ? THeadlessGL::TEnd::Release : THeadlessGL::TEnd::KeepUntilExit);
  if (!gl) return Failure(error);
  // A clock that stands still: the frame shows the moment --time names, and nothing advances.
  Engine.Timer = MakeEngineOwned<THiResTimer>([] { return std::int64_t{0}; }, 1000000000);
  Engine.Timer->TotalTime = o.Time;
  ViewWidth = o.Width;
  ViewHeight = o.HeightPx;
  InitView();
  for (const std::string& e : GameFolderErrors()) PrintMessageLine(stderr, "velkor-render: " + e);
  CameraYaw = o.Yaw;
  CameraPitch = o.Pitch;
  CameraDistance = o.Distance;
  CameraHeight = o.Height;

  TModelLoadResult load;
  try {
    TModelLoadChoices choices;
    choices.Skeleton = ChosenSkeleton(o);
    choices.Play = ToolAnimationChoice(o);
    choices.Rank = o.Rank;
    load = LoadModelAndShaders(Model, *Engine.ShaderManager, ToolModelPath(o.ModelFile), {}, choices);
  } catch (const EInOutError& e) {
    return Failure(e.what());
  }
  if (!load.Loaded) {
    // A message the loader has shown itself (a bad header) is on stderr already.
    return Failure(o.ModelFile + " is not a model that loads" +
                   (load.Failure.empty() || load.FailureShown ? "" : ": " + load.Failure));
  }
  if (!load.ShaderFailure.empty()) PrintMessageLine(stderr, "velkor-render: " + load.ShaderFailure);
  if (!load.LeftOut.empty()) PrintMessageLine(stderr, "velkor-render: " + load.LeftOut);
  if (!o.Skin.empty()) {
    const std::string skinFailure = ApplySkin(Model, *Engine.ShaderManager, &skin);
    if (!skinFailure.empty()) PrintMessageLine(stderr, "velkor-render: " + skinFailure);
  }
  std::vector<std::string> shaderFailures;
  const std::string attachFailure = AttachToolModels(
      o.Attach, [](const TAttachRequest& r) { return AttachModel(Model, *Engine.ShaderManager, r); }, &shaderFailures);
  for (const std::string& f : shaderFailures) PrintMessageLine(stderr, "velkor-render: " + f);
  if (!attachFailure.empty()) return Failure(attachFailure);
  if (o.Assemble) ReportAssemblyFailures("velkor-render", AssembleParts(Model, *Engine.ShaderManager, {}, ToolModelPath(o.ModelFile)));
  if (o.Frame >= static_cast<long>(Model.NumFrames) && !(o.Frame == 0 && Model.NumFrames == 0)) {
    return Usage("frame " + std::to_string(o.Frame) + " is out of range (the model has " +
                 std::to_string(Model.NumFrames) + " frames)");
  }
  // As the frame bar picks a frame; the attached models as their clocks stand by then.
  ShowCharacterFrame(Model, static_cast<std::int32_t>(o.Frame));
  if (o.Thumbnail == 0 && !o.PlacementGiven) {
    // As "Frame Model" frames it: the model with every attachment shown, from --pitch.
    TVec3 min, max;
    TCameraPlacement at;
    if (AssemblyBounds(Model, min, max) && FrameBoxFrom(min, max, CameraYaw, CameraPitch, o.Width, o.HeightPx, at)) {
      CameraDistance = at.Distance;
      CameraHeight = at.Height;
      CameraTarget = at.Target;
    }
  }

  TDecodedImage picture;
  if (o.Thumbnail > 0) {
    // Planned before anything is drawn: a model far beyond real ones is refused at once rather
    // than left to the time limit.
    const std::uint64_t triangles = kThumbnailDrawings * TrianglesDrawn(Model);
    if (triangles > kThumbnailTriangleBudget)
      return Failure(o.ModelFile + " would draw " + std::to_string(triangles) + " triangles for a thumbnail, more than its " +
                     std::to_string(kThumbnailTriangleBudget) + "; no thumbnail is made");
    picture = DrawThumbnail(*gl, o);
    if (picture.Width == 0) return Failure("the thumbnail could not be made");
    EndThumbnailTimeLimit();
  } else {
    RenderScene(TSceneParts{.Overlay = o.Overlay, .FrameRate = false});
    picture = {static_cast<std::uint32_t>(o.Width), static_cast<std::uint32_t>(o.HeightPx), 4, gl->ReadPixels()};
    for (std::size_t i = 3; i < picture.Pixels.size(); i += 4) picture.Pixels[i] = 255;  // an opaque picture
  }
  // Written beside the output and renamed over it when whole: a picture already there survives
  // a failed write.
  if (!WritePNGFile(o.Out, picture, &error)) return Failure(error);
  return 0;
}


int Main(int argc, char** argv) {
  PinLocalTimeZone();
  if (const auto status = AnswerInfoOption(argc, argv, "velkor-render", kUsage)) return *status;
  TOptions o;
  const std::string problem = ParseOptions(argc, argv, o);
  if (!problem.empty()) return Usage(problem);
  if (o.Thumbnail > 0) {
    std::string error;
    if (!LimitThumbnailRun(o.Limits, &error)) return Failure(error);
  }
  try {
    return Render(o);
  } catch (const std::bad_alloc&) {
    // The address-space limit of a thumbnail run, or a machine out of memory.
    return Failure("out of memory");
  }
}

}  // namespace

int main(int argc, char** argv) {
  return RunReportingOutOfMemory("velkor-render", [&] { return Main(argc, argv); });
}
