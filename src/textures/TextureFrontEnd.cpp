// Finding a picture by name, on disk or among the game's files, and dispatching it to its loader.
#include <exception>
#include <new>

#include "engine/AsciiCase.h"
#include "engine/Messages.h"
#include "engine/Torvik_Filesystem.h"
#include "files/GameFileLookup.h"
#include "textures/DDS.h"
#include "textures/PictureCandidates.h"
#include "textures/Textures.h"

namespace {

// The upper-cased last four characters of name: what chooses the loader.
std::string Ending(const std::string& name) {
  // The length test keeps the subtraction from wrapping below zero on a shorter name, which is
  // then compared whole. The dot counts among the four characters, so "wall.jpeg" yields "JPEG"
  // and matches no loader.
  return UpperAscii(name.size() >= 4 ? name.substr(name.size() - 4) : name);
}

}  // namespace

bool LoadTexture(const std::string& fileName, std::uint32_t& texture, bool nearestFilter, bool noMipmaps,
                 TTextureBudget* budget) {
  const std::string ending = Ending(fileName);
  if (ending == ".BMP") return LoadBMPTexture(fileName, texture, nearestFilter, noMipmaps, kGL_TEXTURE_2D, kGL_REPEAT, budget);
  if (ending == ".JPG") return LoadJPGTexture(fileName, texture, nearestFilter, noMipmaps, kGL_TEXTURE_2D, kGL_REPEAT, budget);
  if (ending == ".TGA") return LoadTGATexture(fileName, texture, nearestFilter, noMipmaps, kGL_TEXTURE_2D, kGL_REPEAT, budget);
  // The filter and mip-map choices do not reach the DDS loader; only the budget is passed on.
  if (ending == ".DDS") return LoadDDSTexture(fileName, texture, budget);
  return false;
}

bool LoadTexture(const std::string& name, const std::vector<std::uint8_t>& bytes, std::uint32_t& texture,
                 bool nearestFilter, bool noMipmaps, TTextureBudget* budget) {
  // The bytes are not inspected to choose a format: the name alone decides, so it must keep its
  // ending even though no file is opened by it.
  const std::string ending = Ending(name);
  if (ending == ".BMP")
    return LoadBMPTexture(name, bytes, texture, nearestFilter, noMipmaps, kGL_TEXTURE_2D, kGL_REPEAT, budget);
  if (ending == ".JPG")
    return LoadJPGTexture(name, bytes, texture, nearestFilter, noMipmaps, kGL_TEXTURE_2D, kGL_REPEAT, budget);
  if (ending == ".TGA")
    return LoadTGATexture(name, bytes, texture, nearestFilter, noMipmaps, kGL_TEXTURE_2D, kGL_REPEAT, budget);
  if (ending == ".DDS") return LoadDDSTexture(name, bytes, texture, budget);
  return false;
}

bool FindAndLoadTexture(const std::string& folder, const std::string& name, std::uint32_t& texture,
                        bool nearestFilter, bool noMipmaps, TTextureBudget* budget) {
  try {
    // Kept apart from found: a picture can exist and still fail to load, and the caller gets this
    // value.
    bool loaded = false;
    const bool found = TryPictureCandidates(folder, name, [&](const std::string& candidate) {
      const std::string path = ResolveFileIgnoringCase(candidate);
      if (path.empty()) return false;
      loaded = LoadTexture(path, texture, nearestFilter, noMipmaps, budget);
      // Answers that the file exists, whether or not it loaded.
      return true;
    });
    // Only a picture that was not found sets texture to 0 here; after a failed load it stays as
    // the loader left it.
    if (!found) texture = 0;
    return loaded;
  } catch (const std::exception&) {
    // A failed load is a false result, never an exception: file errors, decoder errors and
    // exhausted memory alike.
    return false;
  }
}

bool FindAndLoadTexture(const TGameFileIndex& files, const std::string& folder, const std::string& name,
                        std::uint32_t& texture, bool nearestFilter, bool noMipmaps, TTextureBudget* budget) {
  try {
    bool loaded = false;
    const bool found = TryPictureCandidates(folder, name, [&](const std::string& candidate) {
      const TGameFileEntry* entry = files.Find(candidate);
      if (entry == nullptr) return false;
      const TGameFileRead read = files.Read(*entry);
      if (!read.Ok()) {
        // An entry that is listed but cannot be read is reported at once, then counts as not
        // found, so texture becomes 0 unless another candidate succeeds.
        ShowMessageBox(kApplicationTitle, read.Error);
        return false;
      }
      // The loader is chosen by the ending of the locator's text, not of candidate, and that text
      // is also the name the loader's messages show.
      loaded = LoadTexture(GameFileLocator(files, *entry), read.Bytes, texture, nearestFilter, noMipmaps, budget);
      return true;
    });
    if (!found) texture = 0;
    return loaded;
  } catch (const std::exception&) {
    // An exception skips the reset above, so texture is not set to 0 on this path.
    return false;
  }
}
