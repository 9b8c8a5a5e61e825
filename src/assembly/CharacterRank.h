// A character's rank: the accessory the game draws only with the picture of the player's rank
// (rank_helmet.md3 on a helmet, rank_cap.md3 on a cap, hung from the skin's md3_rank line). Its
// surfaces that no skin names have no picture of their own that the game shows: in a character
// they are hidden until a rank is worn, and a rank draws them with its picture. A rank model
// loaded alone is none of this and keeps its own shaders. GL-free: WearRankAndRebind
// (assembly/ModelLoad.h) binds what WearRank puts on.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/UnitMDC.h"

class TGameFileIndex;

// One rank picture a character can wear.
struct TRankPicture {
  std::string Name;     // the picture's file name without folder or extension ("rank3"), as listed
  std::string Picture;  // its game path without extension: the shader the rank surfaces are drawn with
};

// Whether the accessory hung from the skin line line (such as "md3_rank") whose model is the game
// path model is a rank: the line is md3_rank, or the model's file name starts with "rank_" (both
// ignoring ASCII case).
bool IsRankAccessory(std::string_view line, std::string_view model);

// The surfaces of model whose names are none of named (lower-cased names, as the character's
// skins name surfaces; compared ignoring ASCII case), in surface order.
std::vector<std::uint32_t> SurfacesNoSkinNames(const TMDCFile& model, const std::vector<std::string>& named);

// Whether any model of root's tree is a rank accessory with surfaces to wear a rank on.
bool HasRankSurfaces(const TMDCFile& root);

// The rank pictures the game holds: the picture files (.tga, .jpg, .dds, .bmp) whose file name
// starts with "rank" and a digit ("rank2.tga" … "rank11.tga"; not "rank_helmet.tga", a model's own
// picture) in a folder under models/players/ (the pictures a player wears), else, when there is
// none there, under gfx/ (the status bar's icons). Of pictures of one name in several folders,
// the one whose folder shares the longest start with that of root's first rank accessory (then
// the first by game path); the picture is the game path without its extension, so a shader of
// that name draws it where the scripts give one. Sorted by the number after "rank", then by name.
// One pass over the index; reads no file.
std::vector<TRankPicture> FindRankPictures(const TGameFileIndex& files, const TMDCFile& root);

// The rank of ranks whose Name or Picture is name (ignoring ASCII case), nullptr when none is.
const TRankPicture* FindRank(const std::vector<TRankPicture>& ranks, std::string_view name);

// The names of ranks, ", " between them ("none" for no rank): for a message that lists them.
std::string RankNames(const std::vector<TRankPicture>& ranks);

// Why a rank cannot be worn by the model file fileName, which is no character file: "FILE: only a
// character (.char) wears a rank".
std::string RankNeedsCharacter(const std::string& fileName);

// Puts the rank whose picture is picture on every rank surface of root's tree: shown and drawn
// with that shader; for picture "" no rank: hidden, with their own shaders back. Binds nothing.
void WearRank(TMDCFile& root, const std::string& picture);
