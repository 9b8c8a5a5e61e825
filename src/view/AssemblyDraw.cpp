/*
 * Handles a root model and its attachments as one tree. AnimateAssembly updates the clocks and
 * then the placements, which stay stored in the attachments. DrawAssembly and MarkedTagPlacement
 * read them from there, so a frame animates first and draws afterwards.
 */
#include "view/AssemblyDraw.h"

#include <epoxy/gl.h>

#include "model/UnitMDC_Draw.h"
#include "view/TagAxesDraw.h"

void DrawAssembly(TMDCFile& root, double shaderClock, TDrawScratch& scratch) {
  DrawModel(root, shaderClock, scratch);
  ForEachAttachment(root, [shaderClock, &scratch](TModelAttachment& part, const TAttachmentPath&) {
    if (!part.Shown) return;
    // Mirroring reverses the winding of the triangles; the default is set again afterwards so that
    // the next part is culled correctly.
    if (part.Mirrored) glFrontFace(GL_CW);
    DrawModel(part.Model, shaderClock, scratch);
    if (part.Mirrored) glFrontFace(GL_CCW);
  });
}

void AnimateAssembly(TMDCFile& root, float seconds) {
  AnimateModel(root, seconds);
  AnimateAttachments(root, seconds);
  PlaceAttachments(root);
}

bool MarkedTagPlacement(const TMDCFile& root, const TTagMark& mark, TTagPlacement& out) {
  if (mark.Tag < 0) return false;
  const TMDCFile* model = ModelAt(root, mark.Model);
  if (model == nullptr) return false;
  TTagPlacement owner;
  if (!mark.Model.empty()) {
    const TModelAttachment* part = AttachmentAt(root, mark.Model);
    // part needs no null check: ModelAt has already found a model under the same path.
    if (!part->Placed) return false;
    owner = part->Placement;
  }
  TTagPlacement local;
  if (!ShownTagPlacement(*model, static_cast<std::size_t>(mark.Tag), local)) return false;
  out = ComposePlacement(owner, local);
  return true;
}

void DrawTagMark(const TMDCFile& root, const TTagMark& mark) {
  TTagPlacement at;
  if (!MarkedTagPlacement(root, mark, at)) return;
  const TMDCFile* model = ModelAt(root, mark.Model);
  if (static_cast<std::size_t>(mark.Tag) >= model->TagNames.size()) return;
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_TEXTURE_2D);
  // Through the main model's matrix, as its vertices go.
  const std::string name = MDCNameToString(model->TagNames[static_cast<std::size_t>(mark.Tag)]);
  DrawTagAxes(at, root.Matrix, kTagMarkLength, name);
  // The current colour tints textured drawing, so white is set before texturing returns.
  glColor3f(1.0f, 1.0f, 1.0f);
  glEnable(GL_TEXTURE_2D);
  glEnable(GL_DEPTH_TEST);
}
