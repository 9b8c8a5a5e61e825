/*
 * Maps stored picture names to entries of the game's file index, leaving the choice between
 * extensions to FindPictureCandidate.
 */
#include "export/PictureFiles.h"

#include "engine/AsciiCase.h"
#include "files/GameFileIndex.h"
#include "shaders/ShaderText.h"
#include "textures/PictureCandidates.h"

const TGameFileEntry* FindStagePictureFile(const TGameFileIndex& files, const std::string& name) {
  const std::string k = CutPictureExtensions(LowerAscii(ToBackslashes(name)));
  // Only asks whether one of the four exists; this order does not decide which file is returned.
  for (const char* ext : {".jpg", ".tga", ".dds", ".bmp"})
    if (files.Find(k + ext) != nullptr) return FindPictureCandidate(files, "", k);
  return nullptr;
}

const TGameFileEntry* FindPlainPictureFile(const TGameFileIndex& files, const std::string& rawName) {
  const std::size_t sep = rawName.find_last_of("\\:");
  const std::string dir = sep == std::string::npos ? std::string() : rawName.substr(0, sep);
  const std::string file = sep == std::string::npos ? rawName : rawName.substr(sep + 1);
  // A folder cut off at ":" is joined with a backslash too.
  return FindPictureCandidate(files, dir.empty() ? std::string() : dir + "\\", file);
}
