// `velkor-inspect files`: every file of a game folder as the viewer indexes it, loose and in
// its .pk3 archives, the one that wins for each game path, as JSON.
#pragma once

#include <string>
#include <vector>

// Runs the sub-command with its arguments (those after "files"): --game DIR, and --match GLOB
// to list only the game paths whose lower-cased name matches GLOB (fnmatch's * ? [...], "*"
// also across "/", "\" taken as "/", letters compared ignoring ASCII case). Writes
// {"game", "archives" (search order), "files": [{"name", "source", "size"}], "errors"} to
// stdout: names as spelled with "/", source "" for a loose file, else the archive's file name,
// sorted by lower-cased name. Name bytes above 127 come out as the Latin-1 characters of their
// values (JsonOut.h), so any name is valid JSON and its bytes can be had back. Returns the exit
// status: 0 listed, 1 some archive or the folder's walk could not be read (the rest is
// listed), 2 usage error or no such folder.
int RunFilesReport(const std::vector<std::string>& args);
