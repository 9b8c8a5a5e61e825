// The parts a weapon model is made of, found by their file names: for each tag "tag_X" of a
// model, a model of the same folder whose file name ends in "_X" ("v_thompson_barrel3.mdc" for
// "tag_barrel3", "thompson_flash.mdc" for "tag_flash"), and for a hand model "v_NAME_hand" the
// gun "v_NAME" on "tag_weapon". Plain code without OpenGL; HangParts in assembly/PartAssembly.h
// hangs them on.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "formats/SkinFiles.h"
#include "model/UnitMDC.h"

class TGameFileIndex;

// One part offered for one tag of a model.
struct TOfferedPart {
  std::string Tag;      // the model's tag, as stored ("tag_barrel3")
  std::string Name;     // the part's file name ("v_thompson_barrel3.mdc")
  std::string Locator;  // where it is read: a locator of the game files or a path on disk
  bool Flash = false;   // a muzzle flash (on "tag_flash" or named "…_flash"): assembled hidden
};

// The parts offered for the tags of the model whose file name is modelFileName, among the files
// of its folder (names compared ignoring ASCII case; only ".mdc" and ".md3" files are parts; the
// model itself is none). Per tag, in tag order, at most one part: for "tag_weapon" of a hand model
// "v_NAME_hand" the gun "v_NAME" when the folder has it; otherwise, among the files named
// "…_X" for "tag_X", the one whose name shares the longest start with the model's own (a leading
// "v_" left out of both), then the one with a "v_" as the model has one or not, then the one of
// the model's own extension, then the first by name. A tag that is not "tag_" and more
// gets none. Linear in tags times files.
std::vector<TOfferedPart> OfferPartsByName(std::string_view modelFileName, const std::vector<std::string>& tagNames,
                                           const std::vector<TFolderFile>& folder);

// The same for the tags tagNames of the model at modelLocator (a locator of files or a path on
// disk), its folder listed as FindFilesBesideModel lists it. Never throws for file-system
// problems; reads no model.
std::vector<TOfferedPart> FindOfferedParts(const TGameFileIndex& files, const std::string& modelLocator,
                                           const std::vector<std::string>& tagNames);

// The same for the loaded model at modelLocator (a locator of files or a path on disk), its
// folder listed as FindFilesBesideModel lists it. Never throws for file-system problems; reads
// no model.
std::vector<TOfferedPart> FindOfferedParts(const TGameFileIndex& files, const std::string& modelLocator,
                                           const TMDCFile& model);
