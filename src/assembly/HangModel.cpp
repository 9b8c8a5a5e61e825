#include "assembly/HangModel.h"

#include <utility>

#include "assembly/ModelFile.h"
#include "engine/FileData.h"
#include "model/ModelSkin.h"

TAttachResult HangModel(TMDCFile& root, const TGameFileIndex& files, const TAttachRequest& request) {
  TAttachResult result;
  TModelAttachment part;
  TMDCLoadFailure failure;
  try {
    if (!LoadGameModelFile(part.Model, files, request.File, failure)) {
      result.Failure = request.File + ": " + failure.Reason;
      result.FailureShown = failure.Shown;
      return result;
    }
  } catch (const EInOutError& e) {
    result.Failure = e.what();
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
