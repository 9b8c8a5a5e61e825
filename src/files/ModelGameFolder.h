// The game folder a model file on disk belongs to, found from where the file lies: a model
// opened from the file manager, or named to a tool without --game, is drawn with the pictures
// and scripts of its own game rather than those of the demo folder.
#pragma once

#include <cstddef>
#include <string>

// At most this many entries of one folder are looked at for a ".pk3" file: a game folder has a
// few dozen; a huge folder (a home with a hundred thousand files) is not read to its end.
inline constexpr std::size_t kMaxGameFolderProbeEntries = 4096;

// The game folder of the model file at modelFile (a native path, a relative one taken from the
// current folder): walking up from the file's own folder, the nearest folder that holds a
// "scripts" folder or a ".pk3" file (names in any ASCII case), or that lies directly above a
// "models" or "characters" component of the path (any case: a character file's folder). Returns it as an absolute native path without a
// trailing separator, or "" when modelFile is no regular file or no folder up to the root
// qualifies. Looks entries up and lists at most kMaxGameFolderProbeEntries entries per folder;
// a folder that cannot be listed counts as holding nothing. Never throws; safe on any path.
std::string FindModelGameFolder(const std::string& modelFile);

// The game folder to use: named when the user named one (--game), else the game folder of the
// model file model (FindModelGameFolder) when it is a file inside one, else fallback (the one
// beside the executable, else the installed one).
std::string ChooseGameFolder(const std::string& named, const std::string& model, const std::string& fallback);
