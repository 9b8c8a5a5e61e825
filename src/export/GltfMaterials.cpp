// The surfaces' looks as glTF materials: one material per distinct look, shared by the surfaces
// that have it, the pictures as PNG images (each picture once), a texture per picture and
// sampler.
#include <map>
#include <tuple>

#include "export/GltfBuild.h"
#include "textures/PNGFile.h"

namespace {

// What makes one image: the picture and whether its alpha is written inverted.
using TImageKey = TGltfPngKey;
// What makes one sampler: clamp, nearest, no mipmaps.
using TSamplerKey = std::tuple<bool, bool, bool>;
// What makes one material: everything of a look that the material shows.
using TMaterialKey = std::tuple<std::string, std::string, const TDecodedImage*, bool, bool, bool, TLookAlpha, float, bool,
                                TLookSide>;

TMaterialKey KeyOf(const TSurfaceLook& look) {
  return {look.ShaderName, look.PictureName, look.Picture.get(), look.Clamp, look.Nearest, look.NoMipmaps,
          look.Alpha, look.AlphaCutoff, look.InvertAlpha, look.Side};
}

struct TMaterialTables {
  std::map<TMaterialKey, int> Materials;
  std::map<TImageKey, int> Images;
  std::map<TSamplerKey, int> Samplers;
  std::map<std::pair<int, int>, int> Textures;  // (image, sampler)
};

// A shader or picture name as the scripts write it: "/" between folders, whatever the model
// stored.
std::string ScriptName(std::string name) {
  for (char& c : name)
    if (c == '\\') c = '/';
  return Utf8Name(name);
}

// The PNG bytes of a look's picture, its alpha inverted when the look says so.
std::vector<std::uint8_t> PictureBytes(const TSurfaceLook& look) {
  std::vector<std::uint8_t> png;
  std::string error;
  if (look.InvertAlpha) {
    TDecodedImage inverted = *look.Picture;
    for (std::size_t i = 3; i < inverted.Pixels.size(); i += 4) inverted.Pixels[i] = static_cast<std::uint8_t>(255 - inverted.Pixels[i]);
    EncodePNG(inverted, png, &error);
  } else {
    EncodePNG(*look.Picture, png, &error);
  }
  return png;
}

// The image of a look's picture: in a view of the buffer (.glb) or as a side file (.gltf).
int ImageOf(TGltfBuild& build, TMaterialTables& tables, const TSurfaceLook& look) {
  const TImageKey key{look.Picture.get(), look.InvertAlpha};
  const auto known = tables.Images.find(key);
  if (known != tables.Images.end()) return known->second;
  // Encoded once, in the pass that lays the document out; the pass that writes it takes these.
  auto cached = build.Pngs->find(key);
  if (cached == build.Pngs->end()) cached = build.Pngs->emplace(key, PictureBytes(look)).first;
  const std::vector<std::uint8_t>& png = cached->second;
  int index = -1;
  if (!png.empty()) {
    tinygltf::Image image;
    image.name = ScriptName(look.PictureName);
    if (build.Binary) {
      TViewWriter view(build, 0, 0, /*picture=*/true);
      view.Append(png.data(), png.size());
      image.bufferView = view.End();
      image.mimeType = "image/png";
    } else {
      const std::string name = build.SideStem + "_" + std::to_string(build.Doc.images.size()) + ".png";
      image.uri = PercentEncodeUri(name);
      build.SideFiles.push_back({name, &png});
    }
    build.Doc.images.push_back(std::move(image));
    index = static_cast<int>(build.Doc.images.size() - 1);
  }
  tables.Images.emplace(key, index);
  return index;
}

// The sampler of a look, as the viewer's texture upload sets the texture's parameters.
int SamplerOf(TGltfBuild& build, TMaterialTables& tables, const TSurfaceLook& look) {
  const TSamplerKey key{look.Clamp, look.Nearest, look.NoMipmaps};
  const auto known = tables.Samplers.find(key);
  if (known != tables.Samplers.end()) return known->second;
  tinygltf::Sampler sampler;
  const int wrap = look.Clamp ? TINYGLTF_TEXTURE_WRAP_CLAMP_TO_EDGE : TINYGLTF_TEXTURE_WRAP_REPEAT;
  sampler.wrapS = wrap;
  sampler.wrapT = wrap;
  if (look.NoMipmaps) {
    sampler.magFilter = TINYGLTF_TEXTURE_FILTER_NEAREST;
    sampler.minFilter = TINYGLTF_TEXTURE_FILTER_NEAREST;
  } else {
    sampler.magFilter = look.Nearest ? TINYGLTF_TEXTURE_FILTER_NEAREST : TINYGLTF_TEXTURE_FILTER_LINEAR;
    sampler.minFilter = TINYGLTF_TEXTURE_FILTER_LINEAR_MIPMAP_LINEAR;
  }
  build.Doc.samplers.push_back(sampler);
  const int index = static_cast<int>(build.Doc.samplers.size() - 1);
  tables.Samplers.emplace(key, index);
  return index;
}

int TextureOf(TGltfBuild& build, TMaterialTables& tables, const TSurfaceLook& look) {
  const int image = ImageOf(build, tables, look);
  if (image < 0) return -1;
  const int sampler = SamplerOf(build, tables, look);
  const auto known = tables.Textures.find({image, sampler});
  if (known != tables.Textures.end()) return known->second;
  tinygltf::Texture texture;
  texture.source = image;
  texture.sampler = sampler;
  build.Doc.textures.push_back(texture);
  const int index = static_cast<int>(build.Doc.textures.size() - 1);
  tables.Textures.emplace(std::make_pair(image, sampler), index);
  return index;
}

tinygltf::Material MaterialOf(TGltfBuild& build, TMaterialTables& tables, const TSurfaceLook& look) {
  tinygltf::Material material;
  material.name = build.MaterialNames.Take(look.ShaderName.empty() ? std::string("white") : ScriptName(look.ShaderName));
  // The viewer draws its pictures unlit; a rough, non-metal surface shows them plainly.
  material.pbrMetallicRoughness.metallicFactor = 0.0;
  material.pbrMetallicRoughness.roughnessFactor = 1.0;
  tinygltf::Value::Object extras;
  if (!look.ShaderName.empty()) extras["shader"] = tinygltf::Value(ScriptName(look.ShaderName));
  if (look.Picture) {
    const int texture = TextureOf(build, tables, look);
    if (texture >= 0) {
      material.pbrMetallicRoughness.baseColorTexture.index = texture;
      extras["picture"] = tinygltf::Value(ScriptName(look.PictureName));
      if (look.Alpha == TLookAlpha::Mask) {
        material.alphaMode = "MASK";
        material.alphaCutoff = look.AlphaCutoff;
      } else if (look.Alpha == TLookAlpha::Blend) {
        material.alphaMode = "BLEND";
      }
    }
  }
  material.doubleSided = look.Side == TLookSide::Both;
  if (!extras.empty()) material.extras = tinygltf::Value(std::move(extras));
  return material;
}

}  // namespace

std::vector<int> AddMaterials(TGltfBuild& build, const TGltfExportRequest& request,
                              const std::vector<std::size_t>& written) {
  TMaterialTables tables;
  const TSurfaceLook white;
  std::vector<int> materials;
  for (const std::size_t i : written) {
    const TSurfaceLook& look = i < request.Looks.size() ? request.Looks[i] : white;
    const auto [entry, added] = tables.Materials.emplace(KeyOf(look), static_cast<int>(build.Doc.materials.size()));
    if (added) build.Doc.materials.push_back(MaterialOf(build, tables, look));
    materials.push_back(entry->second);
  }
  return materials;
}
