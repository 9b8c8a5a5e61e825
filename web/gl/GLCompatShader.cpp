/*
 * Builds the one GLSL ES 3.00 program that reproduces fixed-pipeline texturing, bitmap drawing and
 * the alpha test. MakeCompatProgram compiles both embedded sources through Compile, links them,
 * then looks up the uniforms by name. A compile error does not stop the build; it surfaces again
 * as a failed link.
 */
#include "GLCompatShader.h"

#include <cstdio>

namespace {

// The #version directive must open the source, so it follows the raw string's parenthesis
// directly. The locations match kCompatPosition, kCompatTexCoord and kCompatColour in the header.
constexpr const char* kVertexShader = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aTexCoord;
layout(location = 2) in vec4 aColour;
uniform mat4 uMatrix;
out vec2 vTexCoord;
out vec4 vColour;
void main() {
  gl_Position = uMatrix * vec4(aPosition, 1.0);
  vTexCoord = aTexCoord;
  vColour = aColour;
}
)";

// The texture environment is OpenGL's default, GL_MODULATE: texel times colour. The alpha test
// compares as the fixed pipeline does, after texturing.
constexpr const char* kFragmentShader = R"(#version 300 es
precision highp float;
uniform sampler2D uTexture;
uniform bool uTextured;
uniform bool uBitmap;
uniform int uAlphaFunc;
uniform float uAlphaRef;
in vec2 vTexCoord;
in vec4 vColour;
out vec4 fragColour;
void main() {
  vec4 c = vColour;
  if (uBitmap) {
    if (texture(uTexture, vTexCoord).r < 0.5) discard;
  } else if (uTextured) {
    c *= texture(uTexture, vTexCoord);
  }
  float a = c.a;
  bool pass = true;
  if (uAlphaFunc == 0x0200) pass = false;
  else if (uAlphaFunc == 0x0201) pass = a < uAlphaRef;
  else if (uAlphaFunc == 0x0202) pass = a == uAlphaRef;
  else if (uAlphaFunc == 0x0203) pass = a <= uAlphaRef;
  else if (uAlphaFunc == 0x0204) pass = a > uAlphaRef;
  else if (uAlphaFunc == 0x0205) pass = a != uAlphaRef;
  else if (uAlphaFunc == 0x0206) pass = a >= uAlphaRef;
  if (!pass) discard;
  fragColour = c;
}
)";

// Returns the shader even when compilation fails, after printing the log.
GLuint Compile(GLenum kind, const char* source) {
  const GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    std::fprintf(stderr, "GL compatibility layer: shader does not compile: %s\n", log);
  }
  return shader;
}

}  // namespace

TCompatProgram MakeCompatProgram() {
  TCompatProgram p;
  const GLuint program = glCreateProgram();
  glAttachShader(program, Compile(GL_VERTEX_SHADER, kVertexShader));
  glAttachShader(program, Compile(GL_FRAGMENT_SHADER, kFragmentShader));
  glLinkProgram(program);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetProgramInfoLog(program, sizeof log, nullptr, log);
    std::fprintf(stderr, "GL compatibility layer: program does not link: %s\n", log);
    return p;
  }
  // Set only after a successful link, so a non-zero Name means the locations below were queried.
  p.Name = program;
  p.Matrix = glGetUniformLocation(program, "uMatrix");
  p.Textured = glGetUniformLocation(program, "uTextured");
  // Takes precedence over uTextured: texels with red below 0.5 are discarded, the rest keep the
  // vertex colour.
  p.Bitmap = glGetUniformLocation(program, "uBitmap");
  // The shader compares raw enumerant values: 0x0204 with reference 0.5 drops alpha 0.5 and keeps
  // 0.6. Values outside 0x0200 to 0x0206 pass everything.
  p.AlphaFunc = glGetUniformLocation(program, "uAlphaFunc");
  p.AlphaRef = glGetUniformLocation(program, "uAlphaRef");
  p.Sampler = glGetUniformLocation(program, "uTexture");
  return p;
}
