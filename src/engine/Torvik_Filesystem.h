// Paths at the one boundary where the system's paths meet the Linux file system.
//
// Paths here may use "\" as separator and any letter case. The resolvers first turn "\" into
// "/", try the path exactly, and then resolve it component by component without regard to
// ASCII letter case. When several entries of one folder match a component, the first in byte
// order wins, so the result is the same on every machine. Names from models and scripts are
// not resolved here but in the game's file index (files/GameFileLookup.h: FindGameFile), which
// keeps them inside the game folder.
#pragma once

#include <string>

// The game folder followed by one separator: "RTCW" + "\".
std::string GameDirPrefix();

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
