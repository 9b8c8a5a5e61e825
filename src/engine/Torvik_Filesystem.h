// Game file lookup at the one boundary where the system's paths meet the Linux file system.
//
// Names from models and scripts use "\" as separator and any letter case. Every function here
// first turns "\" into "/", tries the path exactly, and then resolves it component by component
// without regard to ASCII letter case. When several entries of one folder match a component,
// the first in byte order wins, so the result is the same on every machine.
#pragma once

#include <string>

// The game folder followed by one separator: "RTCW" + "\".
std::string GameDirPrefix();

// Returns the native path of an existing regular file for name, or "" when there is none.
// Tries ProgramDir + "\" + GameDir + "\" + name first, then name itself (absolute, or relative
// to the current folder). A folder of that name does not count. Safe on any name: nothing
// is opened, only looked up.
std::string FindGameFile(const std::string& name);

// Turns every "\" of path into "/".
std::string ToNativeSeparators(const std::string& path);

// Resolves path (either separator) to an existing entry, exact first and then ignoring ASCII
// letter case per component. Returns the native path found, or "" when nothing matches.
std::string ResolvePathIgnoringCase(const std::string& path);

// True when path (already native) names an existing regular file, following links;
// a folder, a dangling link or a link loop gives false.
bool IsRegularFile(const std::string& path);

// True when path (already native) names an existing folder.
bool IsDirectory(const std::string& path);

// Resolves path like ResolvePathIgnoringCase and returns it only when it is a regular file.
std::string ResolveFileIgnoringCase(const std::string& path);
