// The web edition's viewer: what the desktop window does, called by the page's script
// (web/site/velkor.js) through the functions below. Each opens, loads, binds, draws and exports
// through the same core functions the window and the tools call; this file only holds the page's
// choices between them and answers in JSON. The game folder is /game in the module's memory
// file system, where the page writes the files and archives dropped on it.
#include <emscripten.h>
#include <emscripten/html5.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Messages.h"
#include "engine/Torvik_Types_Engine.h"
#include "export/GltfExport.h"
#include "export/GltfSkinReportText.h"
#include "export/PartSurfaces.h"
#include "files/GameFileIndex.h"
#include "files/GameFileLookup.h"
#include "files/GameFolder.h"
#include "files/GamePath.h"
#include "assembly/CharacterAssembly.h"
#include "model/ModelAttachments.h"
#include "assembly/ModelLoad.h"
#include "formats/NamedAnimation.h"
#include "model/SkeletalDetail.h"
#include "model/SkeletalFrames.h"
#include "assembly/SkeletonChoice.h"
#include "assembly/SkeletonPairing.h"
#include "formats/SkinFiles.h"
#include "model/UnitMDC.h"
#include "model/VertexAnimation.h"
#include "formats/WeaponConfig.h"
#include "shaders/Torvik_Shader_System.h"
#include "shaders/shaderValues.h"
#include "view/AssemblyDraw.h"
#include "view/CameraControl.h"
#include "view/CameraFraming.h"
#include "view/ThreeDView_Engine.h"
#include "view/Torvik_Timer.h"

using nlohmann::json;

namespace {

constexpr const char* kGameFolder = "/game";
constexpr const char* kExportFolder = "/export";

// What the page has chosen, beside the engine's own view state.
struct TWebViewer {
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE Context = 0;
  std::string LoadedFile;  // the locator of the model shown, "" for none
  std::string MainModelFile;  // the main model's own: a character's body mesh, else LoadedFile
  std::string Error;       // why the last load failed, "" when it did not
  std::vector<TSkinFile> Skins;
  int WornSkin = 0;  // 0 the model's own, else Skins[WornSkin - 1]
  std::vector<TNamedAnimation> WeaponAnimations;
  TSceneParts Parts;
  TTagMark Mark;
  std::vector<json> Messages;  // shown since the page last asked, oldest first
  std::string Answer;          // the last answer handed to the page
};

TWebViewer& Viewer() {
  static TWebViewer viewer;
  return viewer;
}

const char* Answer(const json& j) {
  Viewer().Answer = j.dump(-1, ' ', false, json::error_handler_t::replace);
  return Viewer().Answer.c_str();
}

// Texts of the core are bytes, mostly ASCII; the page shows them as Latin-1 as the desktop does.
std::string Latin1ToUtf8(std::string_view bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

void FillWeaponAnimations() {
  TWebViewer& v = Viewer();
  v.WeaponAnimations.clear();
  if (!Model.Loaded || IsSkeletalFormat(Model.Format) || !Engine.Files) return;
  const std::string config = FindWeaponConfigBeside(*Engine.Files, v.LoadedFile);
  TWeaponConfig weapon;
  std::string error;
  if (!config.empty() && ReadWeaponConfig(Engine.Files.get(), config, weapon, error)) v.WeaponAnimations = weapon.Animations;
}

json AnimationJson(const TNamedAnimation& a) {
  return {{"name", Latin1ToUtf8(a.Name)}, {"frames", a.NumFrames}, {"fps", a.Fps}};
}

// The skeletal model's boxes, as the Settings tab fills them.
json SkeletalJson() {
  const TSkeletalPart& part = Model.Skeletal;
  json skeletons = json::array();
  for (const std::string& c : part.SkeletonChoices) {
    const TGameFileEntry* e = Engine.Files ? FindGameFileLocator(*Engine.Files, c) : nullptr;
    skeletons.push_back(Latin1ToUtf8(e != nullptr ? e->Name : c));
  }
  json animations = json::array();
  for (const TSkeletalAnimation& a : part.Animations) animations.push_back(AnimationJson(a.Anim));
  const TSkeleton* paired = part.Paired >= 0 && static_cast<std::size_t>(part.Paired) < part.Skeletons.size()
                                ? part.Skeletons[static_cast<std::size_t>(part.Paired)].get()
                                : nullptr;
  return {{"skeletons", skeletons},
          {"skeleton", PairedSkeletonChoice(Model)},
          {"wholeFrames", paired != nullptr ? paired->NumFrames : 0},
          {"animations", animations},
          {"legs", part.Legs.Animation},
          {"torso", part.Torso.Animation}};
}

// The models hung on the main model, in the tree's order: each one's game path, the tag it
// hangs on and the index in this list of the model it hangs from (-1 the main model).
json AttachmentsJson() {
  json out = json::array();
  if (!Model.Loaded) return out;
  std::vector<TAttachmentPath> paths;
  ForEachAttachment(std::as_const(Model), [&](const TModelAttachment& a, const TAttachmentPath& path) {
    const TGameFileEntry* e = Engine.Files ? FindGameFileLocator(*Engine.Files, a.File) : nullptr;
    const TAttachmentPath parent(path.begin(), path.end() - 1);
    const auto p = std::find(paths.begin(), paths.end(), parent);
    out.push_back({{"model", Latin1ToUtf8(e != nullptr ? e->Name : a.File)},
                   {"tag", Latin1ToUtf8(a.Tag)},
                   {"parent", parent.empty() || p == paths.end() ? -1 : static_cast<int>(p - paths.begin())},
                   {"shown", a.Shown}});
    paths.push_back(path);
  });
  return out;
}

// One surface of the Visible Surfaces list: its name and check mark, and what it draws.
json SurfaceJson(const TPartSurface& s) {
  json surface{{"name", Latin1ToUtf8(s.Name)}, {"visible", s.Visible}, {"shader", Latin1ToUtf8(s.Look.ShaderName)},
               {"picture", Latin1ToUtf8(s.Look.PictureFile)}, {"missing", json::array()}};
  for (const std::string& m : s.Look.Missing) surface["missing"].push_back(Latin1ToUtf8(m));
  return surface;
}

json StateJson() {
  TWebViewer& v = Viewer();
  json surfaces = json::array();
  json parts = json::array();
  json tags = json::array();
  json skins = json::array();
  if (Model.Loaded && Engine.ShaderManager) {
    // Every part of the assembly, the main model first: its surfaces are also "surfaces".
    for (const TSurfacePart& part : AssemblySurfaces(Model, v.MainModelFile, *Engine.ShaderManager)) {
      json list = json::array();
      for (const TPartSurface& s : part.Surfaces) list.push_back(SurfaceJson(s));
      if (part.Path.empty()) surfaces = list;
      parts.push_back({{"name", Latin1ToUtf8(part.Name)}, {"tag", Latin1ToUtf8(part.Tag)}, {"surfaces", list}});
    }
    for (std::uint32_t i = 0; i < Model.NumTags && i < Model.TagNames.size(); ++i)
      tags.push_back(Latin1ToUtf8(MDCNameToString(Model.TagNames[i])));
    for (const TSkinFile& s : v.Skins) skins.push_back(Latin1ToUtf8(s.Name));
  }
  json weapon = json::array();
  for (const TNamedAnimation& a : v.WeaponAnimations) weapon.push_back(AnimationJson(a));
  json messages = json::array();
  for (const json& m : v.Messages) messages.push_back(m);
  v.Messages.clear();
  json state{{"file", Latin1ToUtf8(v.LoadedFile)},
             {"loaded", Model.Loaded},
             {"error", v.Error.empty() ? json(nullptr) : json(Latin1ToUtf8(v.Error))},
             {"format", Model.Loaded ? static_cast<int>(Model.Format) : -1},
             {"skeletal", Model.Loaded && IsSkeletalFormat(Model.Format)},
             {"frames", Model.Loaded ? Model.NumFrames : 0},
             {"frame", Model.CurrentFrame},
             {"playing", Model.Playing},
             {"surfaces", surfaces},
             {"parts", parts},
             {"tags", tags},
             {"attachments", AttachmentsJson()},
             {"skins", skins},
             {"skin", v.WornSkin},
             {"weaponAnimations", weapon},
             {"camera", {{"yaw", CameraYaw}, {"pitch", CameraPitch}, {"distance", CameraDistance}, {"height", CameraHeight}}},
             {"framesDrawn", FramesDrawn},
             {"messages", messages}};
  if (Model.Loaded && IsSkeletalFormat(Model.Format)) {
    state["skeleton"] = SkeletalJson();
    const TDrawnCounts drawn = DrawnCounts(Model);
    state["drawn"] = {{"vertices", drawn.Vertices}, {"triangles", drawn.Triangles}};
  }
  return state;
}

void MakeCurrent() {
  if (Viewer().Context) emscripten_webgl_make_context_current(Viewer().Context);
}

// "Frame Model": the box around the current frame fills about two thirds of the view.
void FrameModel() {
  if (!Model.Loaded || !ViewReady) return;
  TVec3 min, max;
  TCameraPlacement at;
  PlaceAttachments(Model);
  if (!AssemblyBounds(Model, min, max) || !FrameBox(min, max, CameraYaw, ViewWidth, ViewHeight, at)) return;
  CameraDistance = at.Distance;
  CameraPitch = at.Pitch;
  CameraHeight = at.Height;
  CameraTarget = at.Target;
}

void ShowNoModel() {
  TWebViewer& v = Viewer();
  v.LoadedFile.clear();
  v.Skins.clear();
  v.WornSkin = 0;
  v.WeaponAnimations.clear();
  v.Mark = {};
}

// Loads locator as "Load Model" does and frames it, as a model opened from the model browser.
void OpenModel(const std::string& locator) {
  TWebViewer& v = Viewer();
  if (!Engine.ShaderManager) return;
  MakeCurrent();
  v.Error.clear();
  TModelLoadResult load;
  try {
    load = LoadModelAndShaders(Model, *Engine.ShaderManager, locator);
  } catch (const std::exception& e) {
    Model.Loaded = false;
    load = TModelLoadResult{};
    load.Failure = e.what();
  }
  if (!load.Loaded) {
    ShowNoModel();
    v.Error = load.Failure.empty() ? "the file is not a model that loads" : load.Failure;
    if (!load.FailureShown)
      ShowMessageBox(kApplicationTitle, "The model could not be loaded.\r\rFilename: " + locator + "\rReason: " + load.Failure);
    return;
  }
  v.LoadedFile = locator;
  v.MainModelFile = load.BodyFile.empty() ? locator : load.BodyFile;
  v.Mark = {};
  v.Skins = FindModelSkins(Engine.ShaderManager->GameFiles(), locator);
  v.WornSkin = 0;
  for (std::size_t i = 0; !Model.SkinFile.empty() && i < v.Skins.size(); ++i)
    if (v.Skins[i].Locator == Model.SkinFile) v.WornSkin = static_cast<int>(i) + 1;
  FillWeaponAnimations();
  FrameModel();
  if (!load.ShaderFailure.empty()) ShowMessageBox(kApplicationTitle, load.ShaderFailure);
  if (!load.LeftOut.empty()) ShowMessageBox(kApplicationTitle, load.LeftOut);
}

std::string ModelSource(const TGameFileIndex& files, const TGameFileEntry& e) {
  if (e.IsLoose()) return "";
  const std::vector<std::string>& archives = files.Archives();
  const std::string& archive = e.Archive < archives.size() ? archives[e.Archive] : std::string();
  return std::filesystem::path(archive).filename().string();
}

}  // namespace

extern "C" {

// Makes the WebGL 2 context of the canvas named by selector, indexes the (empty) game folder and
// sets the view up. Returns "" or why the view cannot run.
EMSCRIPTEN_KEEPALIVE const char* velkor_start(const char* selector, int width, int height) {
  TWebViewer& v = Viewer();
  SetMessageHook([](const std::string& caption, const std::string& text) {
    std::string t = text;
    std::replace(t.begin(), t.end(), '\r', '\n');
    Viewer().Messages.push_back({{"caption", Latin1ToUtf8(caption)}, {"text", Latin1ToUtf8(t)}});
  });
  EmscriptenWebGLContextAttributes attributes;
  emscripten_webgl_init_context_attributes(&attributes);
  attributes.majorVersion = 2;
  attributes.minorVersion = 0;
  attributes.alpha = false;
  attributes.depth = true;
  attributes.stencil = true;
  attributes.antialias = false;  // as the desktop's window, whose pictures the tests compare
  attributes.preserveDrawingBuffer = true;
  v.Context = emscripten_webgl_create_context(selector, &attributes);
  if (v.Context <= 0) return "this browser offers no WebGL 2";
  MakeCurrent();
  std::filesystem::create_directories(kGameFolder);
  SetEngineGameFolder(kGameFolder);
  OpenGameFolder();
  BuildShaderValueTable();
  ViewWidth = width;
  ViewHeight = height;
  InitView();
  return "";
}

// Indexes the game folder again after the page wrote files into it: its loose files and archives,
// scripts read, as "Open Game Folder…" does; a model shown is loaded again from the new index.
// Returns {"errors": [...], "models": [{"path", "source", "locator"}...]} (characters first).
EMSCRIPTEN_KEEPALIVE const char* velkor_open_game() {
  TWebViewer& v = Viewer();
  MakeCurrent();
  const std::string shown = v.LoadedFile;
  Model.Loaded = false;
  SwitchGameFolder(kGameFolder);
  json errors = json::array();
  for (const std::string& e : GameFolderErrors()) errors.push_back(Latin1ToUtf8(e));
  json models = json::array();
  const TGameFileIndex& files = *Engine.Files;
  static const std::vector<std::string> kSuffixes{".char", ".mdc", ".md3", ".mdm", ".mds"};
  std::vector<const TGameFileEntry*> characters, others;
  for (const TGameFileEntry* e : files.List()) {
    if (std::none_of(kSuffixes.begin(), kSuffixes.end(), [e](const std::string& s) { return EndsWithIgnoringCase(e->Name, s); }))
      continue;
    (EndsWithIgnoringCase(e->Name, ".char") ? characters : others).push_back(e);
  }
  characters.insert(characters.end(), others.begin(), others.end());
  for (const TGameFileEntry* e : characters)
    models.push_back({{"path", Latin1ToUtf8(e->Name)}, {"source", Latin1ToUtf8(ModelSource(files, *e))},
                      {"locator", GameFileLocator(files, *e)}});
  if (!shown.empty()) {
    if (FindGameFileLocator(files, shown) != nullptr) OpenModel(shown);
    else ShowNoModel();
  }
  return Answer({{"errors", errors}, {"models", models}});
}

// Opens a model by its locator (from the model list) or its game path ("models/x.md3").
EMSCRIPTEN_KEEPALIVE const char* velkor_open_model(const char* name) {
  std::string locator = name;
  if (Engine.Files && FindGameFileLocator(*Engine.Files, locator) == nullptr) {
    const std::string found = FindGameFile(*Engine.Files, locator);
    if (!found.empty()) locator = found;
  }
  OpenModel(locator);
  return Answer(StateJson());
}

EMSCRIPTEN_KEEPALIVE const char* velkor_state() { return Answer(StateJson()); }

// Draws one frame into the canvas.
EMSCRIPTEN_KEEPALIVE void velkor_draw() {
  MakeCurrent();
  RenderFrame(Viewer().Mark, Viewer().Parts);
}

EMSCRIPTEN_KEEPALIVE void velkor_resize(int width, int height) {
  MakeCurrent();
  ResizeView(width, height);
}

// The frame bar: pauses and shows frame n (0 to frames - 1), the attached models as their
// clocks stand by then.
EMSCRIPTEN_KEEPALIVE const char* velkor_set_frame(int n) {
  if (Model.Loaded && Model.NumFrames > 0) {
    Model.Playing = false;
    ShowCharacterFrame(Model, std::clamp<int>(n, 0, static_cast<int>(Model.NumFrames) - 1));
  }
  return Answer(StateJson());
}

EMSCRIPTEN_KEEPALIVE void velkor_play(int playing) {
  if (Model.Loaded) Model.Playing = playing != 0;
}

// The Animation box: "" plays the whole model (or skeleton), else the named animation of a
// skeletal model's group or of a weapon's config, on both halves of a body.
EMSCRIPTEN_KEEPALIVE const char* velkor_set_animation(const char* name) {
  TWebViewer& v = Viewer();
  const std::string wanted = name;
  if (!Model.Loaded) return Answer(StateJson());
  if (!IsSkeletalFormat(Model.Format)) {
    const TNamedAnimation* chosen = nullptr;
    for (const TNamedAnimation& a : v.WeaponAnimations)
      if (a.Name == wanted) chosen = &a;
    if (chosen != nullptr || wanted.empty()) PlayNamedAnimation(Model, chosen);
    else ShowMessageBox(kApplicationTitle, "The animation could not be played.\r\rReason: the model has no animation " + wanted);
    return Answer(StateJson());
  }
  std::string why;
  if (!SelectSkeletalAnimations(Model, Engine.Files.get(), wanted, wanted, &why))
    ShowMessageBox(kApplicationTitle, "The animation could not be played.\r\rReason: " + why);
  return Answer(StateJson());
}

// "Legs" and "Torso": items of the animation list, -1 the whole skeleton.
EMSCRIPTEN_KEEPALIVE const char* velkor_set_halves(int legs, int torso) {
  if (Model.Loaded && IsSkeletalFormat(Model.Format)) {
    std::string why;
    if (!PlaySkeletalAnimations(Model, legs, torso, &why))
      ShowMessageBox(kApplicationTitle, "The animation could not be played.\r\rReason: " + why);
  }
  return Answer(StateJson());
}

EMSCRIPTEN_KEEPALIVE const char* velkor_set_skeleton(int choice) {
  if (Model.Loaded && choice >= 0) {
    std::string why;
    if (!ChooseSkeleton(Model, Engine.Files.get(), static_cast<std::size_t>(choice), &why))
      ShowMessageBox(kApplicationTitle, "The skeleton could not be used.\r\rReason: " + why);
  }
  return Answer(StateJson());
}

EMSCRIPTEN_KEEPALIVE void velkor_set_detail(float detail) {
  if (Model.Loaded) SetSkeletalDetail(Model, std::clamp(detail, 0.0f, 1.0f));
}

// The Skin box: 0 the model's own shaders, else the model's skins in the order state() lists.
EMSCRIPTEN_KEEPALIVE const char* velkor_set_skin(int index) {
  TWebViewer& v = Viewer();
  if (!Model.Loaded || !Engine.ShaderManager || index < 0 || index > static_cast<int>(v.Skins.size()))
    return Answer(StateJson());
  TModelSkin skin;
  if (index > 0) {
    const TSkinFile& file = v.Skins[static_cast<std::size_t>(index - 1)];
    std::string error;
    if (!ReadSkinFile(&Engine.ShaderManager->GameFiles(), file.Locator, skin, error)) {
      ShowMessageBox(kApplicationTitle, "The skin could not be loaded.\r\rFilename: " + file.Locator + "\rReason: " + error);
      return Answer(StateJson());
    }
  }
  MakeCurrent();
  const std::string failure = ApplySkin(Model, *Engine.ShaderManager, index > 0 ? &skin : nullptr);
  v.WornSkin = index;
  if (!failure.empty()) ShowMessageBox(kApplicationTitle, failure);
  return Answer(StateJson());
}

EMSCRIPTEN_KEEPALIVE void velkor_set_surface_visible(int surface, int visible) {
  if (Model.Loaded && surface >= 0 && static_cast<std::uint32_t>(surface) < Model.NumSurfaces)
    Model.Surfaces[static_cast<std::size_t>(surface)].Visible = visible != 0;
}

// A surface of part part of the list state() gives as "parts" (0 the main model, then the
// attached models depth first, as AssemblySurfaces lists them).
EMSCRIPTEN_KEEPALIVE void velkor_set_part_surface_visible(int part, int surface, int visible) {
  if (!Model.Loaded || part < 0 || surface < 0) return;
  TMDCFile* model = part == 0 ? &Model : nullptr;
  int at = 0;
  ForEachAttachment(Model, [&](TModelAttachment& a, const TAttachmentPath&) {
    if (++at == part) model = &a.Model;
  });
  if (model != nullptr && static_cast<std::uint32_t>(surface) < model->NumSurfaces &&
      static_cast<std::size_t>(surface) < model->Surfaces.size())
    model->Surfaces[static_cast<std::size_t>(surface)].Visible = visible != 0;
}

// What the frame shows beside the model: the grid, the overlay, the skeleton and tags, the
// tag marked (-1 none).
EMSCRIPTEN_KEEPALIVE void velkor_set_view(int grid, int overlay, int skeleton, int markedTag) {
  TWebViewer& v = Viewer();
  v.Parts.Grid = grid != 0;
  v.Parts.Overlay = overlay != 0;
  v.Parts.Skeleton = skeleton != 0;
  v.Mark = TTagMark{{}, markedTag};
}

// The whole camera, as velkor-render's options give it: the point it turns about and looks at too.
EMSCRIPTEN_KEEPALIVE void velkor_set_camera(float yaw, float pitch, float distance, float height, float x, float y, float z) {
  CameraYaw = yaw;
  CameraPitch = pitch;
  CameraDistance = distance;
  CameraHeight = height;
  CameraTarget = TVec3{x, y, z};
}

// The frame shown, for the frame bar while the model plays.
EMSCRIPTEN_KEEPALIVE int velkor_current_frame() { return Model.Loaded ? Model.CurrentFrame : 0; }

EMSCRIPTEN_KEEPALIVE void velkor_frame_model() { FrameModel(); }

// The clock of the animation and the shaders: frozen at seconds (a still, as velkor-render's
// --time), or running again when seconds is not finite.
EMSCRIPTEN_KEEPALIVE void velkor_set_time(double seconds) {
  if (std::isfinite(seconds)) {
    Engine.Timer = MakeEngineOwned<THiResTimer>([] { return std::int64_t{0}; }, 1000000000);
    Engine.Timer->TotalTime = seconds;
  } else {
    Engine.Timer = MakeEngineOwned<THiResTimer>();
  }
}

// The mouse over the view: button 0 left, 2 right, others other; y grows downwards.
EMSCRIPTEN_KEEPALIVE void velkor_mouse(int what, int button, int x, int y) {
  const TMouseButton b = button == 0 ? TMouseButton::Left : button == 2 ? TMouseButton::Right : TMouseButton::Other;
  if (what == 0) ViewMouseDown(b, x, y);
  if (what == 1) ViewMouseMove(x, y);
  if (what == 2) ViewMouseUp();
}

EMSCRIPTEN_KEEPALIVE void velkor_wheel(int delta) { ViewMouseWheel(delta); }

// "Export glTF…": the model as shown (surfaces switched off left out, its skin, the attached
// models shown) as a .glb in the module's file system. Returns {"file", "text"} with what the
// status line says, or {"error"}.
EMSCRIPTEN_KEEPALIVE const char* velkor_export_glb() {
  TWebViewer& v = Viewer();
  if (!Model.Loaded || !Engine.ShaderManager) return Answer({{"error", "no model is loaded"}});
  // A skin writes every named animation: the skeletons they play are read first, within their
  // budget; past it the export is refused rather than written without them.
  if (IsSkeletalFormat(Model.Format)) {
    const TAnimationSkeletonsRead read = ReadAnimationSkeletons(Model, Engine.Files.get());
    if (!read.Ok()) return Answer({{"error", Latin1ToUtf8("The model could not be exported: " + read.Reasons)}});
  }
  const std::string stem = std::filesystem::path(v.LoadedFile).stem().string();
  TGltfExportRequest request = WholeModelRequest(Model, stem);
  for (std::size_t i = 0; i < request.Surfaces.size() && i < Model.Surfaces.size(); ++i)
    request.Surfaces[i] = Model.Surfaces[i].Visible;
  ResolveAssemblyLooks(Model, *Engine.ShaderManager, request);
  std::filesystem::create_directories(kExportFolder);
  const std::string file = std::string(kExportFolder) + "/" + (stem.empty() ? "model" : stem) + ".glb";
  std::string error;
  TGltfExportReport report;
  if (!ExportGltf(Model, request, file, &error, &report)) return Answer({{"error", Latin1ToUtf8(error)}});
  const auto written = std::count(request.Surfaces.begin(), request.Surfaces.end(), true);
  return Answer({{"file", file},
                 {"bytes", report.BytesWritten},
                 {"surfaces", written},
                 {"of", request.Surfaces.size()},
                 {"frames", request.LastFrame - request.FirstFrame + 1}});
}

}  // extern "C"
