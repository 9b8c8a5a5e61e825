// The two GLU functions the view and the texture upload call, for the web edition
// (web/gl/GLCompat.cpp); the desktop links the system's GLU.
#pragma once

#include <epoxy/gl.h>

#ifdef __cplusplus
extern "C" {
#endif

void gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar);
GLint gluBuild2DMipmaps(GLenum target, GLint components, GLint width, GLint height, GLenum format, GLenum type,
                        const void* data);

#ifdef __cplusplus
}
#endif
