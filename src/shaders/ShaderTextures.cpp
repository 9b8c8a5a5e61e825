// Parsing the requested shaders and loading every picture they name, once while it is kept:
// the texture table is consulted before any load, and gives textures back only when the
// budget needs their memory for the load at hand.
#include "shaders/ShaderTextures.h"

#include <algorithm>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/AsciiCase.h"
#include "files/GameFileLookup.h"
#include "shaders/ShaderParse.h"
#include "shaders/ShaderText.h"
#include "shaders/Torvik_Shader_System.h"
#include "textures/PictureCandidates.h"
#include "textures/Textures.h"

std::string StripImageExtension(const std::string& name) {
  if (name.find(".tga") != std::string::npos) return name.substr(0, name.find(".tga"));
  if (name.find(".jpg") != std::string::npos) return name.substr(0, name.find(".jpg"));
  return name;
}

void ReclaimTextures(TShaderManager& manager, std::uint64_t needed) {
  // Within a load textures only become used: once none is left unused, none comes back, and a
  // load refusing thousands of pictures looks for one only once.
  if (manager.TextureRoundReclaimed == manager.TextureRound) return;
  std::vector<std::pair<std::uint64_t, std::uint32_t>> unused;  // (last round used, texture)
  for (const auto& [texture, use] : manager.TextureUses)
    if (use.Round != manager.TextureRound) unused.emplace_back(use.Round, texture);
  std::sort(unused.begin(), unused.end());
  TTextureBudget& budget = manager.TextureBudget;
  std::vector<std::uint32_t> gone;
  for (const auto& [round, texture] : unused) {
    if (budget.Fits(needed)) break;
    budget.Release(manager.TextureUses[texture].Bytes);
    manager.TextureUses.erase(texture);
    gone.push_back(texture);
  }
  if (gone.size() == unused.size()) manager.TextureRoundReclaimed = manager.TextureRound;
  if (gone.empty()) return;
  DeleteTextures(gone);
  const std::unordered_set<std::uint32_t> deleted(gone.begin(), gone.end());
  std::erase_if(manager.TextureTable, [&](const auto& entry) { return deleted.count(entry.second) != 0; });
}

void LoadRequestedShaders(TShaderManager& manager) {
  manager.Clear();
  manager.TextureBudget.BeginRound();  // a picture refused for memory is told once per load
  // A new load: only the textures it uses from now on are kept when memory runs short.
  ++manager.TextureRound;
  manager.TextureBudget.SetReclaim([&manager](std::uint64_t needed) { ReclaimTextures(manager, needed); });
  // A new load: pictures that failed in the last one are tried again.
  manager.FailedPictures.clear();
  if (manager.SourceCount() >= 1 && !manager.Requested.empty()) {
    for (const std::string& name : manager.Requested) {
      const std::int32_t i = manager.FindShaderSource(name);
      if (i < 0) continue;
      const TShaderSrc& source = manager.Sources[static_cast<std::size_t>(i)];
      manager.ParseShader(source.Name, source.Body);
    }
  }
  if (manager.Count() >= 1) LoadShaderTextures(manager);
}

std::uint32_t FindShaderTexture(TShaderManager& manager, const std::string& name, bool nearestFilter, bool noMipmaps) {
  const std::string k = CutPictureExtensions(LowerAscii(ToBackslashes(name)));
  if (manager.FailedPictures.count(k)) return 0;
  const TGameFileIndex& files = manager.GameFiles();
  std::string key;
  const auto known = manager.PictureKeys.find(k);
  if (known != manager.PictureKeys.end()) {
    key = known->second;
  } else {
    // Which file of that name loads is the front end's choice (the first candidate that exists).
    const TGameFileEntry* file = FindPictureCandidate(files, "", k);
    if (file == nullptr) {
      manager.FailedPictures.insert(k);
      return 0;
    }
    // An archive member's result is kept under the place of its data, so that every name
    // leading to that data shares it; a loose file's under its folder and stem, in lower case.
    key = file->IsLoose() ? LowerAscii(CutPictureExtensions(GameFileLocator(files, *file)))
                          : GameFileDataKey(files, *file);
    manager.PictureKeys.emplace(k, key);
  }
  const auto found = manager.TextureTable.find(key);
  if (found != manager.TextureTable.end()) {
    manager.UseTexture(found->second);
    return found->second;
  }
  // The file found failed already in this load, under another name: not read again.
  if (manager.FailedPictures.count(key)) return 0;
  // The candidates are game paths again: which of the pictures of that stem loads is the front
  // end's choice, among the game's files.
  std::uint32_t texture = 0;
  const std::uint64_t charged = manager.TextureBudget.Charged();
  FindAndLoadTexture(files, "", k, texture, nearestFilter, noMipmaps, &manager.TextureBudget);
  if (texture == 0) {
    manager.FailedPictures.insert(key);
    return 0;
  }
  manager.TextureTable[key] = texture;
  manager.KeepTexture(texture, manager.TextureBudget.Charged() - charged);
  return texture;
}

void LoadShaderTextures(TShaderManager& manager) {
  manager.ClearShaderErrors();
  for (std::int32_t index = 0; index < manager.Count(); ++index) {
    TShader& shader = manager.GetShader(index);
    if (!shader.EditorImage.empty())
      shader.EditorTexture = FindShaderTexture(manager, shader.EditorImage, shader.NoPicmip, shader.NoMipmap);
    if (!shader.BumpMap.empty()) shader.BumpTexture = FindShaderTexture(manager, shader.BumpMap, false, true);
    if (!shader.DiffuseMap.empty()) shader.DiffuseTexture = FindShaderTexture(manager, shader.DiffuseMap, false, true);
    if (!shader.SpecularMap.empty())
      shader.SpecularTexture = FindShaderTexture(manager, shader.SpecularMap, false, true);

    // A shader with only a diffuse map has its one stage drawing it from the parse already.

    int loaded = 0;
    const std::int32_t stages = std::min<std::int32_t>(shader.LayerCount, static_cast<std::int32_t>(shader.Layers.size()));
    for (std::int32_t j = 0; j < stages; ++j) {
      TLayer& stage = shader.Layers[static_cast<std::size_t>(j)];
      if (stage.FrameCount == 0 || stage.TextureNames.empty()) continue;
      stage.HasTexture = false;
      if (stage.BlendBump) {
        shader.BumpMap = StripAddNormals(stage.TextureNames[0]);
        shader.BumpTexture = FindShaderTexture(manager, shader.BumpMap, false, true);
        continue;
      }
      if (stage.BlendDiffuse) {
        shader.DiffuseMap = stage.TextureNames[0];
        shader.DiffuseTexture = FindShaderTexture(manager, shader.DiffuseMap, false, true);
        continue;
      }
      // A stage has eight slots: an "animmap" with more names loads the first eight.
      const std::size_t pictures =
          std::min<std::size_t>({stage.FrameCount, stage.TextureNames.size(), std::size_t{kMaxStageTextures}});
      for (std::size_t k = 0; k < pictures; ++k) {
        const std::string& picture = stage.TextureNames[k];
        if (picture.empty() || picture[0] != '$') {
          std::uint32_t texture = FindShaderTexture(manager, picture, shader.NoPicmip, shader.NoMipmap);
          if (texture == 0 && shader.LayerCount == 1) texture = shader.DiffuseTexture;
          stage.Textures[k] = texture;
          if (texture != 0) {
            ++loaded;
            // A failed picture is not recorded, so it is looked for again next time.
            manager.TextureTable[StripImageExtension(picture)] = texture;
          } else {
            manager.AddShaderError(index, shader.Name, j + 1, "Error Loading Texture: " + picture);
          }
          stage.NamedImage = false;
          if (texture != 0) stage.HasTexture = true;
        } else {
          stage.NamedImage = true;
          const std::uint8_t c = (picture == "$lightmap") ? 255 : 128;
          std::fill(std::begin(stage.Colour), std::end(stage.Colour), c);
        }
        if (stage.ColourGenCount == 0) std::fill(std::begin(stage.Colour), std::end(stage.Colour), std::uint8_t{255});
      }
    }
    if (loaded == 0) manager.AddShaderError(index, shader.Name, 0, "Error No Textures Loaded");
  }
}
