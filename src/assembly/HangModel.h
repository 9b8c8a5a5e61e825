// Hanging a model file on a tag of a model of an assembly: read as "Load Model" reads it, with its
// skin, without OpenGL.
#pragma once

#include <cstdint>
#include <string>

#include "formats/ReadBudget.h"
#include "model/ModelAttachments.h"

class TGameFileIndex;
struct TModelSkin;

// One model to hang on a tag of a model of an assembly: a weapon on a hand, a helmet on a head.
struct TAttachRequest {
  TAttachmentPath Parent;            // the model to hang it on ({} the main model)
  std::string Tag;                   // the parent's tag ("tag_weapon"), any ASCII case
  std::string File;                  // a path on disk or a locator of manager's game files
  const TModelSkin* Skin = nullptr;  // the skin it wears, nullptr for its own shaders
  std::string SkinFile;              // where that skin was read, kept with the attachment
  bool Visible = true;
};

struct TAttachResult {
  bool Attached = false;
  TAttachmentPath Path;       // where it hangs, when attached
  std::string Failure;        // why it was not attached; "" when it was
  bool FailureShown = false;  // the reader has shown Failure to the user already
  std::string ShaderFailure;  // why a shader failed to parse; "" when all went well
};

// Reads request.File as "Load Model" reads a file (LoadGameModelFile through files), puts on its
// skin and hangs it on request.Tag of the model at request.Parent (AddAttachment), without
// binding shaders (AttachModel in assembly/ModelLoad.h binds; the export needs none). A file the
// tree holds already (its name, or another name of the same archive member's data) is not read
// again: the part is a copy of the one loaded, without what hangs on that one. The whole tree,
// root and every attached model, draws at most maxTriangles triangles and maxVertices vertices a
// frame (by default one model's caps): a part past them is refused. A file that cannot be read
// or loaded, a parent or tag that is not there, a full tree or one past those caps leaves root as
// it was and says why in Failure (the file named); never throws for file problems. Safe on
// untrusted files.
TAttachResult HangModel(TMDCFile& root, const TGameFileIndex& files, const TAttachRequest& request,
                        std::uint64_t maxTriangles = kMaxModelTriangles, std::uint64_t maxVertices = kMaxModelVertices);
