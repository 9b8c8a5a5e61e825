// "Assemble Parts" without OpenGL: a weapon's parts hung once each, on the model the game hangs
// them on. Every real part carries every tag (tag_flash, tag_barrel … tag_brass), so hanging parts
// on parts' tags would nest copies; the game hangs the gun on the hand's tag_weapon and every other
// part on the gun's tag of its name (the hand's where the gun lacks it), and nothing on a part.
// AssembleParts in assembly/ModelLoad.h binds the shaders afterwards; the export needs none.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "model/ModelAttachments.h"

class TGameFileIndex;

struct TAssembleResult {
  std::size_t Attached = 0;           // parts hung on
  std::vector<std::string> Failures;  // one per part that did not load, naming it
  std::string ShaderFailure;          // why a shader failed to parse; "" when all went well
};

// Hangs the parts offered by name for the model at path (FindOfferedParts in assembly/ModelParts.h;
// its file is modelLocator) through files: first the part offered for its "tag_weapon" (the gun of
// a hand) on that tag, then, for every other tag of the model and of the gun (the model's first, in
// tag order), the part offered for it on the gun's tag of that name, or on the model's where the
// gun lacks it. Nothing hangs below a part. A tag that carries a model already is left as it is
// (an attachment there already counts as the gun), and a file hung anywhere in the tree is not
// hung again, so assembling twice hangs nothing more. Flashes hang hidden. Stops at the tree's
// bounds. Safe on untrusted files.
TAssembleResult HangParts(TMDCFile& root, const TGameFileIndex& files, const TAttachmentPath& path,
                          const std::string& modelLocator);
