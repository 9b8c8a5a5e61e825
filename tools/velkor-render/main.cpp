// velkor-render: draws one frame of the viewer's own scene headlessly and writes a PNG —
// for thumbnails and previews of a folder of models.
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "common/ToolGameFolder.h"
#include "engine/FileData.h"
#include "engine/Torvik_Filesystem.h"
#include "engine/Torvik_Types_Engine.h"
#include "files/GameFolder.h"
#include "model/ModelLoad.h"
#include "model/UnitMDC.h"
#include "shaders/Torvik_Shader_System.h"
#include "shaders/shaderValues.h"
#include "textures/PNGFile.h"
#include "view/HeadlessGL.h"
#include "view/ThreeDView_Engine.h"
#include "view/Torvik_Timer.h"

namespace {

constexpr const char* kUsage =
    "usage: velkor-render [--game DIR] [--frame N] [--time SECONDS] [--yaw DEG] [--pitch DEG]\n"
    "                     [--distance D] [--height H] [--size WxH] [--no-overlay] MODEL.mdc OUT.png\n";

struct TOptions {
  std::string Game, ModelFile, Out;
  long Frame = 0;
  double Time = 0.0;
  float Yaw = 0.0f, Pitch = 0.0f, Distance = -90.0f, Height = 0.0f;
  int Width = 640, HeightPx = 480;
  bool Overlay = true;
};

int Usage(const std::string& why) {
  std::fprintf(stderr, "velkor-render: %s\n%s", why.c_str(), kUsage);
  return 2;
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
    const std::string a = argv[i];
    // The next argument as a number within [lo, hi].
    auto value = [&](double lo, double hi, double& out) -> bool {
      return i + 1 < argc && ParseNumber(argv[++i], lo, hi, out);
    };
    constexpr double kFloatMax = std::numeric_limits<float>::max();
    double v = 0;
    if (a == "--no-overlay") {
      o.Overlay = false;
    } else if (a == "--game") {
      if (i + 1 >= argc) return "--game needs a folder";
      o.Game = argv[++i];
    } else if (a == "--size") {
      if (i + 1 >= argc || !ParseSize(argv[++i], o.Width, o.HeightPx)) return "--size needs WxH (1 to 8192 each)";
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
      } else if (a == "--pitch") {
        o.Pitch = f;
      } else if (a == "--distance") {
        o.Distance = f;
      } else {
        o.Height = f;
      }
    } else if (a.rfind("--", 0) == 0) {
      return "unknown option " + a;
    } else {
      positional.push_back(a);
    }
  }
  if (positional.size() != 2) return "MODEL.mdc and OUT.png are needed";
  o.ModelFile = positional[0];
  o.Out = positional[1];
  return "";
}

}  // namespace

int main(int argc, char** argv) {
  TOptions o;
  const std::string problem = ParseOptions(argc, argv, o);
  if (!problem.empty()) return Usage(problem);

  // The game folder, indexed with its archives before the view makes the shader manager.
  SetToolGameFolder(o.Game);
  OpenGameFolder();
  BuildShaderValueTable();

  std::string error;
  const auto gl = THeadlessGL::Create(o.Width, o.HeightPx, &error);
  if (!gl) {
    std::fprintf(stderr, "velkor-render: %s\n", error.c_str());
    return 1;
  }
  // A clock that stands still: the frame shows the moment --time names, and nothing advances.
  Engine.Timer = MakeEngineOwned<THiResTimer>([] { return std::int64_t{0}; }, 1000000000);
  Engine.Timer->TotalTime = o.Time;
  ViewWidth = o.Width;
  ViewHeight = o.HeightPx;
  InitView();
  for (const std::string& e : GameFolderErrors()) std::fprintf(stderr, "velkor-render: %s\n", e.c_str());
  CameraYaw = o.Yaw;
  CameraPitch = o.Pitch;
  CameraDistance = o.Distance;
  CameraHeight = o.Height;
  OverlayEnabled = o.Overlay;

  TModelLoadResult load;
  try {
    load = LoadModelAndShaders(Model, *Engine.ShaderManager, o.ModelFile);
  } catch (const EInOutError& e) {
    std::fprintf(stderr, "velkor-render: %s\n", e.what());
    return 1;
  }
  if (!load.Loaded) {
    std::fprintf(stderr, "velkor-render: %s is not a model that loads\n", o.ModelFile.c_str());
    return 1;
  }
  if (!load.ShaderFailure.empty()) std::fprintf(stderr, "velkor-render: %s\n", load.ShaderFailure.c_str());
  if (o.Frame >= static_cast<long>(Model.NumFrames) && !(o.Frame == 0 && Model.NumFrames == 0)) {
    return Usage("frame " + std::to_string(o.Frame) + " is out of range (the model has " +
                 std::to_string(Model.NumFrames) + " frames)");
  }
  SelectFrame(Model, static_cast<std::int32_t>(o.Frame));  // as the frame bar picks a frame

  RenderScene();
  TDecodedImage picture{static_cast<std::uint32_t>(o.Width), static_cast<std::uint32_t>(o.HeightPx), 4,
                        gl->ReadPixels()};
  for (std::size_t i = 3; i < picture.Pixels.size(); i += 4) picture.Pixels[i] = 255;  // an opaque picture
  if (!WritePNGFile(o.Out, picture, &error)) {
    std::fprintf(stderr, "velkor-render: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
