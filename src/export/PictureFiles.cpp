#include "export/PictureFiles.h"

#include "engine/AsciiCase.h"
#include "files/GameFileLookup.h"
#include "shaders/ShaderText.h"
#include "textures/PictureCandidates.h"

namespace {

// The texture front end's choice for folder + name among files, found without reading.
std::string FrontEndFile(const TGameFileIndex& files, const std::string& folder, const std::string& name) {
  const TGameFileEntry* entry = FindPictureCandidate(files, folder, name);
  return entry == nullptr ? std::string() : GameFileLocator(files, *entry);
}

}  // namespace

std::string FindStagePictureFile(const TGameFileIndex& files, const std::string& name) {
  const std::string k = CutPictureExtensions(LowerAscii(ToBackslashes(name)));
  for (const char* ext : {".jpg", ".tga", ".dds", ".bmp"})
    if (files.Find(k + ext) != nullptr) return FrontEndFile(files, "", k);
  return "";
}

std::string FindPlainPictureFile(const TGameFileIndex& files, const std::string& rawName) {
  const std::size_t sep = rawName.find_last_of("\\:");
  const std::string dir = sep == std::string::npos ? std::string() : rawName.substr(0, sep);
  const std::string file = sep == std::string::npos ? rawName : rawName.substr(sep + 1);
  return FrontEndFile(files, dir.empty() ? std::string() : dir + "\\", file);
}
