// velkor-render: draws one frame of the viewer's own scene headlessly and writes a PNG —
// for thumbnails and previews of a folder of models.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/FileData.h"
#include "engine/Torvik_Filesystem.h"
#include "engine/Torvik_Types_Engine.h"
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

bool ParseNumber(const std::string& text, double& out) {
  char* end = nullptr;
  out = std::strtod(text.c_str(), &end);
  return !text.empty() && end && *end == '\0';
}

bool ParseSize(const std::string& text, int& w, int& h) {
  const std::size_t x = text.find('x');
  if (x == std::string::npos) return false;
  double a = 0, b = 0;
  if (!ParseNumber(text.substr(0, x), a) || !ParseNumber(text.substr(x + 1), b)) return false;
  if (a < 1 || b < 1 || a > 8192 || b > 8192) return false;
  w = static_cast<int>(a);
  h = static_cast<int>(b);
  return true;
}

// Returns an empty string when the options are fine, else what is wrong.
std::string ParseOptions(int argc, char** argv, TOptions& o) {
  std::vector<std::string> positional;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&](double& out) -> bool {
      if (i + 1 >= argc) return false;
      return ParseNumber(argv[++i], out);
    };
    double v = 0;
    if (a == "--no-overlay") {
      o.Overlay = false;
    } else if (a == "--game") {
      if (i + 1 >= argc) return "--game needs a folder";
      o.Game = argv[++i];
    } else if (a == "--size") {
      if (i + 1 >= argc || !ParseSize(argv[++i], o.Width, o.HeightPx)) return "--size needs WxH (1 to 8192 each)";
    } else if (a == "--frame" || a == "--time" || a == "--yaw" || a == "--pitch" || a == "--distance" ||
               a == "--height") {
      if (!value(v)) return a + " needs a number";
      if (a == "--frame") {
        if (v < 0 || v != static_cast<double>(static_cast<long>(v))) return "--frame needs a whole number";
        o.Frame = static_cast<long>(v);
      } else if (a == "--time") {
        o.Time = v;
      } else if (a == "--yaw") {
        o.Yaw = static_cast<float>(v);
      } else if (a == "--pitch") {
        o.Pitch = static_cast<float>(v);
      } else if (a == "--distance") {
        o.Distance = static_cast<float>(v);
      } else {
        o.Height = static_cast<float>(v);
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

// The folder of the running executable.
std::string ExecutableDir() {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::current_path().string() : exe.parent_path().string();
}

}  // namespace

int main(int argc, char** argv) {
  TOptions o;
  const std::string problem = ParseOptions(argc, argv, o);
  if (!problem.empty()) return Usage(problem);

  // The game folder: "RTCW" beside the executable, as in the viewer, unless --game names one.
  std::filesystem::path game = o.Game.empty() ? std::filesystem::path(ExecutableDir()) / kGameFolderName
                                              : std::filesystem::absolute(o.Game).lexically_normal();
  if (!game.has_filename()) game = game.parent_path();
  SetEnginePaths(game.parent_path().string());
  Engine.Main.GameDir = Engine.Main.BaseGameDir = game.filename().string();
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
  for (const std::string& e : Engine.ShaderManager->ScriptReadErrors) std::fprintf(stderr, "velkor-render: %s\n", e.c_str());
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
