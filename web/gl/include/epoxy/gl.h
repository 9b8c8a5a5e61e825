// The OpenGL 1.x entry points the view, the model and the texture code call, for the web
// edition: WebGL 2's own functions (through emscripten's OpenGL ES 3 header) and the fixed
// pipeline's ones, which web/gl/GLCompat.cpp implements over WebGL 2. The desktop includes
// libepoxy's header of this name instead; the code calling these is the same on both.
#pragma once

#define GL_GLEXT_PROTOTYPES 1
#include <GLES3/gl3.h>

typedef double GLdouble;
typedef double GLclampd;
typedef unsigned int GLbitfield;

// Enumerants of the compatibility profile that OpenGL ES lacks.
#define GL_TEXTURE_WIDTH 0x1000
#define GL_TEXTURE_HEIGHT 0x1001
#define GL_QUADS 0x0007
#define GL_ALPHA_TEST 0x0BC0
#define GL_LIGHTING 0x0B50
#define GL_PERSPECTIVE_CORRECTION_HINT 0x0C50
#define GL_UNPACK_SWAP_BYTES 0x0CF0
#define GL_COMPILE 0x1300
#define GL_MODELVIEW 0x1700
#define GL_PROJECTION 0x1701
#define GL_SMOOTH 0x1D01
#define GL_CLAMP 0x2900
#define GL_VERTEX_ARRAY 0x8074
#define GL_COLOR_ARRAY 0x8076
#define GL_TEXTURE_COORD_ARRAY 0x8078
#define GL_BGR 0x80E0
#define GL_BGRA 0x80E1
#define GL_LIST_BIT 0x00020000
#define GL_CONTEXT_PROFILE_MASK 0x9126
#define GL_CONTEXT_CORE_PROFILE_BIT 0x00000001
#define GL_COMPRESSED_RGBA_S3TC_DXT1_EXT 0x83F1
#define GL_COMPRESSED_RGBA_S3TC_DXT3_EXT 0x83F2
#define GL_COMPRESSED_RGBA_S3TC_DXT5_EXT 0x83F3

#ifdef __cplusplus
extern "C" {
#endif

// What libepoxy reports of the context: the layer stands for a desktop OpenGL 2.1 context.
int epoxy_is_desktop_gl(void);
int epoxy_gl_version(void);
int epoxy_has_gl_extension(const char* name);

// Matrices.
void glMatrixMode(GLenum mode);
void glLoadIdentity(void);
void glPushMatrix(void);
void glPopMatrix(void);
void glTranslatef(GLfloat x, GLfloat y, GLfloat z);
void glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z);
void glOrtho(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble zNear, GLdouble zFar);

// Immediate mode and the current colour.
void glBegin(GLenum mode);
void glEnd(void);
void glVertex3f(GLfloat x, GLfloat y, GLfloat z);
void glColor3f(GLfloat r, GLfloat g, GLfloat b);
void glColor3ub(GLubyte r, GLubyte g, GLubyte b);

// Client arrays.
void glEnableClientState(GLenum array);
void glDisableClientState(GLenum array);
void glVertexPointer(GLint size, GLenum type, GLsizei stride, const void* pointer);
void glTexCoordPointer(GLint size, GLenum type, GLsizei stride, const void* pointer);

// Fixed-pipeline state.
void glAlphaFunc(GLenum func, GLclampf ref);
void glShadeModel(GLenum mode);
void glClearDepth(GLclampd depth);
void glPushAttrib(GLbitfield mask);
void glPopAttrib(void);

// Display lists of bitmaps (the overlay font) and the raster position.
GLuint glGenLists(GLsizei range);
void glNewList(GLuint list, GLenum mode);
void glEndList(void);
void glListBase(GLuint base);
void glCallLists(GLsizei n, GLenum type, const void* lists);
void glBitmap(GLsizei width, GLsizei height, GLfloat xorig, GLfloat yorig, GLfloat xmove, GLfloat ymove,
              const GLubyte* bitmap);
void glRasterPos2i(GLint x, GLint y);
void glRasterPos3f(GLfloat x, GLfloat y, GLfloat z);

// Reading a texture back: WebGL keeps no copy; these report sizes and zeros.
void glGetTexImage(GLenum target, GLint level, GLenum format, GLenum type, void* pixels);
void glGetTexLevelParameteriv(GLenum target, GLint level, GLenum pname, GLint* params);

// The draw and read buffers of a framebuffer object.
void glDrawBuffer(GLenum buffer);

#ifdef __cplusplus
}
#endif
