/*
 * Issues fixed-function OpenGL calls unconditionally, reading no current state, so repeated calls
 * leave the same result.
 */
#include "model/Torvik_MapSystem.h"

#include <epoxy/gl.h>

void ResetStageState() {
  glDisable(GL_ALPHA_TEST);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glActiveTexture(GL_TEXTURE1);
  glDisableClientState(GL_COLOR_ARRAY);
  glActiveTexture(GL_TEXTURE0);
  glDisableClientState(GL_COLOR_ARRAY);
  glColor3ub(255, 255, 255);
  glCullFace(GL_FRONT);
}
