#include "view/AssemblyDraw.h"

#include <epoxy/gl.h>

#include "model/UnitMDC_Draw.h"
#include "view/ThreeDView_Engine.h"

void DrawAssembly(TMDCFile& root, double shaderClock, TDrawScratch& scratch) {
  DrawModel(root, shaderClock, scratch);
  ForEachAttachment(root, [shaderClock, &scratch](TModelAttachment& part, const TAttachmentPath&) {
    if (!part.Shown) return;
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
  // Through the main model's matrix from its file axes to the view's, as its vertices go.
  auto place = [&root](const TVec3& p) { return Vec3Transform(TVec3{p.x, p.z, -p.y}, root.Matrix); };
  auto vertex = [&place](const TVec3& p) {
    const TVec3 v = place(p);
    glVertex3f(v.x, v.y, v.z);
  };
  const TVec3 colours[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_TEXTURE_2D);
  glBegin(GL_LINES);
  for (int i = 0; i < 3; ++i) {
    glColor3f(colours[i].x, colours[i].y, colours[i].z);
    vertex(at.Origin);
    vertex(PlacePoint(at, TVec3{i == 0 ? kTagMarkLength : 0.0f, i == 1 ? kTagMarkLength : 0.0f,
                                i == 2 ? kTagMarkLength : 0.0f}));
  }
  glEnd();
  glColor3f(FontColour.x, FontColour.y, FontColour.z);
  const TVec3 o = place(at.Origin);
  glRasterPos3f(o.x, o.y, o.z);
  PrintText(MDCNameToString(model->TagNames[static_cast<std::size_t>(mark.Tag)]));
  glColor3f(1.0f, 1.0f, 1.0f);
  glEnable(GL_TEXTURE_2D);
  glEnable(GL_DEPTH_TEST);
}
