// Finding a picture by name and dispatching it to its loader.
#include <exception>
#include <new>

#include "engine/AsciiCase.h"
#include "engine/Torvik_Filesystem.h"
#include "textures/DDS.h"
#include "textures/Textures.h"

namespace {

// The extension of name: from its last "." within the last path component, lower-cased.
std::string LowerExtension(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos) return "";
  const std::size_t sep = name.find_last_of("\\/");
  if (sep != std::string::npos && sep > dot) return "";
  return LowerAscii(name.substr(dot));
}

}  // namespace

bool LoadTexture(const std::string& fileName, std::uint32_t& texture, bool nearestFilter, bool noMipmaps,
                 TTextureBudget* budget) {
  const std::string ending = UpperAscii(fileName.size() >= 4 ? fileName.substr(fileName.size() - 4) : fileName);
  if (ending == ".BMP") return LoadBMPTexture(fileName, texture, nearestFilter, noMipmaps, kGL_TEXTURE_2D, kGL_REPEAT, budget);
  if (ending == ".JPG") return LoadJPGTexture(fileName, texture, nearestFilter, noMipmaps, kGL_TEXTURE_2D, kGL_REPEAT, budget);
  if (ending == ".TGA") return LoadTGATexture(fileName, texture, nearestFilter, noMipmaps, kGL_TEXTURE_2D, kGL_REPEAT, budget);
  if (ending == ".DDS") return LoadDDSTexture(fileName, texture, budget);
  return false;
}

bool FindAndLoadTexture(const std::string& folder, const std::string& name, std::uint32_t& texture,
                        bool nearestFilter, bool noMipmaps, TTextureBudget* budget) {
  try {
    std::string stem = name;
    const std::string ext = LowerExtension(name);
    if (ext == ".tga" || ext == ".jpg" || ext == ".dds" || ext == ".bmp") stem.resize(name.size() - ext.size());
    // The given extension does not choose the format: the first candidate that exists wins.
    for (const char* candidate : {".bmp", ".dds", ".tga", ".jpg"}) {
      const std::string path = ResolveFileIgnoringCase(folder + stem + candidate);
      if (path.empty()) continue;
      return LoadTexture(path, texture, nearestFilter, noMipmaps, budget);
    }
    texture = 0;
    return false;
  } catch (const std::exception&) {
    // A failed load is a false result, never an exception: file errors, decoder errors and
    // exhausted memory alike.
    return false;
  }
}
