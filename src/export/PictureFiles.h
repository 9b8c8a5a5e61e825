// Where the viewer's loaders find a picture among the game's files, without loading it: the same
// lookups, the same extension orders, so that the export takes the very file the viewer shows.
#pragma once

#include <string>

class TGameFileIndex;
struct TGameFileEntry;

// The file a shader stage's picture name loads from: the name with "/" turned into "\",
// lower-cased and its picture extensions cut off is looked up as a game path in files
// (FindGameFile) with ".jpg", ".tga", ".dds" and ".bmp" in turn; when one is found, the texture
// front end takes the first of ".bmp", ".dds", ".tga" and ".jpg" under that stem that exists
// (so a stem with both a .jpg and a .tga file loads the .tga, as the viewer does), found
// without reading anything (one that then cannot be read is the export's problem to report,
// where the viewer would go on to the next candidate). Returns
// the file's entry in files (its locator and the key of its data are in files/GameFileLookup.h),
// nullptr when no file exists. A name that leaves the game folder finds none.
const TGameFileEntry* FindStagePictureFile(const TGameFileIndex& files, const std::string& name);

// The file the model binding loads for a surface whose shader reference names no shader:
// rawName is the reference's name as stored; its folder (the part before the last "\" or ":")
// is a game folder, and the front end tries ".bmp", ".dds", ".tga" and ".jpg" for the rest, a
// known picture extension cut off first. Returns the entry, nullptr when none.
const TGameFileEntry* FindPlainPictureFile(const TGameFileIndex& files, const std::string& rawName);
