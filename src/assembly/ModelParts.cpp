/*
 * Matches a model's tags to the files of its folder by name alone; no model file is opened. The
 * folder's files are reduced to lower-cased stems and extensions, and each tag then goes through
 * them, keeping the best match so far. FindOfferedParts gathers the inputs: one overload turns a
 * loaded model's tag names into strings, the other lists the folder once per part extension, and
 * both end in OfferPartsByName. Tags are settled independently, so one file can be offered for
 * several tags.
 */
#include "assembly/ModelParts.h"

#include <algorithm>

#include "engine/AsciiCase.h"

namespace {

constexpr std::string_view kPartExtensions[] = {".mdc", ".md3"};
constexpr std::string_view kTagPrefix = "tag_";
constexpr std::string_view kHandSuffix = "_hand";
constexpr std::string_view kFlashName = "flash";

// File points into the caller's folder list, so a candidate must not outlive that list.
struct TCandidate {
  const TFolderFile* File;
  std::string Stem;       // lower case, without the extension
  std::string Extension;  // lower case, with its dot
};

// The file name's lower-cased stem and extension; false for a file that is no part.
bool SplitPartName(std::string_view name, std::string& stem, std::string& extension) {
  const std::size_t slash = name.find_last_of("/\\");
  if (slash != std::string_view::npos) name = name.substr(slash + 1);
  const std::size_t dot = name.find_last_of('.');
  if (dot == std::string_view::npos || dot == 0) return false;
  extension = LowerAscii(std::string(name.substr(dot)));
  stem = LowerAscii(std::string(name.substr(0, dot)));
  return std::find(std::begin(kPartExtensions), std::end(kPartExtensions), extension) != std::end(kPartExtensions);
}

std::size_t CommonStart(std::string_view a, std::string_view b) {
  std::size_t n = 0;
  while (n < a.size() && n < b.size() && a[n] == b[n]) ++n;
  return n;
}

// A first-person model's name without its "v_": "v_thompson_barrel3" and "thompson_flash" are
// both parts of "v_thompson".
std::string_view WithoutViewPrefix(std::string_view stem) { return stem.rfind("v_", 0) == 0 ? stem.substr(2) : stem; }

bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

}  // namespace

std::vector<TOfferedPart> OfferPartsByName(std::string_view modelFileName, const std::vector<std::string>& tagNames,
                                           const std::vector<TFolderFile>& folder) {
  std::vector<TOfferedPart> offered;
  std::string ownStem, ownExtension;
  // A model that is no part itself still needs a stem to compare with, so its whole lower-cased
  // file name serves, extension included.
  if (!SplitPartName(modelFileName, ownStem, ownExtension)) {
    const std::size_t slash = modelFileName.find_last_of("/\\");
    ownStem = LowerAscii(std::string(slash == std::string_view::npos ? modelFileName : modelFileName.substr(slash + 1)));
  }
  std::vector<TCandidate> candidates;
  for (const TFolderFile& f : folder) {
    TCandidate c{&f, {}, {}};
    // Comparing stems without extensions drops the model itself and also its namesake in the other
    // format: "v_thompson.md3" is no part of "v_thompson.mdc".
    if (SplitPartName(f.Name, c.Stem, c.Extension) && c.Stem != ownStem) candidates.push_back(std::move(c));
  }
  // The gun of a hand model "v_NAME_hand" is "v_NAME".
  const bool hand = ownStem.rfind("v_", 0) == 0 && EndsWith(ownStem, kHandSuffix) && ownStem.size() > 2 + kHandSuffix.size();
  // "v_thompson_hand" has 15 characters; less the 5 of "_hand" that leaves "v_thompson". The size
  // test above demands at least one character between prefix and suffix.
  const std::string gun = hand ? ownStem.substr(0, ownStem.size() - kHandSuffix.size()) : std::string();
  for (const std::string& tag : tagNames) {
    const std::string lowTag = LowerAscii(tag);
    // A bare "tag_" would give the ending "_", which says nothing about a part.
    if (lowTag.size() <= kTagPrefix.size() || lowTag.rfind(kTagPrefix, 0) != 0) continue;
    const std::string ending = "_" + lowTag.substr(kTagPrefix.size());
    const TCandidate* best = nullptr;
    // A strict order: an equal candidate does not replace the one held, and the file name as last
    // resort keeps the result independent of the folder's order.
    auto better = [&](const TCandidate& c) {
      if (best == nullptr) return true;
      const std::string_view own = WithoutViewPrefix(ownStem);
      const std::size_t a = CommonStart(WithoutViewPrefix(c.Stem), own);
      const std::size_t b = CommonStart(WithoutViewPrefix(best->Stem), own);
      // For "v_thompson_hand", "v_thompson_flash" shares the 9 characters of "thompson_" while
      // "mp40_flash" shares none, so the former wins.
      if (a != b) return a > b;
      const bool viewA = c.Stem.size() != WithoutViewPrefix(c.Stem).size();
      const bool viewB = best->Stem.size() != WithoutViewPrefix(best->Stem).size();
      const bool ownView = ownStem.size() != own.size();
      // On equal starts, "v_thompson_flash" beats "thompson_flash" for a model with "v_", and
      // loses to it for one without.
      if (viewA != viewB) return viewA == ownView;
      const bool ownA = c.Extension == ownExtension, ownB = best->Extension == ownExtension;
      if (ownA != ownB) return ownA;
      return LowerAscii(c.File->Name) < LowerAscii(best->File->Name);
    };
    // The gun's name does not end in "_weapon", so it is matched by its whole stem, before the
    // general rule can pick anything.
    if (hand && lowTag == "tag_weapon")
      for (const TCandidate& c : candidates)
        if (c.Stem == gun && better(c)) best = &c;
    // Also reached by a hand whose gun is not in the folder. The stem must be longer than the
    // ending, so a file named just "_flash" is not taken.
    if (best == nullptr)
      for (const TCandidate& c : candidates)
        if (c.Stem.size() > ending.size() && EndsWith(c.Stem, ending) && better(c)) best = &c;
    if (best == nullptr) continue;
    const bool flash = lowTag.substr(kTagPrefix.size()) == kFlashName || EndsWith(best->Stem, "_flash");
    // The tag goes out in the caller's spelling; only the comparisons used lower case.
    offered.push_back({tag, best->File->Name, best->File->Locator, flash});
  }
  return offered;
}

std::vector<TOfferedPart> FindOfferedParts(const TGameFileIndex& files, const std::string& modelLocator,
                                           const std::vector<std::string>& tagNames) {
  std::vector<TFolderFile> folder;
  for (const std::string_view extension : kPartExtensions) {
    std::vector<TFolderFile> some = FindFilesBesideModel(files, modelLocator, extension);
    folder.insert(folder.end(), std::make_move_iterator(some.begin()), std::make_move_iterator(some.end()));
  }
  const std::size_t slash = modelLocator.find_last_of("/\\");
  return OfferPartsByName(slash == std::string::npos ? std::string_view(modelLocator)
                                                     : std::string_view(modelLocator).substr(slash + 1),
                          tagNames, folder);
}

std::vector<TOfferedPart> FindOfferedParts(const TGameFileIndex& files, const std::string& modelLocator,
                                           const TMDCFile& model) {
  std::vector<std::string> tags;
  for (const TMDCName& name : model.TagNames) tags.push_back(MDCNameToString(name));
  return FindOfferedParts(files, modelLocator, tags);
}
