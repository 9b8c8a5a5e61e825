/*
 * Collects the bones as line segments in the file's axes, carries each end point into the view on
 * the CPU and draws them in one batch, then passes each shown tag to DrawTagAxes with the same
 * matrix.
 */
#include "view/SkeletonDraw.h"

#include <epoxy/gl.h>

#include <vector>

#include "engine/math3d.h"
#include "model/ModelTags.h"
#include "model/SkeletonLines.h"
#include "view/TagAxesDraw.h"

void DrawSkeleton(const TMDCFile& model, bool withTags) {
  if (!IsSkeletalFormat(model.Format) && !withTags) return;
  std::vector<TBoneLine> lines;
  SkeletonBoneLines(model, lines);
  // From the file's axes to the view's, then through the model's matrix, as its vertices go.
  auto place = [&model](const TVec3& p) { return Vec3Transform(TVec3{p.x, p.z, -p.y}, model.Matrix); };
  // A file point (1, 2, 3) becomes (1, 3, -2) before the model's matrix is applied.
  auto vertex = [&place](const TVec3& p) {
    const TVec3 v = place(p);
    glVertex3f(v.x, v.y, v.z);
  };
  // Without the depth test, bones inside the mesh still show through it.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_TEXTURE_2D);
  glBegin(GL_LINES);
  glColor3f(1.0f, 1.0f, 0.0f);
  for (const TBoneLine& l : lines) {
    vertex(l.From);
    vertex(l.To);
  }
  glEnd();
  for (std::size_t t = 0; t < model.TagNames.size(); ++t) {
    TTagPlacement at;
    if (ShownTagPlacement(model, t, at))
      DrawTagAxes(at, model.Matrix, kSkeletonTagLength, MDCNameToString(model.TagNames[t]));
  }
  glColor3f(1.0f, 1.0f, 1.0f);
  glEnable(GL_TEXTURE_2D);
  glEnable(GL_DEPTH_TEST);
}
