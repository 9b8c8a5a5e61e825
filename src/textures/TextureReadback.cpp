/*
 * Both functions bind the texture and ask OpenGL for a level's size, taking a width of 0 to mean
 * that the level has no image.
 */
#include "textures/TextureReadback.h"

#include <epoxy/gl.h>

bool ReadTextureRGBA(std::uint32_t texture, int level, TDecodedImage& out) {
  glBindTexture(GL_TEXTURE_2D, texture);
  GLint w = 0, h = 0;
  glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &w);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &h);
  if (w <= 0 || h <= 0) return false;
  out.Width = static_cast<std::uint32_t>(w);
  out.Height = static_cast<std::uint32_t>(h);
  out.Channels = 4;
  out.Pixels.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 0);
  GLint alignment = 4;
  glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
  // The buffer has no gaps between rows. With an alignment of 8, a row 3 pixels wide would take 16
  // bytes instead of 12 and overrun it; the caller's setting is put back afterwards.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, out.Pixels.data());
  glPixelStorei(GL_PACK_ALIGNMENT, alignment);
  return true;
}

int TextureLevelCount(std::uint32_t texture) {
  glBindTexture(GL_TEXTURE_2D, texture);
  int levels = 0;
  for (int level = 0; level < 32; ++level) {
    GLint w = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &w);
    if (w <= 0) break;
    ++levels;
  }
  return levels;
}
