#include "export/SurfaceLook.h"

#include <algorithm>
#include <exception>
#include <map>
#include <utility>

#include "engine/FileData.h"
#include "engine/GLConstants.h"
#include "export/PictureFiles.h"
#include "files/GameFileLookup.h"
#include "model/ModelSkin.h"
#include "shaders/ShaderText.h"
#include "shaders/Torvik_Shader_System.h"
#include "textures/PictureDecode.h"
#include "textures/TextureBudget.h"

namespace {

// Half a step of an 8-bit alpha: a cutoff between two stored values, so that float rounding in
// a renderer cannot move a pixel to the other side of the test.
constexpr float kHalfAlphaStep = 0.5f / 255.0f;

// The game's files the pictures are found in; decoded pictures (null for one that failed) by
// the place of the file's data (GameFileDataKey), so that a picture several surfaces show, under
// one name or under several names of an archive's directory that lead to one member, is read
// once; and the memory they may hold together, as the viewer's textures may.
struct TPictureCache {
  TPictureCache(const TGameFileIndex& files, TLookPictures pictures) : Files(files), Read(pictures) {}
  const TGameFileIndex& Files;
  TLookPictures Read;
  std::map<std::string, std::shared_ptr<const TDecodedImage>> Pictures;
  TTextureBudget Budget;
};

// The decoded picture of file, found at locator, or null with the reason added to problems.
std::shared_ptr<const TDecodedImage> ReadPicture(const TGameFileEntry& file, const std::string& locator,
                                                 TPictureCache& cache, std::vector<std::string>& problems) {
  const std::string key = GameFileDataKey(cache.Files, file);
  const auto known = cache.Pictures.find(key);
  if (known != cache.Pictures.end()) return known->second;
  std::shared_ptr<const TDecodedImage> picture;
  try {
    std::vector<std::uint8_t> bytes;
    ReadGameFileBytes(&cache.Files, locator, bytes);
    auto image = std::make_shared<TDecodedImage>();
    if (!DecodePictureFile(bytes.data(), bytes.size(), locator, *image).Ok() || image->Pixels.empty()) {
      problems.push_back(locator + ": the picture does not decode");
    } else if (!cache.Budget.Charge(locator, TextureMemoryBytes(image->Width, image->Height, false))) {
      problems.push_back(locator + ": the pictures would need more memory than the textures may hold");
    } else {
      picture = std::move(image);
    }
  } catch (const std::exception& e) {
    problems.push_back(e.what());
  }
  cache.Pictures.emplace(key, picture);
  return picture;
}

// Reads the picture of file, which name found (nullptr: none); true when the look now has it.
bool TakePicture(TSurfaceLook& look, const std::string& name, const TGameFileEntry* file, TPictureCache& cache) {
  if (file == nullptr) {
    look.Problems.push_back(name + ": no picture of that name");
    look.Missing.push_back(name);
    return false;
  }
  const std::string locator = GameFileLocator(cache.Files, *file);
  if (cache.Read == TLookPictures::FilesOnly) {
    look.PictureName = name;
    look.PictureFile = locator;
    return true;
  }
  look.Picture = ReadPicture(*file, locator, cache, look.Problems);
  if (!look.Picture) return false;
  look.PictureName = name;
  look.PictureFile = locator;
  return true;
}

TLookSide SideOf(const TShader& shader) {
  if (shader.Cull == 0) return TLookSide::Both;
  if (shader.Cull == kGL_BACK) return TLookSide::Inside;
  return TLookSide::Outside;
}

// True when the stage's blending lets what lies behind show: a destination factor other than
// zero, or a source factor that reads the destination. "blendfunc gl_one gl_zero" and a stage
// without blending cover what is behind.
bool BlendsWithBehind(const TLayer& stage) {
  if (!stage.Blend) return false;
  const std::int32_t src = stage.BlendSrc;
  const bool readsBehind = src == kGL_DST_COLOR || src == kGL_ONE_MINUS_DST_COLOR || src == kGL_DST_ALPHA ||
                           src == kGL_ONE_MINUS_DST_ALPHA || src == kGL_SRC_ALPHA_SATURATE;
  return stage.BlendDst != kGL_ZERO || readsBehind;
}

// The alpha handling of the stage drawn first. An alpha test wins over blending: it decides what
// is drawn at all; but a test that only drops alpha 0 (gt0, as implicitBlend's stage has) under
// blending that shows what is behind changes nothing a blend would show, so that stays a blend.
// Stages drawn over it (an environment map, an additive glow) change its colour but not what it
// covers, so they leave an opaque first stage opaque.
void TakeAlpha(TSurfaceLook& look, const TLayer& stage) {
  const bool dropsOnlyClear = stage.AlphaFunc == kGL_GREATER && stage.AlphaRef <= 0.0f;
  if (stage.AlphaTest && !(dropsOnlyClear && BlendsWithBehind(stage)) &&
      (stage.AlphaFunc == kGL_GREATER || stage.AlphaFunc == kGL_GEQUAL || stage.AlphaFunc == kGL_LESS)) {
    look.Alpha = TLookAlpha::Mask;
    float cutoff = stage.AlphaRef;
    if (stage.AlphaFunc == kGL_GREATER) cutoff = stage.AlphaRef + kHalfAlphaStep;
    if (stage.AlphaFunc == kGL_LESS) {
      // A glTF mask keeps what lies at or above its cutoff: the alpha is written inverted.
      look.InvertAlpha = true;
      cutoff = 1.0f - stage.AlphaRef + kHalfAlphaStep;
    }
    look.AlphaCutoff = std::clamp(cutoff, 0.0f, 1.0f);
  } else if (BlendsWithBehind(stage)) {
    look.Alpha = TLookAlpha::Blend;
  }
}

// True when the stage draws at all (bump and diffuse stages of the newer material syntax do
// not): the first such stage decides what the surface covers.
bool Draws(const TLayer& stage) { return stage.FrameCount > 0 && !stage.BlendBump && !stage.BlendDiffuse; }

// True when the stage draws a picture of its own.
bool NamesPicture(const TLayer& stage) {
  if (stage.FrameCount == 0 || stage.TextureNames.empty() || stage.BlendBump || stage.BlendDiffuse) return false;
  const std::string& name = stage.TextureNames[0];
  return !name.empty() && name[0] != '$';
}

void ResolveShaded(TSurfaceLook& look, const TShader& shader, TPictureCache& cache) {
  look.HasShader = true;
  look.Side = SideOf(shader);
  const std::size_t stages = std::min<std::size_t>(static_cast<std::size_t>(std::max(shader.LayerCount, 0)),
                                                   shader.Layers.size());
  const TLayer* first = nullptr;  // the stage drawn first
  for (std::size_t s = 0; s < stages && !first; ++s)
    if (Draws(shader.Layers[s])) first = &shader.Layers[s];
  for (std::size_t s = 0; s < stages; ++s) {
    const TLayer& stage = shader.Layers[s];
    if (!NamesPicture(stage)) continue;
    const std::string& name = stage.TextureNames[0];
    if (!TakePicture(look, name, FindStagePictureFile(cache.Files, name), cache)) continue;
    look.Clamp = stage.Clamp;
    look.Nearest = shader.NoPicmip;
    // The diffuse map is loaded without mipmaps before the stages, and a stage naming it draws
    // that texture (the one a shader of only a diffuse map is given among them).
    look.NoMipmaps = shader.NoMipmap || (!shader.DiffuseMap.empty() && name == shader.DiffuseMap);
    TakeAlpha(look, first ? *first : stage);
    return;
  }
  // A shader of no stages draws its diffuse map as its one stage, loaded without mipmaps.
  if (shader.LayerCount < 1 && !shader.DiffuseMap.empty() &&
      TakePicture(look, shader.DiffuseMap, FindStagePictureFile(cache.Files, shader.DiffuseMap), cache)) {
    look.NoMipmaps = true;
  }
}

// The parsed shader of that name: held by manager already, or parsed now from its block.
const TShader* FindOrParseShader(TShaderManager& manager, const std::string& name) {
  const std::int32_t held = manager.FindShader(name);
  if (held > -1) return &manager.GetShader(held);
  const std::int32_t source = manager.FindShaderSource(name);
  if (source < 0) return nullptr;
  const TShaderSrc& block = manager.Sources[static_cast<std::size_t>(source)];
  try {
    manager.ParseShader(block.Name, block.Body);
  } catch (const std::exception&) {
    // The shader keeps what the lines before the failing one set, as in the viewer.
  }
  return &manager.GetShader(manager.Count() - 1);
}

}  // namespace

std::vector<TSurfaceLook> ResolveModelLooks(const TMDCFile& model, TShaderManager& manager, TLookPictures pictures) {
  std::vector<TSurfaceLook> looks(model.Surfaces.size());
  TPictureCache cache(manager.GameFiles(), pictures);
  for (std::size_t i = 0; i < model.Surfaces.size(); ++i) {
    const TMDCSurface& surface = model.Surfaces[i];
    TSurfaceLook& look = looks[i];
    if (SurfaceBindingCount(surface) == 0) continue;  // a bare surface no skin names
    const std::string raw = SurfaceShaderReference(surface, 0);  // the skin's shader, if one is on
    look.ShaderName = CleanShaderName(raw);
    if (const TShader* shader = FindOrParseShader(manager, look.ShaderName)) {
      ResolveShaded(look, *shader, cache);
    } else {
      TakePicture(look, raw, FindPlainPictureFile(cache.Files, raw), cache);
    }
  }
  return looks;
}
