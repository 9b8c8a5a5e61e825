/*
 * Turns decoded pixels into a bound OpenGL texture, with or without a mip chain, and deletes
 * textures in batches, working through the state of the current context.
 */
#include <epoxy/gl.h>
#include <GL/glu.h>

#include "textures/Textures.h"

std::uint32_t UploadTexture(std::uint16_t width, std::uint16_t height, std::uint32_t format, const std::uint8_t* pixels,
                            bool nearestFilter, bool noMipmaps, std::uint32_t target, std::uint32_t wrapMode) {
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(target, name);
  glEnable(target);
  glTexParameteri(target, GL_TEXTURE_WRAP_S, static_cast<GLint>(wrapMode));
  // The T wrap mode is set for two-dimensional textures alone, since a one-dimensional one has no
  // T coordinate.
  if (target == GL_TEXTURE_2D) glTexParameteri(target, GL_TEXTURE_WRAP_T, static_cast<GLint>(wrapMode));
  // Rows are tightly packed whatever the width, so read them with an alignment of 1.
  GLint alignment = 4;
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
  // With an alignment of 4, an RGB row of 3 pixels (9 bytes) would be read as 12, shifting every
  // later row.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (noMipmaps) {
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // The default minifying filter expects mipmaps; with level 0 alone the texture would be
    // incomplete.
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexImage2D(target, 0, 4, width, height, 0, format, GL_UNSIGNED_BYTE, pixels);
  } else {
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, nearestFilter ? GL_NEAREST : GL_LINEAR);
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    gluBuild2DMipmaps(target, 4, width, height, format, GL_UNSIGNED_BYTE, pixels);
  }
  glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
  return name;
}

void DeleteTextures(const std::vector<std::uint32_t>& textures) {
  if (textures.empty()) return;
  static_assert(sizeof(GLuint) == sizeof(std::uint32_t));
  glDeleteTextures(static_cast<GLsizei>(textures.size()), reinterpret_cast<const GLuint*>(textures.data()));
}
