// Finding a picture by name and dispatching it to its loader.
#include <exception>
#include <new>

#include "engine/Torvik_Filesystem.h"
#include "textures/DDS.h"
#include "textures/Textures.h"

namespace {

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

// The extension of name: from its last "." within the last path component, lower-cased.
std::string LowerExtension(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos) return "";
  const std::size_t sep = name.find_last_of("\\/");
  if (sep != std::string::npos && sep > dot) return "";
  std::string ext = name.substr(dot);
  for (char& c : ext) c = LowerAscii(c);
  return ext;
}

}  // namespace

bool LoadTexture(const std::string& fileName, std::uint32_t& texture, bool nearestFilter, bool noMipmaps) {
  std::string ending = fileName.size() >= 4 ? fileName.substr(fileName.size() - 4) : fileName;
  for (char& c : ending) c = UpperAscii(c);
  if (ending == ".BMP") return LoadBMPTexture(fileName, texture, nearestFilter, noMipmaps, kGLTexture2D, kGLRepeat);
  if (ending == ".JPG") return LoadJPGTexture(fileName, texture, nearestFilter, noMipmaps, kGLTexture2D, kGLRepeat);
  if (ending == ".TGA") return LoadTGATexture(fileName, texture, nearestFilter, noMipmaps, kGLTexture2D, kGLRepeat);
  if (ending == ".DDS") return LoadDDSTexture(fileName, texture);
  return false;
}

bool FindAndLoadTexture(const std::string& folder, const std::string& name, std::uint32_t& texture,
                        bool nearestFilter, bool noMipmaps) {
  try {
    std::string stem = name;
    const std::string ext = LowerExtension(name);
    if (ext == ".tga" || ext == ".jpg" || ext == ".dds" || ext == ".bmp") stem.resize(name.size() - ext.size());
    // The given extension does not choose the format: the first candidate that exists wins.
    for (const char* candidate : {".bmp", ".dds", ".tga", ".jpg"}) {
      const std::string path = ResolveFileIgnoringCase(folder + stem + candidate);
      if (path.empty()) continue;
      return LoadTexture(path, texture, nearestFilter, noMipmaps);
    }
    texture = 0;
    return false;
  } catch (const std::exception&) {
    // A failed load is a false result, never an exception: file errors, decoder errors and
    // exhausted memory alike.
    return false;
  }
}
