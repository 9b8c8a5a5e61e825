#include "assembly/HangModel.h"

#include <utility>

#include "assembly/ModelFile.h"
#include "engine/FileData.h"
#include "files/GameFileIndex.h"
#include "files/GameFileLookup.h"
#include "model/ModelSkin.h"

namespace {

// Where the data of the file at locator lies: names of one archive member's data share it.
std::string DataKeyOf(const TGameFileIndex& files, const std::string& locator) {
  const TGameFileEntry* e = FindGameFileLocator(files, locator);
  return e != nullptr ? GameFileDataKey(files, *e) : locator;
}

// The model attached somewhere under model whose file has the data key, or null.
const TMDCFile* AttachedFrom(const TMDCFile& model, const TGameFileIndex& files, const std::string& key) {
  for (const TModelAttachment& a : model.Attachments) {
    if (DataKeyOf(files, a.File) == key) return &a.Model;
    if (const TMDCFile* m = AttachedFrom(a.Model, files, key)) return m;
  }
  return nullptr;
}

// Adds the triangles and vertices a frame of model and of everything attached to it.
void CountDrawn(const TMDCFile& model, std::uint64_t& triangles, std::uint64_t& vertices) {
  for (const TMDCSurface& s : model.Surfaces) {
    triangles += s.NumTriangles;
    vertices += s.NumVerts;
  }
  for (const TModelAttachment& a : model.Attachments) CountDrawn(a.Model, triangles, vertices);
}

}  // namespace

TAttachResult HangModel(TMDCFile& root, const TGameFileIndex& files, const TAttachRequest& request,
                        std::uint64_t maxTriangles, std::uint64_t maxVertices) {
  TAttachResult result;
  TModelAttachment part;
  TMDCLoadFailure failure;
  try {
    if (const TMDCFile* loaded = AttachedFrom(root, files, DataKeyOf(files, request.File))) {
      part.Model = *loaded;  // worn again: not read, inflated and checked once more
      part.Model.Attachments.clear();
    } else if (!LoadGameModelFile(part.Model, files, request.File, failure)) {
      result.Failure = request.File + ": " + failure.Reason;
      result.FailureShown = failure.Shown;
      return result;
    }
  } catch (const EInOutError& e) {
    result.Failure = e.what();
    return result;
  }
  std::uint64_t triangles = 0, vertices = 0;
  CountDrawn(root, triangles, vertices);
  CountDrawn(part.Model, triangles, vertices);
  if (triangles > maxTriangles || vertices > maxVertices) {
    result.Failure = request.File + ": the assembly would draw more than " + std::to_string(maxTriangles) + " triangles or " +
                     std::to_string(maxVertices) + " vertices, the most a model and the models attached to it may draw together";
    return result;
  }
  AssignSkin(part.Model, request.Skin);
  part.Tag = request.Tag;
  part.File = request.File;
  part.Skin = request.SkinFile;
  part.Visible = request.Visible;
  std::string why;
  if (!AddAttachment(root, request.Parent, std::move(part), &result.Path, &why)) {
    result.Failure = request.File + ": " + why;
    return result;
  }
  result.Attached = true;
  return result;
}
