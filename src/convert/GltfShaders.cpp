/*
 * Settles on a shader by trying the sources in turn and returning at the first that yields a name,
 * so their order is the priority. The two file-local helpers differ on purpose: one keeps the
 * whole path and drops only known picture extensions, the other reduces a URI to a bare file stem.
 * Indices taken from the document are range checked before use, so a broken reference ends in the
 * empty choice.
 */
#include "convert/GltfShaders.h"

#include <algorithm>
#include <cctype>

#include "engine/AsciiCase.h"

namespace {

// name less a picture's extension, "\" as "/".
std::string WithoutPictureExtension(std::string name) {
  std::replace(name.begin(), name.end(), '\\', '/');
  const std::size_t dot = name.find_last_of('.');
  const std::size_t slash = name.find_last_of('/');
  // The dot counts only after the last slash, so the one in "models/v1.2/box" is not taken for an
  // extension.
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
    const std::string ext = LowerAscii(name.substr(dot));
    if (ext == ".tga" || ext == ".jpg" || ext == ".jpeg" || ext == ".png" || ext == ".dds" || ext == ".bmp") name.resize(dot);
  }
  return name;
}

// The file name of a URI or image name, less folders and extension; percent escapes decoded.
std::string PictureStem(std::string name) {
  std::string decoded;
  for (std::size_t i = 0; i < name.size(); ++i) {
    // An escape needs both hex digits: "my%20box" becomes "my box", while "%zz" or a trailing "%2"
    // is copied as it stands. The digit test also keeps std::stoi from throwing.
    if (name[i] == '%' && i + 2 < name.size() && std::isxdigit(static_cast<unsigned char>(name[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(name[i + 2]))) {
      decoded.push_back(static_cast<char>(std::stoi(name.substr(i + 1, 2), nullptr, 16)));
      i += 2;
    } else {
      decoded.push_back(name[i]);
    }
  }
  // Runs after decoding so that an escaped separator splits too: "a%2Fb.png" gives "b".
  std::replace(decoded.begin(), decoded.end(), '\\', '/');
  const std::size_t slash = decoded.find_last_of('/');
  if (slash != std::string::npos) decoded.erase(0, slash + 1);
  const std::size_t dot = decoded.find_last_of('.');
  // Whatever the extension, it goes, but a leading dot stays, so ".png" does not become empty.
  if (dot != std::string::npos && dot > 0) decoded.resize(dot);
  return decoded;
}

}  // namespace

bool IsGamePath(const std::string& name) {
  if (name.empty() || name.front() == '/' || name.front() == '\\' || name.find("..") != std::string::npos) return false;
  // Bytes above 127 fail whether char is signed (negative, so below the space) or unsigned (past
  // '~').
  for (const char c : name)
    if (c <= ' ' || c > '~' || c == ':') return false;
  return name.find_first_of("/\\") != std::string::npos && name.back() != '/' && name.back() != '\\';
}

TGltfShaderChoice ShaderOfMaterial(const tinygltf::Model& model, int material, const std::string& modelFolder) {
  TGltfShaderChoice out;
  if (material < 0 || static_cast<std::size_t>(material) >= model.materials.size()) return out;
  const tinygltf::Material& m = model.materials[static_cast<std::size_t>(material)];
  if (m.extras.IsObject() && m.extras.Has("shader") && m.extras.Get("shader").IsString()) {
    const std::string shader = WithoutPictureExtension(m.extras.Get("shader").Get<std::string>());
    // Extras holding just ".tga" strip down to nothing; the search then goes on to the material's
    // name.
    if (!shader.empty()) return TGltfShaderChoice{shader, TShaderSource::MaterialExtras};
  }
  if (IsGamePath(m.name)) return TGltfShaderChoice{WithoutPictureExtension(m.name), TShaderSource::MaterialName};
  const int texture = m.pbrMetallicRoughness.baseColorTexture.index;
  if (texture >= 0 && static_cast<std::size_t>(texture) < model.textures.size()) {
    const int image = model.textures[static_cast<std::size_t>(texture)].source;
    if (image >= 0 && static_cast<std::size_t>(image) < model.images.size()) {
      const tinygltf::Image& picture = model.images[static_cast<std::size_t>(image)];
      // A data URI holds the picture's bytes, not a file name, so the image's own name is used
      // instead.
      const bool dataUri = picture.uri.rfind("data:", 0) == 0;
      std::string stem = PictureStem(!picture.uri.empty() && !dataUri ? picture.uri : picture.name);
      if (!stem.empty()) {
        std::string folder = modelFolder;
        std::replace(folder.begin(), folder.end(), '\\', '/');
        while (!folder.empty() && folder.back() == '/') folder.pop_back();
        // For example, folder "models\box\" and picture "wood.png" give "models/box/wood".
        return TGltfShaderChoice{folder.empty() ? stem : folder + "/" + stem, TShaderSource::PictureName};
      }
    }
  }
  return out;
}

const char* ShaderSourceText(TShaderSource source) {
  switch (source) {
    case TShaderSource::Stored: return "as stored";
    case TShaderSource::MaterialExtras: return "from the material's extras";
    case TShaderSource::MaterialName: return "from the material's name";
    case TShaderSource::PictureName: return "from the base-colour picture's name";
    case TShaderSource::None: return "none: the material names nothing to go by";
  }
  return "";
}
