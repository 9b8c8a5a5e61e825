// The program's game folder: the one file index of the engine record (Engine.Files), built
// from the engine paths, and the lookup of a path the user gives. The window, the tools, the
// tests and the benchmarks open the game folder through these.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The game folder of the engine paths as a native path: ProgramDir + "/" + GameDir.
std::string EngineGameFolder();

// Builds Engine.Files, the index of EngineGameFolder() with its archives, replacing any index
// there; the engine paths must be set. A shader manager made over the old index is dropped with
// it (the view set-up makes a new one), so this belongs before the view is set up. What went
// wrong while indexing is in Engine.Files->Errors(), for the caller to show once. Never throws
// for file problems; a missing folder gives an empty index.
void OpenGameFolder();

// The file a path the user gave names, as a locator (see GameFileLookup.h): arg itself when a
// regular file exists at that native path (relative to the current folder), else the game
// file of that game path in Engine.Files ("models/mapobjects/lamp.mdc"), else "". A path the
// user types is taken as a path: only the game-path lookup refuses names that leave the game.
std::string ResolveUserModelPath(const std::string& arg);

// Reads the file at locator through Engine.Files (ReadGameFileBytes with the program's index;
// only the disk before OpenGameFolder). Throws EInOutError as ReadGameFileBytes does;
// storedBytes, when given, receives what the file took where it lies.
void ReadProgramFileBytes(const std::string& locator, std::vector<std::uint8_t>& out,
                          std::uint64_t* storedBytes = nullptr);
