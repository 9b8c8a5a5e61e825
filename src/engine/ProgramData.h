// Where the program finds its own data: beside the executable, as a build leaves it, or in the
// installed data folder <exe>/../share/velkor, as `cmake --install` and the Debian package lay it
// out. The window and every tool take their default game folder from here, and the About box
// its manual, so an installed program finds what a build tree has beside it.
#pragma once

#include <string>

// The installed data folder relative to the executable's folder.
inline constexpr const char* kInstalledDataDir = "../share/velkor";

// Returns the native path of name (a relative path such as "RTCW" or "doc/index.html") for a
// program whose executable lies in programDir: programDir/name when that exists (the lookup
// beside the executable comes first), else programDir/../share/velkor/name (lexically
// normalised) when that exists, else programDir/name, so that a message about a missing item
// names the usual place. Only looks entries up; safe on any name.
std::string ProgramDataPath(const std::string& programDir, const std::string& name);

// The game folder used when none is named: ProgramDataPath(programDir, kGameFolderName), for
// SetEngineGameFolder (Torvik_Types_Engine.h).
std::string DefaultGameFolder(const std::string& programDir);

// The folder of the running executable (from /proc/self/exe); the current folder when it cannot
// be told.
std::string ExecutableDir();
