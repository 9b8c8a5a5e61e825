/*
 * Draws one tag as three coloured lines from its origin and then its name, turning file axes into
 * view axes by (x, y, z) to (x, z, -y) before the matrix.
 */
#include "view/TagAxesDraw.h"

#include <epoxy/gl.h>

#include "engine/math3d.h"
#include "view/ThreeDView_Engine.h"

void DrawTagAxes(const TTagPlacement& at, const float* matrix, float length, const std::string& name) {
  auto place = [matrix](const TVec3& p) { return Vec3Transform(TVec3{p.x, p.z, -p.y}, matrix); };
  auto vertex = [&place](const TVec3& p) {
    const TVec3 v = place(p);
    glVertex3f(v.x, v.y, v.z);
  };
  const TVec3 colours[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  glBegin(GL_LINES);
  for (int i = 0; i < 3; ++i) {
    glColor3f(colours[i].x, colours[i].y, colours[i].z);
    vertex(at.Origin);
    vertex(PlacePoint(at, TVec3{i == 0 ? length : 0.0f, i == 1 ? length : 0.0f, i == 2 ? length : 0.0f}));
  }
  glEnd();
  // Must come before glRasterPos3f, which stores the current colour for the bitmaps that follow.
  glColor3f(FontColour.x, FontColour.y, FontColour.z);
  const TVec3 o = place(at.Origin);
  glRasterPos3f(o.x, o.y, o.z);
  PrintText(name);
}
