// velkor-convert: writes a model as the game reads it (MD3, MDC, or the skeletal MDX, MDM and MDS),
// from any model Velkor reads or a glTF file, checked against the engine's limits before anything
// is written; or as glTF through the export.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/ToolGameFolder.h"
#include "common/ToolGltfExport.h"
#include "common/ToolModelLoad.h"
#include "common/ToolModelOptions.h"
#include "convert/ConvertFromRecord.h"
#include "convert/ConvertLoaded.h"
#include "convert/ConvertReport.h"
#include "convert/ConvertWrite.h"
#include "convert/GltfImport.h"
#include "convert/MD3Encode.h"
#include "convert/SkeletalConvert.h"
#include "engine/AsciiCase.h"
#include "engine/OutOfMemory.h"
#include "engine/ProgramInfo.h"
#include "engine/TimeZone.h"
#include "files/GameFolder.h"
#include "shaders/shaderValues.h"

namespace {

constexpr const char* kTool = "velkor-convert";

// Restates by hand what ParseOptions accepts and the defaults in TOptions, so the three have to
// change together.
constexpr const char* kUsage =
    "usage: velkor-convert [--game DIR] [--engine PROFILE] [--animation NAME]... [--fps N] [--scale S]\n"
    "                      [--name GAMEPATH] [--no-split] [--no-compression] [--no-attachments] [--lods N]\n"
    "                      [--report] [--skeleton MDX] [--skin FILE] [--attach TAG=MODEL]...\n"
    "                      [--allow-stretch] [--torso-from BONE] [--aninc FILE] [--check-character FILE]\n"
    "                      IN OUT\n"
    "  Writes IN (an MDC, MD3, MDX, MDM, MDS or .char file, a path in the game folder, or a .glb/.gltf file)\n"
    "  as OUT: .md3 or .mdc as the game reads them, .mdx, .mdm (with OUT.mdx beside it unless --skeleton\n"
    "  names the skeleton it must fit) or .mds from a rigged model (a skinned glTF, or an MDM, MDS or\n"
    "  MDX), or .glb/.gltf through the glTF export. A skeletal\n"
    "  model is posed frame by frame as the game poses it; the models of a character (or --attach) are\n"
    "  merged as surfaces unless --no-attachments. --animation writes only the named animations, in\n"
    "  order (a weapon's from the weapon.cfg beside it, a skeletal mesh's from its animation group).\n"
    "  --engine picks the limits checked before writing: any (the strictest of all, default), rtcw-mp,\n"
    "  rtcw-sp, et, etlegacy, q3. A surface past the vertex or triangle limit is split (NAME, NAME_1, ...)\n"
    "  unless --no-split; any other limit broken is an error and nothing is written. --scale multiplies\n"
    "  positions, --name sets the stored name (default: OUT's path from models/ on, else its file name),\n"
    "  --no-compression writes an MDC of base frames only, --lods N writes OUT_1 ... OUT_N beside OUT\n"
    "  with about half the triangles each, --fps sets the rate a glTF is sampled at (and of frames that\n"
    "  play whole), --report prints a JSON document of what was written on stdout.\n"
    "  Exit status: 0 written, 1 the input failed or the output would break a limit (nothing written),\n"
    "  2 usage.\n";

// Adds the converter's own options to those the tools share. ReadToolModelOption fills the
// inherited part of the same object, and the initial values here are what a run without options
// uses.
struct TOptions : TToolModelOptions {
  std::string In, Out;
  std::string Engine = "any";
  std::vector<std::string> Animations;
  // 0 means that no rate was given; ParsePositive refuses 0, so the user cannot set it.
  float Fps = 0.0f;
  float Scale = 1.0f;
  std::string Name;
  bool Split = true, Compress = true, Attachments = true, Report = false;
  // 0 means no further detail levels; --lods itself accepts 1 to 8.
  long Lods = 0;
  // The skeletal outputs' own (OUT .mdx, .mdm, .mds).
  bool AllowStretch = false;
  std::string TorsoFrom, Aninc, CheckCharacter;
};

int Usage(const std::string& why) {
  std::fprintf(stderr, "%s: %s\n%s", kTool, why.c_str(), kUsage);
  return 2;
}

// A finite number above 0.
bool ParsePositive(const char* text, float& out) {
  // strtof alone is too lenient. An unmoved end means no number, a rest after it refuses "2x",
  // errno catches values out of range, and isfinite refuses "inf" and "nan", which strtof reads.
  // out is set only on success, so a default survives a refused text.
  char* end = nullptr;
  errno = 0;
  const float v = std::strtof(text, &end);
  if (end == text || *end != '\0' || errno != 0 || !std::isfinite(v) || !(v > 0.0f)) return false;
  out = v;
  return true;
}

// Digits only, so signs and blanks are refused, and at most four of them, so the largest value is
// 9999 and strtol cannot overflow. 0 passes here; the caller sets the narrower range.
bool ParseCount(const std::string& text, long& out) {
  if (text.empty() || text.size() > 4 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  out = std::strtol(text.c_str(), nullptr, 10);
  return true;
}

// Returns "" when the options are sound, else the reason for the usage message; o may be partly
// filled by then. Checks that depend on OUT wait until the loop is done, since options may stand
// before or after the two file names.
std::string ParseOptions(int argc, char** argv, TOptions& o) {
  std::vector<std::string> positional;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Takes the argument after the option and steps i past it, returning "" on success or the
    // given text when the option came last. The value is not examined, so "--name --report" stores
    // "--report" as the name.
    auto value = [&](const char* need, std::string& into) {
      if (i + 1 >= argc) return std::string(need);
      into = argv[++i];
      return std::string();
    };
    std::string text, why;
    if (a == "--animation") {
      if (!(why = value("--animation needs a name", text)).empty()) return why;
      // Repeated options add up here, in the order given; for the other options of this chain that
      // take a value the last one wins.
      o.Animations.push_back(text);
    } else if (a == "--engine") {
      if (!(why = value("--engine needs a profile", o.Engine)).empty()) return why;
      // Refused here so that the profile lookup in Main finds the name.
      if (!FindEngineProfile(o.Engine)) return "unknown engine profile " + o.Engine + " (" + EngineProfileNames() + ")";
    } else if (a == "--fps") {
      if (!(why = value("--fps needs a number", text)).empty()) return why;
      // The upper bound is tested only once the number has parsed, so o.Fps then holds the new
      // value.
      if (!ParsePositive(text.c_str(), o.Fps) || o.Fps > 1000.0f) return "--fps needs a number above 0, at most 1000";
    } else if (a == "--scale") {
      if (!(why = value("--scale needs a number", text)).empty()) return why;
      if (!ParsePositive(text.c_str(), o.Scale)) return "--scale needs a number above 0";
    } else if (a == "--name") {
      if (!(why = value("--name needs a game path", o.Name)).empty()) return why;
      // An empty value, as from --name "", is refused because an empty Name stands for the
      // default.
      if (o.Name.empty()) return "--name needs a game path";
    } else if (a == "--lods") {
      if (!(why = value("--lods needs a count", text)).empty()) return why;
      if (!ParseCount(text, o.Lods) || o.Lods < 1 || o.Lods > 8) return "--lods needs a count from 1 to 8";
    } else if (a == "--no-split") {
      o.Split = false;
    } else if (a == "--no-compression") {
      o.Compress = false;
    } else if (a == "--no-attachments") {
      o.Attachments = false;
    } else if (a == "--report") {
      o.Report = true;
    } else if (a == "--allow-stretch") {
      o.AllowStretch = true;
    } else if (a == "--torso-from") {
      if (!(why = value("--torso-from needs a bone", o.TorsoFrom)).empty()) return why;
    } else if (a == "--aninc") {
      if (!(why = value("--aninc needs a file", o.Aninc)).empty()) return why;
    } else if (a == "--check-character") {
      if (!(why = value("--check-character needs a .char file", o.CheckCharacter)).empty()) return why;
    } else {
      // The shared options are tried only after the converter's own, so an option named in both is
      // read by the chain above. A faulty one leaves its reason in why; one that was read must not
      // fall through to the file names.
      const EToolOptionRead shared = ReadToolModelOption(argc, argv, i, o, why);
      if (shared == EToolOptionRead::Faulty) return why;
      if (shared == EToolOptionRead::Read) continue;
      // Only a leading "--" marks an option, so "-x" counts as a file name.
      if (a.rfind("--", 0) == 0) return "unknown option " + a;
      positional.push_back(a);
    }
  }
  if (positional.size() != 2) return "IN and OUT are needed";
  o.In = positional[0];
  o.Out = positional[1];
  // The ending of OUT decides which of the options make sense, so this has to follow the
  // assignment of o.Out.
  const bool skeletal = IsSkeletalOutput(o.Out);
  if (!skeletal && (o.AllowStretch || !o.TorsoFrom.empty() || !o.Aninc.empty() || !o.CheckCharacter.empty())) {
    return "--allow-stretch, --torso-from, --aninc and --check-character write skeletal models (.mdx, .mdm, .mds)";
  }
  // Skeletal outputs are finished here, before the lookup of vertex and glTF targets; that is why
  // the message below adds their three endings by hand.
  if (skeletal) return o.Lods > 0 ? "--lods writes .md3 or .mdc; an MDM keeps its detail levels itself" : "";
  const TConvertTarget* target = FindConvertTarget(o.Out);
  if (!target) {
    std::string list;
    for (const TConvertTarget& t : ConvertTargets()) list += (list.empty() ? "" : ", ") + std::string(t.Extension);
    return o.Out + " ends in none of " + list + ", .mdx, .mdm, .mds";
  }
  // glTF is in the same table as .md3 and .mdc, so it has to be ruled out for detail levels
  // separately.
  if (o.Lods > 0 && target->Format == TConvertFormat::Gltf) return "--lods writes the game's formats (.md3, .mdc), not glTF";
  return "";
}

// Goes to stderr, which keeps stdout for the --report document alone.
void Say(const std::string& line) { std::fprintf(stderr, "%s: %s\n", kTool, line.c_str()); }

// The model record of a converted model, for the glTF export: its MD3 bytes read back.
bool RecordOf(const TConvertModel& model, TMDCFile& record) {
  TMDCLoadFailure failure;
  // The name also serves as the file name for the loader, so a model without one is given a name
  // ending in .md3, matching the encoded bytes.
  return LoadModelFile(record, MD3Encode(model), model.Name.empty() ? "converted.md3" : model.Name, &failure);
}

// Says what a conversion did, as every output does: the reading's notes, then what was written
// (or why nothing was), the --report document on stdout. Returns the exit status.
int SayOutcome(const TOptions& o, bool written, const std::vector<std::string>& notes, const std::vector<std::string>& lines,
               const std::vector<std::string>& problems, const nlohmann::ordered_json& report) {
  for (const std::string& note : notes) Say(note);
  // Printed for a failed conversion as well, so a script reading stdout gets the document either
  // way and tells the two apart by the exit status.
  if (o.Report) std::printf("%s\n", report.dump(2).c_str());
  for (const std::string& line : lines) Say(line);
  if (written) return 0;
  for (const std::string& p : problems) Say(p);
  Say("nothing written");
  return 1;
}

// Used for both ways to a skeletal output, from glTF and from a loaded model, so their documents
// have the same members.
nlohmann::ordered_json SkeletalReportJson(const TSkeletalConvertResult& result) {
  return nlohmann::ordered_json{{"written", result.Written}, {"report", result.Report}, {"missingTags", result.MissingTags}};
}

// Fills what both skeletal ways share. Skeleton is left for the glTF way to set. Files is a
// borrowed pointer, so the game folder must be open before this is called and stay open while the
// request is in use.
TSkeletalConvertRequest SkeletalRequest(const TOptions& o) {
  TSkeletalConvertRequest request;
  request.Output = o.Out;
  request.AllowStretch = o.AllowStretch;
  request.TorsoFrom = o.TorsoFrom;
  request.Aninc = o.Aninc;
  request.CheckCharacter = o.CheckCharacter;
  request.Files = Engine.Files.get();
  return request;
}

// OUT .mdx, .mdm or .mds from a skinned glTF; --skeleton names the skeleton an MDM must fit.
int WriteSkeletalFromGltf(const TOptions& o) {
  TConvertSkin skin;
  std::string error;
  TSkeletalConvertRequest request = SkeletalRequest(o);
  TGltfImportOptions import;
  import.Animations = o.Animations;
  import.Fps = o.Fps;
  TGltfInput input;
  // The second step runs only if the first succeeded, so error holds the message of the one that
  // failed.
  if (!ReadGltfInput(o.In, input, &error) || !ImportGltfSkin(input, import, skin, &error)) {
    Say(o.In + ": " + error);
    return 1;
  }
  // ChosenSkeleton is asked only when --skeleton was given; otherwise the request carries an empty
  // name.
  request.Skeleton = o.Skeleton.empty() ? std::string() : ChosenSkeleton(o);
  TSkeletalConvertResult result;
  const bool written = ConvertSkeletal(skin, request, result, error);
  // error goes in as a list of one and is printed only when nothing was written, so it may be
  // empty after a success.
  return SayOutcome(o, written, skin.Notes, SkeletalOutcomeLines(result), {error}, SkeletalReportJson(result));
}

// Checks the options, opens the game folder and then takes one of four ways: glTF to skeletal,
// anything to glTF, glTF to MD3 or MDC, or a loaded model to a game format. The ways part by what
// IN and OUT end in, and each returns its own exit status.
int Main(int argc, char** argv) {
  PinLocalTimeZone();
  if (const auto status = AnswerInfoOption(argc, argv, kTool, kUsage)) return *status;
  TOptions o;
  const std::string problem = ParseOptions(argc, argv, o);
  if (!problem.empty()) return Usage(problem);

  // The folder has to be chosen before it is opened, and opened before Engine.Files is used.
  // Errors from opening are reported but do not stop the run.
  SetToolGameFolder(o.Game, o.In);
  OpenGameFolder();
  for (const std::string& e : Engine.Files->Errors()) Say(e);
  BuildShaderValueTable();
  const bool skeletal = IsSkeletalOutput(o.Out);
  // The table of output formats serves here to recognise a glTF input by its ending; null means
  // that IN is no format of that table.
  const TConvertTarget* in = FindConvertTarget(o.In);
  const bool gltfInput = in != nullptr && in->Format == TConvertFormat::Gltf;
  // Other inputs with a skeletal OUT go on to ConvertLoadedModel at the end.
  if (skeletal && gltfInput) return WriteSkeletalFromGltf(o);

  // The input in the converter's terms, and the record of a model Velkor reads (for the export).
  TConvertModel model;
  TMDCFile record;
  // Tells which of the two is filled: model while false, record once true. The branches below
  // depend on it.
  bool haveRecord = false;
  std::string error;
  if (gltfInput) {
    TGltfImportOptions import;
    import.Animations = o.Animations;
    import.Fps = o.Fps;  // --scale is the write's, for every kind of input alike
    // The folder of the stored name becomes the model folder: "models/props/lamp.md3" gives
    // "models/props", and a bare "lamp.md3" gives an empty folder. generic_string keeps forward
    // slashes on Windows too.
    const std::string stored = o.Name.empty() ? DefaultStoredName(o.Out) : o.Name;
    import.ModelFolder = std::filesystem::path(stored).parent_path().generic_string();
    TGltfInput input;
    if (!ReadGltfInput(o.In, input, &error) || !ImportGltfModel(input, import, model, &error)) {
      Say(o.In + ": " + error);
      return 1;
    }
  } else {
    const std::string path = ToolModelPath(o.In);
    bool character = false;
    // Copies only the shared part of the options, so clearing Animation below leaves o as the user
    // gave it.
    TToolModelOptions load = o;
    if (!skeletal) load.Animation.clear();  // the animations asked for are taken one by one below
    if (!LoadToolModel(kTool, path, o.In, load, record, &character)) return 1;
    haveRecord = true;
  }

  // Null only for a skeletal OUT, since ParseOptions has refused other unknown endings.
  const TConvertTarget* target = skeletal ? nullptr : FindConvertTarget(o.Out);
  if (target != nullptr && target->Format == TConvertFormat::Gltf) {
    for (const std::string& note : model.Notes) Say(note);
    // A glTF input has no record yet, so it is converted to one first, because the export works
    // from a record.
    if (!haveRecord && !RecordOf(model, record)) {
      Say(o.In + ": the model read cannot be given to the glTF export");
      return 1;
    }
    // The stem drops folder and ending: "out/lamp.glb" is exported as "lamp".
    TGltfExportRequest request = WholeModelRequest(record, std::filesystem::path(o.Out).stem().string());
    // The request starts out with the attachments, so --no-attachments has to empty the list after
    // it is built.
    if (!o.Attachments) request.Attachments.clear();
    return ExportToolGltf(kTool, record, request, o.Out, stderr);
  }

  TConvertSettings settings;
  settings.Profile = FindEngineProfile(o.Engine);
  settings.Scale = o.Scale;
  settings.Name = o.Name;
  settings.Split = o.Split;
  settings.Compress = o.Compress;
  // The cast cannot lose anything, as Lods is between 0 and 8.
  settings.Lods = static_cast<std::uint32_t>(o.Lods);
  // Only a glTF input with a vertex OUT gets here without a record, so target is not null when it
  // is dereferenced below.
  if (!haveRecord) {
    TConvertResult result;
    // The default name is filled in only on this way; a loaded model's request keeps Name as
    // given, even empty.
    settings.Name = o.Name.empty() ? DefaultStoredName(o.Out) : o.Name;
    // model is moved from and must not be used after this call.
    const bool written = WriteConverted(std::move(model), *target, settings, o.Out, result);
    return SayOutcome(o, written, result.Written.Notes, written ? ConvertOutcomeLines(result) : std::vector<std::string>{},
                      result.Problems, ConvertReportJson(result, result.Written.Notes));
  }
  // A model Velkor reads: the viewer's "Export…" road.
  TLoadedConvertRequest request;
  request.Output = o.Out;
  request.From.Files = Engine.Files.get();
  // The same lookup of IN as for the load above, so the request names the file that record was
  // read from.
  request.From.Locator = ToolModelPath(o.In);
  request.From.Animations = o.Animations;
  request.From.Attachments = o.Attachments;
  request.From.Fps = o.Fps;
  request.Settings = settings;
  // Filled for a vertex OUT as well; which half of the outcome counts is told by its Road.
  request.Skeletal = SkeletalRequest(o);
  TLoadedConvertOutcome outcome;
  const bool written = ConvertLoadedModel(record, request, outcome);
  // Only the result belonging to the road taken is reported, skeletal or vertex.
  const nlohmann::ordered_json report = outcome.Road == TOutputRoad::Skeletal
                                            ? SkeletalReportJson(outcome.Skeletal)
                                            : ConvertReportJson(outcome.Vertex, outcome.Notes);
  return SayOutcome(o, written, outcome.Notes, outcome.Lines, outcome.Problems, report);
}

}  // namespace

// The wrapper encloses the whole run, so memory running out in reading, converting or writing is
// handled in one place.
int main(int argc, char** argv) {
  return RunReportingOutOfMemory(kTool, [&] { return Main(argc, argv); });
}
