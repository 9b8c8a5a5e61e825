// The demo game folder as a list of files, and the pieces that fill it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One file of the game folder: its path below the folder ("/" separated) and its bytes.
struct TDemoFile {
  std::string Path;
  std::vector<std::uint8_t> Bytes;
};

using TDemoFiles = std::vector<TDemoFile>;

// The folders below the game folder that belong to the demo alone; WriteDemoFolder empties
// them first, so a picture renamed or moved to another format leaves no stale twin behind
// (the viewer picks among files of one stem by extension).
extern const char* const kDemoOwnedFolders[];

// The sentinel head: helmet, visor, eyes, blink shutters, forehead emblem, crest, collar and
// its tags (DemoSentinel.cpp).
void AddSentinelModel(TDemoFiles& files);
// The pictures the sentinel's shaders and surfaces name (DemoTexturesSentinel.cpp).
void AddSentinelTextures(TDemoFiles& files);
// The spinning lantern: stone plinth, bronze body, cage, glass, flame and pennant, 40 frames
// (DemoLantern.cpp).
void AddLanternModel(TDemoFiles& files);
// The pictures of the lantern's shaders (DemoTexturesLantern.cpp).
void AddLanternTextures(TDemoFiles& files);
// The two environment pictures both models share (DemoTexturesLantern.cpp).
void AddSharedTextures(TDemoFiles& files);
// The warden, a skeletal character: MDM body, MDX skeleton with its animation group and script,
// the sentinel as its head and a pack from its skin (DemoCharacter.cpp).
void AddWardenCharacter(TDemoFiles& files);
// The shader scripts of both models (DemoShaders.cpp).
void AddShaderScripts(TDemoFiles& files);

// Writes every file below gameDir, creating folders as needed, after emptying the demo's own
// folders. Returns false and sets *error (when given) on the first failure.
bool WriteDemoFolder(const std::string& gameDir, const TDemoFiles& files, std::string* error);
