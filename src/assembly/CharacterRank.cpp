/*
 * Finds the rank pictures of the game, tells which accessories carry a rank, and shows or hides
 * the surfaces that wear it. HasRankSurfaces, RankModelFolder and WearRank all go by each
 * attachment's RankSurfaces, indices into its model's surfaces of the kind SurfacesNoSkinNames
 * returns, so these must be filled in before any of them is called. FindRankPictures lists the
 * pictures, FindRank picks one by name, and WearRank puts a picture's path on the surfaces, or
 * hides them for an empty one.
 */
#include "assembly/CharacterRank.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_map>

#include "engine/AsciiCase.h"
#include "files/GameFileIndex.h"
#include "files/GameFileLookup.h"
#include "model/ModelAttachments.h"
#include "model/ModelSkin.h"
#include "textures/PictureCandidates.h"

namespace {

constexpr std::string_view kRankLine = "md3_rank";
constexpr std::string_view kRankModelStart = "rank_";
constexpr std::string_view kRankPictureStart = "rank";
// Where the game keeps the rank pictures: those a player wears first, the status bar's else.
constexpr std::string_view kWornFolder = "models/players/";
constexpr std::string_view kIconFolder = "gfx/";

// substr stops at the end of text, so a text shorter than start simply compares unequal.
bool StartsWith(std::string_view text, std::string_view start) { return text.substr(0, start.size()) == start; }

std::string_view FileNameOf(std::string_view path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The closing slash is kept; a path without a folder gives "".
std::string_view FolderOf(std::string_view path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash + 1);
}

// Counts characters, not folders: "models/players/hud/" and "models/players/temperate/" share 15.
std::size_t CommonStart(std::string_view a, std::string_view b) {
  std::size_t n = 0;
  while (n < a.size() && n < b.size() && a[n] == b[n]) ++n;
  return n;
}

// The lower-cased folder of root's first rank accessory as a game path, "" without one.
std::string RankModelFolder(const TGameFileIndex& files, const TMDCFile& root) {
  std::string folder;
  // A flag of its own, since the first rank accessory may have an empty folder and a later one
  // must not replace it.
  bool found = false;
  ForEachAttachment(root, [&](const TModelAttachment& a, const TAttachmentPath&) {
    if (found || a.RankSurfaces.empty()) return;
    found = true;
    const TGameFileEntry* entry = FindGameFileLocator(files, a.File);
    // Lower-cased because it is compared with the index's keys; a file the index lacks falls back
    // to its path as given.
    folder = LowerAscii(std::string(FolderOf(entry != nullptr ? entry->Key : std::string_view(a.File))));
  });
  return folder;
}

// Stem is a view into the entry's key, so a TFound is good only while the index keeps that entry.
struct TFound {
  const TGameFileEntry* Entry;
  std::string_view Stem;  // lower-cased, of Entry->Key
};

}  // namespace

bool IsRankAccessory(std::string_view line, std::string_view model) {
  if (EqualIgnoringAsciiCase(line, kRankLine)) return true;
  const std::string_view name = FileNameOf(model);
  // Something must follow the start: "rank_cap.md3" is a rank model, a bare "rank_" is not.
  return name.size() > kRankModelStart.size() && EqualIgnoringAsciiCase(name.substr(0, kRankModelStart.size()), kRankModelStart);
}

// Only the surface's name is lower-cased here, so the names in named must already be in lower case
// to match.
std::vector<std::uint32_t> SurfacesNoSkinNames(const TMDCFile& model, const std::vector<std::string>& named) {
  std::vector<std::uint32_t> out;
  for (std::size_t i = 0; i < model.Surfaces.size(); ++i) {
    const std::string name = LowerAscii(MDCNameToString(model.Surfaces[i].Name));
    if (std::find(named.begin(), named.end(), name) == named.end()) out.push_back(static_cast<std::uint32_t>(i));
  }
  return out;
}

bool HasRankSurfaces(const TMDCFile& root) {
  bool any = false;
  ForEachAttachment(root, [&any](const TModelAttachment& a, const TAttachmentPath&) { any = any || !a.RankSurfaces.empty(); });
  return any;
}

std::vector<TRankPicture> FindRankPictures(const TGameFileIndex& files, const TMDCFile& root) {
  std::vector<TFound> worn, icons;
  for (const TGameFileEntry* e : files.List()) {
    const std::string_view key = e->Key;
    const std::string_view name = FileNameOf(key);
    const std::size_t dot = name.find_last_of('.');
    if (dot == std::string_view::npos || !IsPictureExtension(name.substr(dot))) continue;
    const std::string_view stem = name.substr(0, dot);
    // A digit must follow "rank": "rank2" is kept, "rank" and "rank_cap" are not. The size test
    // comes first so that the index is in range.
    if (stem.size() <= kRankPictureStart.size() || !StartsWith(stem, kRankPictureStart) ||
        stem[kRankPictureStart.size()] < '0' || stem[kRankPictureStart.size()] > '9')
      continue;
    if (StartsWith(key, kWornFolder)) {
      worn.push_back({e, stem});
    } else if (StartsWith(key, kIconFolder)) {
      icons.push_back({e, stem});
    }
  }
  // All or nothing: a single worn picture sets every status bar picture aside.
  const std::vector<TFound>& found = worn.empty() ? icons : worn;
  // One picture per name: the one nearest the rank model (the entries come sorted by key).
  const std::string near = RankModelFolder(files, root);
  std::vector<const TFound*> chosen;
  std::unordered_map<std::string_view, std::size_t> byStem;
  for (const TFound& f : found) {
    // The map holds each name's place in chosen. Only a strictly longer common start replaces a
    // picture, so on a tie the earlier entry stays.
    const auto [at, added] = byStem.emplace(f.Stem, chosen.size());
    if (added) {
      chosen.push_back(&f);
    } else if (CommonStart(FolderOf(f.Entry->Key), near) > CommonStart(FolderOf(chosen[at->second]->Entry->Key), near)) {
      chosen[at->second] = &f;
    }
  }
  std::vector<TRankPicture> ranks;
  for (const TFound* f : chosen) {
    // Name is used instead of the lower-cased key to keep the game's spelling: "gfx/Rank2.tga"
    // gives the name "Rank2" and the picture "gfx/Rank2".
    const std::string_view spelled = f->Entry->Name;
    const std::string_view withoutExtension = spelled.substr(0, spelled.find_last_of('.'));
    ranks.push_back({std::string(FileNameOf(withoutExtension)), std::string(withoutExtension)});
  }
  // Ranks sort by number, so "rank10" follows "rank2". strtoul stops at the first character that
  // is no digit, so "rank2b" also counts as 2 and the names decide.
  auto number = [](const TRankPicture& r) { return std::strtoul(r.Name.c_str() + kRankPictureStart.size(), nullptr, 10); };
  std::stable_sort(ranks.begin(), ranks.end(), [&number](const TRankPicture& a, const TRankPicture& b) {
    const unsigned long na = number(a), nb = number(b);
    return na != nb ? na < nb : LowerAscii(a.Name) < LowerAscii(b.Name);
  });
  return ranks;
}

// Accepts the short name or the whole picture path. The result points into ranks and is good only
// while that vector is unchanged.
const TRankPicture* FindRank(const std::vector<TRankPicture>& ranks, std::string_view name) {
  for (const TRankPicture& r : ranks)
    if (EqualIgnoringAsciiCase(r.Name, name) || EqualIgnoringAsciiCase(r.Picture, name)) return &r;
  return nullptr;
}

std::string RankNames(const std::vector<TRankPicture>& ranks) {
  if (ranks.empty()) return "none";
  std::string text;
  for (const TRankPicture& r : ranks) text += (text.empty() ? "" : ", ") + r.Name;
  return text;
}

std::string RankNeedsCharacter(const std::string& fileName) {
  return fileName + ": only a character (.char) wears a rank";
}

void WearRank(TMDCFile& root, const std::string& picture) {
  ForEachAttachment(root, [&picture](TModelAttachment& a, const TAttachmentPath&) {
    for (const std::uint32_t i : a.RankSurfaces) {
      // An index beyond the model's surfaces is skipped, not read.
      if (i >= a.Model.Surfaces.size()) continue;
      TMDCSurface& surface = a.Model.Surfaces[i];
      // Visibility is set both ways, so a rank hidden earlier shows again once a picture is given.
      surface.Visible = !picture.empty();
      SetSurfaceShader(surface, picture);
    }
  });
}
