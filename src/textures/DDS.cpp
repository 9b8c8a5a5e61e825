#include "textures/DDS.h"

#include <algorithm>
#include <vector>

#include <epoxy/gl.h>

#include "engine/FileData.h"
#include "textures/DDSDecode.h"
#include "textures/TextureBudget.h"

namespace {

// glCompressedTexImage2D belongs to OpenGL 1.3 and to the texture-compression extension.
bool HasCompressedTextures() {
  return epoxy_gl_version() >= 13 || epoxy_has_gl_extension("GL_ARB_texture_compression");
}

// Replaces level with its own RGBA copy turned upside down. readBack holds w x h x 4 bytes.
void FlipLevel(GLint level, std::uint32_t w, std::uint32_t h, std::uint8_t* readBack) {
  const std::size_t stride = std::size_t{w} * 4;
  glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, readBack);
  for (std::uint32_t r = 0; r < h / 2; ++r) {
    std::uint8_t* a = readBack + std::size_t{r} * stride;
    std::uint8_t* b = readBack + std::size_t{h - 1 - r} * stride;
    std::swap_ranges(a, a + stride, b);
  }
  glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(w));
  glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA, static_cast<GLsizei>(w), static_cast<GLsizei>(h), 0, GL_RGBA,
               GL_UNSIGNED_BYTE, readBack);
}

}  // namespace

bool LoadDDSTexture(const std::string& fileName, std::uint32_t& texture, TTextureBudget* budget) {
  std::vector<std::uint8_t> file;
  ReadFileBytes(fileName, file);
  return LoadDDSTexture(fileName, file, texture, budget);
}

bool LoadDDSTexture(const std::string& fileName, const std::vector<std::uint8_t>& file, std::uint32_t& texture,
                    TTextureBudget* budget) {
  TDDSHeader header;
  if (!ParseDDSHeader(file.data(), file.size(), header)) return false;
  // glTexParameteri and glPixelStorei are OpenGL 1.0 and always present.
  if (!HasCompressedTextures()) return false;
  TDDSFormat format;
  if (!MatchDDSFormat(header, format)) return false;
  TDDSLayout layout;
  if (!PlanDDSLevels(header, format, file.size(), layout)) return false;
  const DDSFormatInfo& info = kDDSFormats[static_cast<int>(format)];
  // Every level is kept as uncompressed RGBA.
  std::uint64_t textureBytes = 0;
  for (const TDDSLevel& level : layout.Levels) textureBytes += std::uint64_t{level.Width} * level.Height * 4;
  if (!ChargeTexture(budget, fileName, textureBytes)) return false;

  // Every buffer before the texture object, so that a failed allocation creates nothing.
  std::vector<std::uint8_t> readBack(layout.ReadBackBufferSize);
  std::vector<std::uint8_t> levelData;
  levelData.reserve(layout.LevelBufferSize);
  std::vector<std::uint8_t> palette, expanded;
  if (info.Paletted) {
    ExtractDDSBytes(file.data(), file.size(), layout.PaletteOffset, kDDSPaletteSize, palette);
    expanded.resize(layout.LevelBufferSize * 4);
  }

  GLuint name = 0;
  glGenTextures(1, &name);
  texture = name;
  glBindTexture(GL_TEXTURE_2D, name);
  glEnable(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);

  // Tightly packed rows both ways: a 3-byte pixel level of odd width has no row padding.
  GLint unpackAlignment = 4, packAlignment = 4;
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpackAlignment);
  glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // The 16-bit layouts are little-endian like the host: no byte swapping, whatever the
  // table row's SwapBytes says.
  glPixelStorei(GL_UNPACK_SWAP_BYTES, GL_FALSE);

  for (std::size_t i = 0; i < layout.Levels.size(); ++i) {
    const TDDSLevel& level = layout.Levels[i];
    const GLint index = static_cast<GLint>(i);
    const auto w = static_cast<GLsizei>(level.Width), h = static_cast<GLsizei>(level.Height);
    ExtractDDSBytes(file.data(), file.size(), level.Offset, level.DataSize, levelData);
    if (info.Compressed) {
      glCompressedTexImage2D(GL_TEXTURE_2D, index, info.InternalFormat, w, h, 0,
                             static_cast<GLsizei>(level.DataSize), levelData.data());
    } else {
      const std::uint8_t* pixels = levelData.data();
      if (info.Paletted) {
        ExpandDDSPalette(palette.data(), levelData.data(), levelData.size(), expanded.data());
        pixels = expanded.data();
      }
      glPixelStorei(GL_UNPACK_ROW_LENGTH, w);
      glTexImage2D(GL_TEXTURE_2D, index, static_cast<GLint>(info.InternalFormat), w, h, 0, info.PixelFormat,
                   info.PixelType, pixels);
    }
    FlipLevel(index, level.Width, level.Height, readBack.data());
  }

  glPixelStorei(GL_UNPACK_SWAP_BYTES, GL_FALSE);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glPixelStorei(GL_UNPACK_ALIGNMENT, unpackAlignment);
  glPixelStorei(GL_PACK_ALIGNMENT, packAlignment);
  return true;
}
