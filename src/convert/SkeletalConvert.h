// A rigged model written as the game's skeletal files, with everything the converter says about
// it: OUT.mdx the skeleton and its animations; OUT.mdm the mesh and, beside it, its skeleton as
// OUT.mdx unless an existing skeleton is named (the mesh then fits that one, bones matched by
// name); OUT.mds both in one file. Optionally the animations as an .aninc list and a check of the
// tags a character hangs its parts on. The one road of velkor-convert and the viewer's export for
// these formats. GL-free.
#pragma once

#include <string>
#include <vector>

#include "convert/ConvertModel.h"

class TGameFileIndex;

// Whether path names an output of these (".mdx", ".mdm" or ".mds", any letter case).
bool IsSkeletalOutput(const std::string& path);

struct TSkeletalConvertRequest {
  std::string Output;          // OUT.mdx, OUT.mdm or OUT.mds
  std::string Skeleton;        // --skeleton EXISTING.mdx: the skeleton an MDM must fit ("" writes its own)
  bool AllowStretch = false;   // --allow-stretch
  std::string TorsoFrom;       // --torso-from BONE
  std::string Aninc;           // --aninc FILE: the animations as an animation list
  std::string CheckCharacter;  // --check-character FILE.char: the tags its parts need that the mesh lacks
  const TGameFileIndex* Files = nullptr;  // where --check-character's parts are found (null: paths on disk)
};

struct TSkeletalConvertResult {
  std::vector<std::string> Written;  // the files written, in order
  std::vector<std::string> Report;   // what was written and chosen, one line each
  std::vector<std::string> MissingTags;  // --check-character: the tags lacking, "tag_back (md3_back …)"
};

// Encodes skin for request.Output and writes the files (each whole or not at all). False with why,
// nothing written, when the skin breaks a limit of the format, the stretch is too large without
// AllowStretch, --torso-from or --skeleton cannot be used, or a file cannot be written (a file
// written before the failure stays and is listed in out.Written).
bool ConvertSkeletal(const TConvertSkin& skin, const TSkeletalConvertRequest& request, TSkeletalConvertResult& out, std::string& why);

// What a skeletal conversion says, one sentence a line, without the tool's name: the report's
// lines, then each tag the character needs that the mesh lacks, then "wrote FILE" per file written.
std::vector<std::string> SkeletalOutcomeLines(const TSkeletalConvertResult& result);
