// Where the viewer's loaders find a picture file, without loading it: the same searches, the same
// extension orders, so that the export takes the very file the viewer shows.
#pragma once

#include <string>

// The file a shader stage's picture name loads from: the name with "/" turned into "\",
// lower-cased and its picture extensions cut off is looked up through FindGameFile with ".jpg",
// ".tga", ".dds" and ".bmp" in turn; the first found names a folder and stem, under which the
// texture front end then takes the first of ".bmp", ".dds", ".tga" and ".jpg" that exists (so a
// stem with both a .jpg and a .tga file loads the .tga, as the viewer does). Returns the native
// path, "" when no file exists. Only looks files up.
std::string FindStagePictureFile(const std::string& name);

// The file the model binding loads for a surface whose shader reference names no shader:
// rawName is the reference's name as stored; its folder (the part before the last "\" or ":")
// lies under the game folder, and the front end tries ".bmp", ".dds", ".tga" and ".jpg" for
// the rest, a known picture extension cut off first. Returns the native path, "" when none.
std::string FindPlainPictureFile(const std::string& rawName);
