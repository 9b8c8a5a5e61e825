// Fuzz target of the DDS reader's CPU side: the steps the texture loader takes before and
// between its OpenGL calls (header, format, level plan, the bytes of every level, the palette
// expansion), with the sizes OpenGL would read from each buffer checked instead of uploaded;
// and the decode of level 0 to RGBA that the glTF export uses.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzSupport.h"
#include "textures/DDSDecode.h"
#include "textures/DDSPixels.h"
#include "textures/DecodedImage.h"

namespace {

// Bytes OpenGL reads for one level of w x h pixels in this format.
std::uint64_t UploadBytes(const DDSFormatInfo& info, std::uint32_t w, std::uint32_t h) {
  if (info.Compressed) return ((std::uint64_t{w} + 3) / 4) * ((std::uint64_t{h} + 3) / 4) * info.BytesPerBlock;
  if (info.Paletted) return std::uint64_t{w} * h * 4;  // the expanded BGRA pixels
  return std::uint64_t{w} * h * info.BytesPerBlock;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TDDSHeader header;
  if (!ParseDDSHeader(data, size, header)) return 0;
  TDDSFormat format;
  if (!MatchDDSFormat(header, format)) return 0;
  TDDSLayout layout;
  if (!PlanDDSLevels(header, format, size, layout)) return 0;
  const DDSFormatInfo& info = kDDSFormats[static_cast<int>(format)];

  FuzzCheck(!layout.Levels.empty() && layout.Levels.size() <= kDDSMaxLevels, "level count");
  FuzzCheck(layout.Levels[0].Width == header.Width && layout.Levels[0].Height == header.Height, "level 0 sides");
  FuzzCheck(std::uint64_t{header.Width} * header.Height <= kMaxDecodedPixels, "picture above the pixel limit");
  // The picture, and so every buffer and the texture a header alone sizes, stays in proportion
  // to the file.
  FuzzCheck(std::uint64_t{header.Width} * header.Height <= kMaxDDSPixelsPerByte * std::uint64_t{size},
            "picture too large for its file");
  FuzzCheck(layout.ReadBackBufferSize == std::uint64_t{header.Width} * header.Height * 4, "read-back buffer");

  std::vector<std::uint8_t> levelData, palette, expanded;
  if (info.Paletted) {
    ExtractDDSBytes(data, size, layout.PaletteOffset, kDDSPaletteSize, palette);
    FuzzCheck(palette.size() == kDDSPaletteSize, "palette size");
    expanded.resize(static_cast<std::size_t>(layout.LevelBufferSize) * 4);
  }
  std::uint32_t prevW = 0, prevH = 0;
  for (std::size_t i = 0; i < layout.Levels.size(); ++i) {
    const TDDSLevel& level = layout.Levels[i];
    FuzzCheck(level.Width > 0 && level.Height > 0, "empty level");
    if (i > 0) FuzzCheck(level.Width == std::max(1u, (prevW + 1) / 2) && level.Height == std::max(1u, (prevH + 1) / 2),
                         "level sides do not halve");
    prevW = level.Width;
    prevH = level.Height;
    // glGetTexImage writes Width x Height x 4 bytes of every level into the read-back buffer.
    FuzzCheck(std::uint64_t{level.Width} * level.Height * 4 <= layout.ReadBackBufferSize, "read-back too small");
    FuzzCheck(level.DataSize <= layout.LevelBufferSize, "level larger than the level buffer");
    ExtractDDSBytes(data, size, level.Offset, static_cast<std::size_t>(level.DataSize), levelData);
    FuzzCheck(levelData.size() == level.DataSize, "level bytes");
    if (info.Paletted) {
      FuzzCheck(levelData.size() == std::uint64_t{level.Width} * level.Height, "paletted level size");
      ExpandDDSPalette(palette.data(), levelData.data(), levelData.size(), expanded.data());
      FuzzCheck(UploadBytes(info, level.Width, level.Height) <= expanded.size(), "expanded level too small");
    } else {
      FuzzCheck(UploadBytes(info, level.Width, level.Height) <= levelData.size(), "level data too small");
    }
  }
  TDecodedImage rgba;
  FuzzCheck(DecodeDDS(data, size, rgba).Ok(), "a file the loader takes does not decode");
  FuzzCheck(rgba.Width == header.Width && rgba.Height == header.Height && rgba.Channels == 4 &&
                rgba.Pixels.size() == std::uint64_t{header.Width} * header.Height * 4,
            "decoded picture size");
  return 0;
}
