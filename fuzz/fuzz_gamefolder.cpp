// Fuzz target of a whole game folder, held in a small index in memory: a model, a script and
// four pictures as loose files and one .pk3 archive, all cut from the input, read through the
// road the viewer takes without OpenGL: script discovery and cutting, the model's load and the
// shaders it requests, parsing, and every picture those shaders and the model's plain references
// name, looked up among the game's files and decoded from their bytes. The input is the parts
// "model, script, TGA, JPEG, BMP, DDS, archive" separated by kSeparator; an empty part is no file.
// Beyond crashes, a finding is any name from the input that resolves outside the game.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "engine/AsciiCase.h"
#include "engine/Convert.h"
#include "engine/FileData.h"
#include "engine/Torvik_Types_Engine.h"
#include "files/GameFileIndex.h"
#include "files/GameFileLookup.h"
#include "model/UnitMDC.h"
#include "shaders/ShaderText.h"
#include "shaders/Torvik_Shader_System.h"
#include "shaders/shaderValues.h"
#include "textures/BMPDecode.h"
#include "textures/DDSDecode.h"
#include "textures/JPGDecode.h"
#include "textures/TGADecode.h"

namespace {

constexpr std::string_view kSeparator = "\n%%\n";
// Where each part lies in the game; the last part is an archive's bytes.
constexpr const char* kLooseNames[] = {"models/fuzz/m.mdc",   "scripts/fuzz.shader", "textures/fuzz/t.tga",
                                       "textures/fuzz/j.jpg", "textures/fuzz/b.bmp", "textures/fuzz/d.dds"};
constexpr std::size_t kParts = std::size(kLooseNames) + 1;
// Blocks requested beside the model's own shaders, so that a script alone reaches the pictures.
constexpr std::size_t kMaxExtraRequests = 32;

std::vector<std::vector<std::uint8_t>> SplitParts(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<std::vector<std::uint8_t>> parts;
  std::size_t start = 0;
  while (parts.size() + 1 < kParts) {
    const std::size_t at = input.find(kSeparator, start);
    if (at == std::string_view::npos) break;
    parts.emplace_back(data + start, data + at);
    start = at + kSeparator.size();
  }
  parts.emplace_back(data + start, data + size);
  return parts;
}

// A locator of the index; in an index from memory it is a game path itself, so one that is not
// would name something outside the game.
void CheckLocator(const TGameFileIndex& files, const std::string& locator) {
  if (locator.empty()) return;
  TGamePath path;
  FuzzCheck(SplitGamePath(locator, path), "a name from the input resolved outside the game");
  FuzzCheck(FindGameFileLocator(files, locator) != nullptr, "a locator that names no file of the index");
}

// Reads and decodes the picture at locator as its loader would, without the upload.
void DecodePicture(const TGameFileIndex& files, const std::string& locator) {
  std::vector<std::uint8_t> bytes;
  try {
    ReadGameFileBytes(&files, locator, bytes);
  } catch (const EInOutError&) {
    return;  // a member that cannot be read counts as missing
  }
  const std::string ending = UpperAscii(locator.size() >= 4 ? locator.substr(locator.size() - 4) : locator);
  TDecodedImage image;
  TDecodeResult r;
  if (ending == ".TGA") {
    r = DecodeTGA(bytes.data(), bytes.size(), locator, image);
  } else if (ending == ".BMP") {
    r = DecodeBMP(bytes.data(), bytes.size(), locator, image);
  } else if (ending == ".JPG") {
    r = DecodeJPG(bytes.data(), bytes.size(), locator, image);
  } else if (ending == ".DDS") {
    TDDSHeader header;
    TDDSFormat format;
    TDDSLayout layout;
    if (ParseDDSHeader(bytes.data(), bytes.size(), header) && MatchDDSFormat(header, format))
      PlanDDSLevels(header, format, bytes.size(), layout);
    return;
  } else {
    return;
  }
  if (r.Ok())
    FuzzCheck(image.Pixels.size() == std::size_t{image.Width} * image.Height * image.Channels, "pixels and sides differ");
}

// The front end's lookup: folder + stem (name without a known last extension) with .bmp, .dds,
// .tga and .jpg, the first found decoded.
void FrontEndPicture(const TGameFileIndex& files, const std::string& folder, const std::string& name) {
  std::string stem = name;
  const std::size_t dot = name.rfind('.'), sep = name.find_last_of("\\/");
  if (dot != std::string::npos && (sep == std::string::npos || sep < dot)) {
    const std::string ext = LowerAscii(name.substr(dot));
    if (ext == ".tga" || ext == ".jpg" || ext == ".dds" || ext == ".bmp") stem.resize(dot);
  }
  for (const char* ext : {".bmp", ".dds", ".tga", ".jpg"}) {
    const std::string locator = FindGameFile(files, folder + stem + ext);
    if (locator.empty()) continue;
    CheckLocator(files, locator);
    DecodePicture(files, locator);
    return;
  }
}

// The shader textures' lookup of a picture a script names: the name with every picture
// extension cut, found with .jpg, .tga, .dds or .bmp, then loaded through the front end.
void ShaderPicture(const TGameFileIndex& files, const std::string& name) {
  std::string stem = LowerAscii(ToBackslashes(name));
  for (const char* ext : {".tga", ".jpg", ".dds", ".bmp"}) {
    const std::size_t at = stem.find(ext);
    if (at != std::string::npos) stem.resize(at);
  }
  for (const char* ext : {".jpg", ".tga", ".dds", ".bmp"}) {
    const std::string locator = FindGameFile(files, stem + ext);
    CheckLocator(files, locator);
    if (!locator.empty()) {
      FrontEndPicture(files, "", stem);
      return;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SilenceMessages();
  BuildShaderValueTable();
  // No folder of the engine paths exists: every script comes from the index.
  SetEnginePaths("/nonexistent-velkor-fuzz");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::vector<std::uint8_t>> parts = SplitParts(data, size);
  std::vector<TMemoryGameFile> loose, archives;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (parts[i].empty()) continue;
    if (i < std::size(kLooseNames)) {
      loose.push_back({kLooseNames[i], std::move(parts[i])});
    } else {
      archives.push_back({"pak0.pk3", std::move(parts[i])});
    }
  }
  const TGameFileIndex files(std::move(loose), std::move(archives));
  TShaderManager manager("/nonexistent-velkor-fuzz\\RTCW\\", files, /*scanProgramFolder=*/false);
  for (const std::string& script : manager.ScriptFiles) CheckLocator(files, script);

  TMDCFile model;
  const std::string modelFile = FindGameFile(files, "models/fuzz/m.mdc");
  if (!modelFile.empty()) {
    std::vector<std::uint8_t> bytes;
    try {
      ReadGameFileBytes(&files, modelFile, bytes);
      LoadMDC(model, bytes, modelFile);
    } catch (const EInOutError&) {
    }
  }
  std::vector<std::string> plainNames;
  if (model.Loaded) {
    for (const TMDCSurface& s : model.Surfaces)
      for (const TMDCShaderRef& ref : s.ShaderRefs) {
        const std::string raw = MDCNameToString(ref.Name);
        manager.RequestShader(CleanShaderName(raw));
        plainNames.push_back(raw);
      }
  }
  for (std::size_t i = 0; i < manager.Sources.size() && i < kMaxExtraRequests; ++i)
    manager.RequestShader(manager.Sources[i].Name);

  for (const std::string& name : manager.Requested) {
    const std::int32_t i = manager.FindShaderSource(name);
    if (i < 0) continue;
    try {
      manager.ParseShader(manager.Sources[static_cast<std::size_t>(i)].Name, manager.Sources[static_cast<std::size_t>(i)].Body);
    } catch (const EConvertError&) {
    } catch (const EListError&) {
    }
  }
  for (std::int32_t s = 0; s < manager.Count(); ++s) {
    const TShader& shader = manager.GetShader(s);
    for (const std::string* name : {&shader.EditorImage, &shader.BumpMap, &shader.DiffuseMap, &shader.SpecularMap})
      if (!name->empty()) ShaderPicture(files, *name);
    for (const TLayer& stage : shader.Layers) {
      const std::size_t pictures = std::min<std::size_t>(stage.TextureNames.size(), kMaxStageTextures);
      for (std::size_t k = 0; k < pictures; ++k)
        if (!stage.TextureNames[k].empty() && stage.TextureNames[k][0] != '$') ShaderPicture(files, stage.TextureNames[k]);
    }
  }
  // A reference without a shader: the plain picture of its own name, its folder split off at
  // the last "\" or ":".
  for (const std::string& raw : plainNames) {
    if (manager.FindShader(CleanShaderName(raw)) >= 0) continue;
    const std::size_t sep = raw.find_last_of("\\:");
    const std::string dir = sep == std::string::npos ? std::string() : raw.substr(0, sep);
    FrontEndPicture(files, dir.empty() ? std::string() : dir + "\\", sep == std::string::npos ? raw : raw.substr(sep + 1));
  }
  return 0;
}
