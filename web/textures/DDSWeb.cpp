// The DDS loader of the web edition (the contract of textures/DDS.h). WebGL can neither read a
// texture back nor take the desktop's packed and BGR layouts, so level 0 is decoded on the
// processor by DecodeDDS, the glTF export's decoder, which gives the same RGBA bottom-first
// pixels the desktop's round trip through OpenGL leaves. The texture is sampled with GL_NEAREST
// as on the desktop, which never reads the lower levels, so they are not made.
#include "textures/DDS.h"

#include <epoxy/gl.h>

#include "engine/FileData.h"
#include "textures/DDSDecode.h"
#include "textures/DDSPixels.h"
#include "textures/TextureBudget.h"

bool LoadDDSTexture(const std::string& fileName, std::uint32_t& texture, TTextureBudget* budget) {
  std::vector<std::uint8_t> file;
  ReadFileBytes(fileName, file);
  return LoadDDSTexture(fileName, file, texture, budget);
}

bool LoadDDSTexture(const std::string& fileName, const std::vector<std::uint8_t>& file, std::uint32_t& texture,
                    TTextureBudget* budget) {
  TDDSHeader header;
  TDDSFormat format;
  TDDSLayout layout;
  if (!ParseDDSHeader(file.data(), file.size(), header) || !MatchDDSFormat(header, format) ||
      !PlanDDSLevels(header, format, file.size(), layout))
    return false;
  // Charged as the desktop charges it: every level the file holds, as RGBA.
  std::uint64_t textureBytes = 0;
  for (const TDDSLevel& level : layout.Levels) textureBytes += std::uint64_t{level.Width} * level.Height * 4;
  if (!ChargeTexture(budget, fileName, textureBytes)) return false;
  TDecodedImage picture;
  if (!DecodeDDS(file.data(), file.size(), picture).Ok()) return false;

  GLuint name = 0;
  glGenTextures(1, &name);
  texture = name;
  glBindTexture(GL_TEXTURE_2D, name);
  glEnable(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  GLint alignment = 4;
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, static_cast<GLsizei>(picture.Width), static_cast<GLsizei>(picture.Height), 0,
               GL_RGBA, GL_UNSIGNED_BYTE, picture.Pixels.data());
  glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
  return true;
}
