// The order in which a picture name is tried as files: its own known extension (".tga", ".jpg",
// ".dds", ".bmp") is cut off, since it does not choose the format, and the stem is tried with
// ".bmp", ".dds", ".tga" and ".jpg" in turn. Plain string work and lookups in the file index, no
// OpenGL; shared by the texture front end and the export, so both pick the same file.
#pragma once

#include <string>
#include <string_view>

#include "engine/AsciiCase.h"
#include "files/GameFileIndex.h"

// Whether lowerExtension (with its dot, lower case) is one a picture name's own extension may be,
// one that the candidates below cut off.
inline bool IsPictureExtension(std::string_view lowerExtension) {
  return lowerExtension == ".tga" || lowerExtension == ".jpg" || lowerExtension == ".dds" || lowerExtension == ".bmp";
}

// Calls tryPath(folder + stem + candidate) for the candidates in their order until it returns
// true, and returns whether one did. tryPath decides what counts (the file exists, or it exists
// and could be read).
template <typename TTry>
bool TryPictureCandidates(const std::string& folder, const std::string& name, TTry tryPath) {
  std::string stem = name;
  const std::string ext = LowerExtension(name);
  if (IsPictureExtension(ext)) stem.resize(name.size() - ext.size());
  for (const char* candidate : {".bmp", ".dds", ".tga", ".jpg"})
    if (tryPath(folder + stem + candidate)) return true;
  return false;
}

// The file the texture front end loads for folder + name among files (FindAndLoadTexture over
// the game's files): the entry of the first candidate that exists, or nullptr when none does.
// Answers from the index alone: nothing is read, so a caller that only needs to know which file
// a picture is (the export, the texture table's keys) never inflates a member for it. (Only
// when that file cannot be read does the front end go on to a later candidate.)
inline const TGameFileEntry* FindPictureCandidate(const TGameFileIndex& files, const std::string& folder,
                                                  const std::string& name) {
  const TGameFileEntry* found = nullptr;
  TryPictureCandidates(folder, name, [&](const std::string& candidate) {
    found = files.Find(candidate);
    return found != nullptr;
  });
  return found;
}
