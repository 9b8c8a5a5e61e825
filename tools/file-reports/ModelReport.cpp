#include "ModelReport.h"

#include <cstdio>

#include "assembly/ModelFile.h"
#include "assembly/PartAssembly.h"
#include "assembly/SkeletonPairing.h"
#include "convert/RecordLimits.h"
#include "common/ToolGameFolder.h"
#include "engine/FileData.h"
#include "engine/Messages.h"
#include "engine/Torvik_Filesystem.h"
#include "files/GameFileIndex.h"
#include "files/GameFileLookup.h"
#include "files/GameFolder.h"
#include "files/GamePath.h"
#include "formats/SkinFiles.h"
#include "JsonOut.h"
#include "model/ModelAttachments.h"
#include "model/ModelSkin.h"
#include "model/SkeletalFrames.h"
#include "model/UnitMDC.h"
#include "ModelJson.h"
#include "ReportArguments.h"
#include "SkeletalReport.h"

namespace {

constexpr const char* kUsage =
    "usage: velkor-inspect model [--game DIR] [--skeleton MDX] [--animation NAME] [--torso-frame N]\n"
    "                            [--assemble] FILE|GAMEPATH [--frames all|N,M,...] [--skin SKINFILE]\n"
    "       velkor-inspect model --check-limits [--engine PROFILE] [--game DIR] [--skin SKINFILE] FILE|GAMEPATH|SKINFILE\n";

int Usage(const std::string& why) { return ReportUsage("model", kUsage, why); }

// The header's fields as the file's format has them: an MD3 header has no tag-name offset
// and stores its fields as signed values.
void WriteHeader(TJsonWriter& w, const TMDCFile& m) {
  const bool md3 = m.Format == TModelFormat::MD3;
  auto field = [&w, md3](const char* key, std::uint32_t v) {
    w.Key(key);
    if (md3) {
      w.Int(static_cast<std::int32_t>(v));
    } else {
      w.Unsigned(v);
    }
  };
  w.BeginObject();
  w.Key("ident").String(std::string(m.Ident, 4));
  field("version", m.Version);
  w.Key("name").String(MDCNameToString(m.Name));
  field("flags", m.Flags);
  field("numFrames", m.NumFrames);
  field("numTags", m.NumTags);
  field("numSurfaces", m.NumSurfaces);
  field("numSkins", m.NumSkins);
  field("ofsFrames", m.OfsFrames);
  if (!md3) field("ofsTagNames", m.OfsTagNames);
  field("ofsTags", m.OfsTags);
  field("ofsSurfaces", m.OfsSurfaces);
  field("ofsEnd", m.OfsEnd);
  w.EndObject();
}

// skin, when given, adds the shader it names for the surface, or null.
void WriteSurface(TJsonWriter& w, const TMDCSurface& s, const TModelSkin* skin) {
  w.BeginObject();
  w.Key("name").String(MDCNameToString(s.Name));
  w.Key("numVerts").Unsigned(s.NumVerts);
  w.Key("numTriangles").Unsigned(s.NumTriangles);
  w.Key("numShaders").Unsigned(s.NumShaders);
  w.Key("shaders").BeginArray();
  for (const TMDCShaderRef& r : s.ShaderRefs) w.String(MDCNameToString(r.Name));
  w.EndArray();
  if (skin != nullptr) {
    const std::string* shader = skin->ShaderFor(MDCNameToString(s.Name));
    w.Key("skinShader");
    if (shader != nullptr) {
      w.String(*shader);
    } else {
      w.Value(TJson());
    }
  }
  w.Key("visible").Bool(s.Visible);
  WriteTrianglesAndTexCoords(w, s);
  w.Key("baseFrameIndex").BeginArray();
  for (std::uint16_t i : s.BaseFrameIndex) w.Unsigned(i);
  w.EndArray();
  w.Key("compFrameIndex").BeginArray();
  for (std::uint16_t i : s.CompFrameIndex) w.Unsigned(i);
  w.EndArray();
  w.EndObject();
}

void WriteTags(TJsonWriter& w, const TMDCFile& m) {
  w.BeginArray();
  for (std::uint32_t t = 0; t < m.NumTags; ++t) {
    w.BeginObject();
    w.Key("name").String(MDCNameToString(m.TagNames[t]));
    w.Key("frames").BeginArray();
    for (const TMDCTag& tag : m.Tags[t]) {
      w.BeginObject();
      w.Key("origin").Vec3(tag.Origin);
      if (m.Format == TModelFormat::MD3) {
        w.Key("axis").BeginArray().Vec3(tag.Axis[0]).Vec3(tag.Axis[1]).Vec3(tag.Axis[2]).EndArray();
      } else {
        w.Key("angles").BeginArray().Float(tag.Angles[0]).Float(tag.Angles[1]).Float(tag.Angles[2]).EndArray();
      }
      w.EndObject();
    }
    w.EndArray();
    w.EndObject();
  }
  w.EndArray();
}

// A locator as the game names it: the game path of a file of the game, else the locator itself
// (a file on disk outside the game folder).
std::string GameNameOf(const std::string& locator) {
  const TGameFileEntry* entry = Engine.Files ? FindGameFileLocator(*Engine.Files, locator) : nullptr;
  return entry != nullptr ? std::string(entry->Name) : locator;
}

// The tree of attached models in order, depth first: each with its model and its parent as game
// paths (mainName for the main model) and the parent's tag it hangs on.
void WriteAttachments(TJsonWriter& w, const TMDCFile& m, const std::string& mainName) {
  w.Key("attachments").BeginArray();
  ForEachAttachment(m, [&](const TModelAttachment& a, const TAttachmentPath& path) {
    const TModelAttachment* parent = AttachmentAt(m, TAttachmentPath(path.begin(), path.end() - 1));
    w.BeginObject();
    w.Key("model").String(GameNameOf(a.File));
    w.Key("parent").String(parent != nullptr ? GameNameOf(parent->File) : mainName);
    w.Key("tag").String(a.Tag);
    w.EndObject();
  });
  w.EndArray();
}

// Ends the document and its line. Returns status, or 1 when writing stdout failed (a full disk,
// a closed pipe), with a message.
int Finish(TJsonWriter& w, int status) {
  w.EndObject();
  const bool written = w.Flush() && std::fputc('\n', stdout) != EOF && std::fflush(stdout) == 0;
  if (written) return status;
  std::fputs("velkor-inspect model: writing the document to stdout failed\n", stderr);
  return 1;
}

// The start of every document: {"file", "loaded", and "error" with why when it did not load.
void StartDocument(TJsonWriter& w, const std::string& file, bool loaded, const std::string& why) {
  w.BeginObject();
  w.Key("file").String(file);
  w.Key("loaded").Bool(loaded);
  if (!loaded) w.Key("error").String(why);
}

// The end of a --check-limits document: the profile, whether it fits and every limit broken.
int WriteLimits(TJsonWriter& w, const TEngineProfile& profile, const std::vector<std::string>& problems) {
  w.Key("profile").String(std::string(profile.Name));
  w.Key("fits").Bool(problems.empty());
  w.Key("problems").BeginArray();
  for (const std::string& problem : problems) w.String(problem);
  w.EndArray();
  return Finish(w, problems.empty() ? 0 : 1);
}

}  // namespace

int RunModelReport(const std::vector<std::string>& args) {
  std::string file;
  std::string frames;
  std::string game;
  bool haveFrames = false;
  std::string skinFile;
  std::string skeleton, animation;
  long long torsoFrame = -1;
  bool assemble = false;
  bool checkLimits = false;
  const TEngineProfile* profile = &EngineProfiles().front();
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--assemble") {
      assemble = true;
    } else if (args[i] == "--check-limits") {
      checkLimits = true;
    } else if (args[i] == "--engine") {
      if (i + 1 >= args.size()) return Usage("--engine needs a profile");
      profile = FindEngineProfile(args[++i]);
      if (profile == nullptr) return Usage("unknown engine profile " + args[i] + " (" + EngineProfileNames() + ")");
    } else if (args[i] == "--game") {
      if (i + 1 >= args.size()) return Usage("--game needs a folder");
      game = args[++i];
    } else if (args[i] == "--frames") {
      if (i + 1 >= args.size()) return Usage("--frames needs a value");
      frames = args[++i];
      haveFrames = true;
    } else if (args[i] == "--skin") {
      if (i + 1 >= args.size()) return Usage("--skin needs a skin file");
      skinFile = args[++i];
    } else if (args[i] == "--skeleton") {
      if (i + 1 >= args.size()) return Usage("--skeleton needs an MDX file");
      skeleton = args[++i];
    } else if (args[i] == "--animation") {
      if (i + 1 >= args.size()) return Usage("--animation needs a name");
      animation = args[++i];
    } else if (args[i] == "--torso-frame") {
      std::vector<long long> one;
      if (i + 1 >= args.size() || !ParseFrameList(args[i + 1], one) || one.size() != 1) {
        return Usage("--torso-frame needs a frame number");
      }
      torsoFrame = one[0];
      ++i;
    } else if (const std::string why = TakeFileArgument(args[i], file); !why.empty()) {
      return Usage(why);
    }
  }
  if (file.empty()) return Usage("FILE is missing");
  std::vector<long long> frameList;
  const bool allFrames = haveFrames && frames == "all";
  if (haveFrames && !allFrames && !ParseFrameList(frames, frameList)) return Usage("bad --frames value " + frames);

  // A file on disk is read as it is; any other name, of the model or the skin, is a game path,
  // looked up in the game folder and its archives (indexed only then).
  // A mesh finds its skeletons among the game's files, so a named game folder, or the one the
  // model file lies in, is always opened.
  if (assemble || !game.empty() || !IsRegularFile(file) || (!skinFile.empty() && !IsRegularFile(skinFile)) ||
      (!skeleton.empty() && !IsRegularFile(skeleton)) || !FindModelGameFolder(file).empty()) {
    SetToolGameFolder(game, file);
    OpenGameFolder();
    for (const std::string& e : Engine.Files->Errors()) PrintMessageLine(stderr, "velkor-inspect model: " + e);
  }
  const std::string path = ToolModelPath(file);
  TModelSkin skin;
  if (!skinFile.empty()) {
    std::string error;
    if (!ReadUserSkinFile(skinFile, skin, error)) {
      PrintMessageLine(stderr, "velkor-inspect model: " + error);
      return 1;
    }
  }
  // A skin alone: the engines' table of its surface lines.
  if (checkLimits && EndsWithIgnoringCase(file, ".skin")) {
    std::string error;
    const bool read = ReadUserSkinFile(file, skin, error);
    TJsonWriter w(stdout);
    StartDocument(w, file, read, error);
    if (!read) return Finish(w, 1);
    const std::string problem = CheckSkinSurfaceLines(skin.File, skin.SurfaceLines, *profile);
    return WriteLimits(w, *profile, problem.empty() ? std::vector<std::string>{} : std::vector<std::string>{problem});
  }
  std::string reason;
  TMDCFile& m = Model;
  bool loaded = false;
  try {
    TMDCLoadFailure failure;
    TModelLoadOptions options;
    options.Files = Engine.Files.get();
    if (!skeleton.empty()) {
      options.Skeleton = ToolModelPath(skeleton);
    }
    loaded = LoadModelFile(m, path, &failure, options);
    reason = failure.Reason;
    if (loaded && !animation.empty()) {
      loaded = SelectSkeletalAnimations(m, Engine.Files.get(), animation, "", &reason);
    }
  } catch (const EInOutError& e) {
    reason = e.what();
  }
  if (loaded && IsSkeletalFormat(m.Format)) {
    if (m.Skeletal.Mesh != nullptr)
      for (const std::string& warning : m.Skeletal.Mesh->Warnings)
        PrintMessageLine(stderr, "velkor-inspect model: " + file + ": " + warning);
    if (torsoFrame >= static_cast<long long>(m.NumFrames)) {
      return Usage("torso frame " + std::to_string(torsoFrame) + " is out of range (the model has " +
                   std::to_string(m.NumFrames) + " frames)");
    }
    if (torsoFrame >= 0) HoldTorsoBarFrame(m, static_cast<std::int32_t>(torsoFrame));
  }
  if (loaded && assemble) {
    for (const std::string& f : HangParts(m, *Engine.Files, {}, path).Failures)
      std::fprintf(stderr, "velkor-inspect model: %s\n", f.c_str());
  }
  if (loaded) {
    if (allFrames) {
      for (std::uint32_t f = 0; f < m.NumFrames; ++f) frameList.push_back(f);
    } else if (!haveFrames && m.NumFrames > 0) {
      frameList.push_back(0);
    }
    for (long long f : frameList) {
      if (f >= static_cast<long long>(m.NumFrames)) {
        return Usage("frame " + std::to_string(f) + " is out of range (the model has " + std::to_string(m.NumFrames) +
                     " frames)");
      }
    }
  }

  // The document is written as it is produced: the decoded frames of a long animation run to
  // gigabytes, which are never held in memory.
  TJsonWriter w(stdout);
  StartDocument(w, file, loaded, reason);
  if (!loaded) return Finish(w, 1);
  if (checkLimits) {
    // The checks velkor-convert makes before writing, on the file as it is, in the skin given.
    if (!skinFile.empty()) AssignSkin(m, &skin);
    return WriteLimits(w, *profile, CheckRecordLimits(m, *profile));
  }
  if (IsSkeletalFormat(m.Format)) {
    WriteSkeletalDocument(w, m, frameList, Engine.Files.get());
    if (assemble) WriteAttachments(w, m, GameNameOf(path));
    return Finish(w, 0);
  }
  w.Key("header");
  WriteHeader(w, m);
  w.Key("frames").BeginArray();
  for (const TMDCFrame& f : m.Frames) w.BeginObject().Key("localOrigin").Vec3(f.LocalOrigin).EndObject();
  w.EndArray();
  w.Key("tags");
  WriteTags(w, m);
  w.Key("blinkSurface").Int(m.BlinkSurface);
  w.Key("currentFrame").Int(m.CurrentFrame);
  w.Key("nextFrame").Int(m.NextFrame);
  w.Key("surfaces").BeginArray();
  for (std::uint32_t s = 0; s < m.NumSurfaces; ++s) WriteSurface(w, m.Surfaces[s], skinFile.empty() ? nullptr : &skin);
  w.EndArray();
  w.Key("decoded").BeginArray();
  for (long long f : frameList) WriteDecodedFrame(w, m, static_cast<std::int32_t>(f), ENormalAxes::Model);
  w.EndArray();
  if (assemble) WriteAttachments(w, m, GameNameOf(path));
  return Finish(w, 0);
}
