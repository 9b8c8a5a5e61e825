// Finding the skin files of a model and reading one: the .skin files in the model's folder,
// loose or in the game's archives, or beside a model on disk outside the game folder.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "formats/SkinFile.h"

class TGameFileIndex;

// One file in a model's folder: a skin the model may wear, a part that may hang on it.
struct TFolderFile {
  std::string Name;     // its file name, "body_red.skin"
  std::string Locator;  // where it is read: a locator of the game files or a path on disk
};
using TSkinFile = TFolderFile;

// The files whose names end in extension (".skin", any case) in the folder of the model at
// modelLocator, found as FindModelSkins finds skins, in no particular order. Never throws for
// file-system problems; reads no file.
std::vector<TFolderFile> FindFilesBesideModel(const TGameFileIndex& files, const std::string& modelLocator,
                                              std::string_view extension);

// The skin files for the model at modelLocator (a locator of files, or a path on disk as
// LoadModelAndShaders takes it): when the model lies in the game folder (an archive member, or
// a file on disk inside files' folder), every ".skin" (any case) of its game folder among
// files, loose or archived, the winning one per name; for a model elsewhere on disk, the regular
// ".skin" files beside it. Those whose names start with the model's file name without its
// extension come first, then the rest; each group sorted by name ignoring ASCII case. A model
// at the top of the game folder finds the loose skins beside it on disk; a folder that cannot be
// listed gives none. Never throws for file-system problems; reads no skin.
std::vector<TSkinFile> FindModelSkins(const TGameFileIndex& files, const std::string& modelLocator);

// Reads and parses the skin at locator (a locator of files when files is given and made it,
// else a path on disk) into out. A file larger than kMaxSkinFileBytes is refused unread.
// Returns false, with *error saying why (naming the file), when it cannot be read or ParseSkin
// refuses it. Safe on untrusted files.
bool ReadSkinFile(const TGameFileIndex* files, const std::string& locator, TModelSkin& out, std::string& error);

// Reads the skin a user names on a command line or elsewhere: arg itself when a regular file
// exists at that path, else the game file of that game path in Engine.Files (see
// ResolveUserModelPath), read as ReadSkinFile reads it; false with *error when neither exists or
// the read fails.
bool ReadUserSkinFile(const std::string& arg, TModelSkin& out, std::string& error);
