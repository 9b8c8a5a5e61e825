// velkor-export: writes a model with its frames, tags and pictures as glTF 2.0, for Blender and
// every other tool that reads glTF.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "common/ToolGameFolder.h"
#include "common/ToolModelLoad.h"
#include "common/ToolModelOptions.h"
#include "engine/AsciiCase.h"
#include "engine/FileData.h"
#include "engine/Messages.h"
#include "engine/OutOfMemory.h"
#include "engine/ProgramInfo.h"
#include "engine/TimeZone.h"
#include "engine/Torvik_Filesystem.h"
#include "engine/Torvik_Types_Engine.h"
#include "export/GltfExport.h"
#include "export/GltfSkinReportText.h"
#include "export/SurfaceLook.h"
#include "files/GameFileIndex.h"
#include "files/GameFolder.h"
#include "shaders/shaderValues.h"
#include "shaders/Torvik_Shader_System.h"

namespace {

// Usage prints this text on stderr, and AnswerInfoOption receives it too. Its exit statuses are a
// contract with Main: 0 after ExportGltf succeeds, 1 for a failed load or export, 2 through Usage.
// A new option or a changed return needs its words here as well.
constexpr const char* kUsage =
    "usage: velkor-export [--game DIR] [--frames all|A-B] [--skin FILE] [--skeleton MDX] [--animation NAME]\n"
    "                     [--pose STATE/MOVEMENT/WEAPON[/firing]] [--event NAME] [--rank NAME]\n"
    "                     [--attach TAG=MODEL]... [--assemble] [--baked] MODEL OUT.glb|OUT.gltf\n"
    "  MODEL is an MDC, MD3, MDX, MDM or MDS file, or a path in the game folder (default: the one a MODEL\n"
    "  file lies in, else RTCW beside this program, else ../share/velkor/RTCW). --skin takes the materials\n"
    "  from a .skin file's shaders (a file, or a path in the game folder); a mesh whose surfaces name no\n"
    "  shader takes its first skin without it. --skeleton poses an MDM mesh on that MDX file.\n"
    "  A skeletal model is written as a glTF skin: its bones as joints, its mesh bound in the frame that\n"
    "  fits best (at most four weights a vertex, the largest, renormalised), one animation per named\n"
    "  animation of the mesh's group (or of the whole skeleton without one); --animation writes only that\n"
    "  one, --frames counting within it; --pose (the animation script's legs and torso for a state,\n"
    "  movement and weapon: combat/walk/mp40/firing) and --event (an event of the script on the torso)\n"
    "  write that pose. --baked writes the posed frames as morph targets instead.\n"
    "  --attach hangs a model (a file or a game path) on the model's tag TAG, written as a child of that\n"
    "  tag's node with its own meshes and animation; repeat it for more. --assemble hangs the parts found\n"
    "  by their names as the viewer's \"Assemble Parts\" does (a weapon's gun, barrels and flash, the\n"
    "  flash left out as it hangs hidden). A character file (.char) writes\n"
    "  the whole character: the body in its opening pose (or --animation, --pose, --event), the head and\n"
    "  accessories on their tags in their skins, the parts not in the game left out and named on stderr;\n"
    "  its rank surfaces are left out unless --rank names a rank picture of the game (rank3) to wear.\n"
    "  Each file is written beside its name and renamed over it when complete; an existing side file\n"
    "  that no earlier export to OUT wrote is never overwritten.\n"
    "  Exit status: 0 written, 1 the model or the skin failed to load or the files could not be written\n"
    "  (past the export's budget, the format's 4 GiB, or a failed write: nothing is changed), 2 usage.\n";

// ReadToolModelOption fills the inherited options and ParseOptions the ones added here;
// LoadToolModel later takes the same object.
struct TOptions : TToolModelOptions {
  std::string ModelFile, Out;
  // First and Last count only while this is false. After "--frames 3-5 --frames all" they still
  // hold 3 and 5, but nothing reads them. Both ends are inclusive and count from 0.
  bool AllFrames = true;
  long First = 0, Last = 0;
  bool Baked = false;  // a skeletal model's poses as morph targets, not a skin
};

// Returns the exit status 2, so that Main can return the call itself.
int Usage(const std::string& why) {
  PrintMessageLine(stderr, "velkor-export: " + why);
  std::fputs(kUsage, stderr);
  return 2;
}

// Takes digits alone, so a sign, a space or an empty text is refused. The limit of nine digits
// keeps the value at 999999999 or less, which fits a 32-bit long, so strtol cannot overflow. On
// failure out keeps its old value.
bool ParseWhole(const std::string& text, long& out) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 9) return false;
  out = std::strtol(text.c_str(), nullptr, 10);
  return true;
}

// "A-B", or "N" for one frame.
bool ParseFrames(const std::string& text, TOptions& o) {
  if (text == "all") {
    o.AllFrames = true;
    return true;
  }
  const std::size_t dash = text.find('-');
  // Without a dash both halves are the whole text, so "7" gives First = Last = 7. The split is at
  // the first dash: "-5" leaves the first half empty and "1-2-3" leaves "2-3" as the second, and
  // ParseWhole refuses both.
  const std::string a = dash == std::string::npos ? text : text.substr(0, dash);
  const std::string b = dash == std::string::npos ? text : text.substr(dash + 1);
  // A refused range may already have changed First or Last. AllFrames is cleared only after this
  // test, and the caller gives up on false.
  if (!ParseWhole(a, o.First) || !ParseWhole(b, o.Last) || o.First > o.Last) return false;
  o.AllFrames = false;
  return true;
}

// Compares in lower case, so OUT.GLB passes. A file called just ".glb" has no extension to
// std::filesystem and is refused.
bool EndsWithGltfExtension(const std::string& path) {
  const std::string ext = LowerAscii(std::filesystem::path(path).extension().string());
  return ext == ".glb" || ext == ".gltf";
}

// Returns an empty string when the options are fine, else what is wrong.
std::string ParseOptions(int argc, char** argv, TOptions& o) {
  std::vector<std::string> positional;
  for (int i = 1; i < argc; ++i) {
    std::string why;
    // The shared reader sees each argument first, so a name it takes never reaches the tests
    // below.
    const EToolOptionRead shared = ReadToolModelOption(argc, argv, i, o, why);
    if (shared == EToolOptionRead::Faulty) return why;
    if (shared == EToolOptionRead::Read) continue;
    const std::string a = argv[i];
    if (a == "--baked") {
      o.Baked = true;
    } else if (a == "--frames") {
      // The bounds test has to come first: it keeps ++i from stepping past the last argument. The
      // next argument is taken as the value whatever it looks like, so "--frames --baked" fails in
      // ParseFrames instead of setting Baked.
      if (i + 1 >= argc || !ParseFrames(argv[++i], o)) return "--frames needs all or A-B (A <= B)";
    } else if (a.rfind("--", 0) == 0) {
      return "unknown option " + a;
    } else {
      // An argument with a single leading dash that the shared reader leaves alone lands here too
      // and counts as a path.
      positional.push_back(a);
    }
  }
  // Counted after the loop, so the two paths may stand before, between or after the options.
  if (positional.size() != 2) return "MODEL and OUT.glb or OUT.gltf are needed";
  o.ModelFile = positional[0];
  o.Out = positional[1];
  if (!EndsWithGltfExtension(o.Out)) return o.Out + " ends in neither .glb nor .gltf";
  return "";
}

// What a skin holds and how closely glTF's skinning follows the game's pose.
void PrintSkin(const TGltfSkinReport& skin) {
  for (const std::string& line : SkinReportLines(skin)) PrintMessageLine(stdout, "velkor-export: " + line);
}

int Main(int argc, char** argv) {
  PinLocalTimeZone();
  // Comes before ParseOptions, so an information option is answered without MODEL and OUT.
  if (const auto status = AnswerInfoOption(argc, argv, "velkor-export", kUsage)) return *status;
  TOptions o;
  const std::string problem = ParseOptions(argc, argv, o);
  if (!problem.empty()) return Usage(problem);

  // The game folder with its archives; the model is the path itself when it names a file, else
  // the game path among the game's files.
  SetToolGameFolder(o.Game, o.ModelFile);
  OpenGameFolder();
  // Errors from the game's files are only reported; the run goes on with what could be opened.
  for (const std::string& e : Engine.Files->Errors()) PrintMessageLine(stderr, "velkor-export: " + e);
  BuildShaderValueTable();
  const std::string path = ToolModelPath(o.ModelFile);
  TMDCFile model;
  bool character = false;
  if (!LoadToolModel("velkor-export", path, o.ModelFile, o, model, &character)) return 1;
  if (o.Assemble) ReportAssemblyFailures("velkor-export", HangParts(model, *Engine.Files, {}, path));

  // Built after HangParts, so that the request is drawn from the model with its parts already on
  // it.
  TGltfExportRequest request = WholeModelRequest(model, std::filesystem::path(path).stem().string());
  request.Baked = o.Baked;
  // A skin writes every named animation unless one, or some of its frames, are asked for; a
  // character writes what its body plays, its parts' frames with it.
  request.AllAnimations = !character && !ToolChoosesAnimation(o) && o.AllFrames;
  // Reasons may be printed even when the read succeeds; only a failed read ends the run, before
  // anything is exported.
  if (IsSkeletalFormat(model.Format) && !o.Baked && request.AllAnimations) {
    const TAnimationSkeletonsRead read = ReadAnimationSkeletons(model, Engine.Files.get());
    if (!read.Reasons.empty()) PrintMessageLine(stderr, "velkor-export: " + read.Reasons);
    if (!read.Ok()) return 1;
  }
  if (!o.AllFrames) {
    // The frame count is known only once the model is loaded, so the range is checked here and not
    // in ParseFrames. Testing Last is enough, since 0 <= First <= Last already holds. With 10
    // frames "0-9" passes and "5-10" is refused.
    if (o.Last >= static_cast<long>(model.NumFrames)) {
      return Usage("frames " + std::to_string(o.First) + "-" + std::to_string(o.Last) + " are out of range (the model has " +
                   std::to_string(model.NumFrames) + " frames)");
    }
    request.FirstFrame = static_cast<std::uint32_t>(o.First);
    request.LastFrame = static_cast<std::uint32_t>(o.Last);
  }

  TShaderManager manager(Engine.Main.ProgramDir + "\\" + GameDirPrefix(), *Engine.Files);
  for (const std::string& e : manager.ScriptReadErrors) PrintMessageLine(stderr, "velkor-export: " + e);
  ResolveAssemblyLooks(model, manager, request);  // the attached models' too
  // Looks and Surfaces are read by the same index, so the looks must keep the order of the model's
  // surfaces and not outnumber them. A problem with a look is reported but does not change the
  // exit status.
  for (std::size_t i = 0; i < request.Looks.size(); ++i) {
    for (const std::string& p : request.Looks[i].Problems) {
      PrintMessageLine(stderr, "velkor-export: surface " + MDCNameToString(model.Surfaces[i].Name) + ": " + p);
    }
  }

  std::string error;
  TGltfExportReport report;
  if (!ExportGltf(model, request, o.Out, &error, &report)) {
    PrintMessageLine(stderr, "velkor-export: " + error);
    return 1;
  }
  PrintMessageLine(stdout, "velkor-export: wrote " + o.Out + " (" + std::to_string(report.BytesWritten) + " bytes in " +
                               std::to_string(report.Files.size()) + (report.Files.size() == 1 ? " file)" : " files)"));
  if (report.Skin.Written) PrintSkin(report.Skin);
  // This note and the next describe a file already written, so the status stays 0.
  if (report.UnplacedTagPoses > 0) {
    PrintMessageLine(stdout, "velkor-export: placed " + std::to_string(report.UnplacedTagPoses) +
                                 " tag poses unturned and unscaled: their axes have no length, are not finite or are "
                                 "too long for glTF's numbers");
  }
  if (report.DegenerateTriangles > 0) {
    // The cast makes the argument match %llu whatever integer type the counter has.
    std::printf("velkor-export: left out %llu triangle%s that name one vertex twice (they cover nothing)\n",
                static_cast<unsigned long long>(report.DegenerateTriangles), report.DegenerateTriangles == 1 ? "" : "s");
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Main's result passes through this wrapper to become the exit status. All the work belongs
  // inside the lambda, so that running out of memory is reported under the tool's name.
  return RunReportingOutOfMemory("velkor-export", [&] { return Main(argc, argv); });
}
