#include "model/UnitMDC_Shaders.h"

#include "engine/AsciiCase.h"
#include "engine/Torvik_Types_Engine.h"
#include "files/GameFileLookup.h"
#include "model/ModelSkin.h"
#include "shaders/ShaderText.h"
#include "shaders/Torvik_Shader_System.h"
#include "textures/PictureCandidates.h"
#include "textures/Textures.h"

void RequestModelShaders(TMDCFile& model, TShaderManager& manager) {
  for (std::uint32_t s = 0; s < model.NumSurfaces; ++s) RequestSurfaceShaders(model.Surfaces[s], manager);
}

void RequestSurfaceShaders(TMDCSurface& surface, TShaderManager& manager) {
  for (std::size_t i = 0; i < surface.Textures.size(); ++i) {
    TMDCTexture& binding = surface.Textures[i];
    binding.ShaderName = CleanShaderName(SurfaceShaderReference(surface, i));
    manager.RequestShader(binding.ShaderName);
  }
}

void BindModelShaders(TMDCFile& model, TShaderManager& manager) {
  for (std::uint32_t s = 0; s < model.NumSurfaces; ++s) BindSurfaceShaders(model.Surfaces[s], manager);
}

void BindSurfaceShaders(TMDCSurface& surface, TShaderManager& manager) {
  for (std::size_t i = 0; i < surface.Textures.size(); ++i) {
    TMDCTexture& binding = surface.Textures[i];
    binding.ShaderIndex = manager.FindShader(binding.ShaderName);
    binding.Blends = false;
    // A binding again (another skin) starts from no picture, so a name that finds none is white.
    binding.TextureId = 0;
    if (binding.ShaderIndex > -1) {
      const TShader& shader = manager.GetShader(binding.ShaderIndex);
      binding.TextureId = shader.EditorTexture;
      if (shader.LayerCount > 0 && !shader.Layers.empty() && shader.Layers[0].Blend) binding.Blends = true;
      continue;
    }
    // No shader of that name: a picture of the reference's own name, as stored (or as the skin
    // writes it), among the game's files. Only "\" and ":" separate its folder here, so a name
    // with "/" keeps its whole path as the file part. The name comes from a file: one that
    // leaves the game folder finds nothing.
    const std::string raw = SurfaceShaderReference(surface, i);
    const std::size_t sep = raw.find_last_of("\\:");
    const std::string dir = sep == std::string::npos ? std::string() : raw.substr(0, sep);
    const std::string file = sep == std::string::npos ? raw : raw.substr(sep + 1);
    const std::string folder = dir.empty() ? std::string() : dir + "\\";
    // The file the front end takes, found without reading: a missing one costs a few lookups.
    const TGameFileIndex& files = manager.GameFiles();
    const TGameFileEntry* found = FindPictureCandidate(files, folder, file);
    if (found == nullptr) continue;
    // A picture loaded this way is kept in the texture table by the file found (an archive
    // member's by the place of its data), so every name of one file shares one texture, and
    // loading the model again reuses it.
    const std::string key = "plain:" + GameFileDataKey(files, *found);
    const auto known = manager.TextureTable.find(key);
    if (known != manager.TextureTable.end()) {
      binding.TextureId = known->second;
      manager.UseTexture(binding.TextureId);
      continue;
    }
    // Thousands of references to one broken picture, however spelled, read it once per load.
    if (manager.FailedPictures.count(key)) continue;
    const std::uint64_t charged = manager.TextureBudget.Charged();
    FindAndLoadTexture(files, folder, file, binding.TextureId, false, false, &manager.TextureBudget);
    if (binding.TextureId != 0) {
      manager.TextureTable[key] = binding.TextureId;
      manager.KeepTexture(binding.TextureId, manager.TextureBudget.Charged() - charged);
    } else {
      manager.FailedPictures.insert(key);
    }
  }
}

void RequestModelShaders(TMDCFile& model) { RequestModelShaders(model, *Engine.ShaderManager); }
void RequestSurfaceShaders(TMDCSurface& surface) { RequestSurfaceShaders(surface, *Engine.ShaderManager); }
void BindModelShaders(TMDCFile& model) { BindModelShaders(model, *Engine.ShaderManager); }
void BindSurfaceShaders(TMDCSurface& surface) { BindSurfaceShaders(surface, *Engine.ShaderManager); }
