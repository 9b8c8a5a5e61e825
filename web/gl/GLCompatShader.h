// The shader program that stands in for the fixed pipeline in web/gl/GLCompat.cpp.
#pragma once

#include <GLES3/gl3.h>

// The attribute locations the program binds.
inline constexpr GLuint kCompatPosition = 0;
inline constexpr GLuint kCompatTexCoord = 1;
inline constexpr GLuint kCompatColour = 2;

struct TCompatProgram {
  GLuint Name = 0;
  // Uniform locations: the product of projection and model-view, texturing on, a bitmap drawn
  // (the colour where its texture is set, nothing elsewhere), the alpha test's function (an
  // OpenGL comparison enumerant, GL_ALWAYS when off) and reference, the texture unit.
  GLint Matrix = -1, Textured = -1, Bitmap = -1, AlphaFunc = -1, AlphaRef = -1, Sampler = -1;
};

// Compiles and links the program in the current context; a failure is printed to the console
// and leaves Name 0.
TCompatProgram MakeCompatProgram();
