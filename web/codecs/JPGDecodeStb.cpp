// DecodeJPG of the web edition, which has no libjpeg: stb_image decodes the file. Its contract is
// the header's (textures/JPGDecode.h); stb_image's integer transform and upsampling differ from
// libjpeg's float transform by rounding only. Files stb_image cannot read after their header (an
// arithmetic-coded one, corrupt data) fail quietly as libjpeg's data errors do.
#include "textures/JPGDecode.h"

#include <cstring>
#include <limits>
#include <utility>

#include "StbImage.h"

TDecodeResult DecodeJPG(const std::uint8_t* data, std::size_t size, const std::string& fileName, TDecodedImage& out) {
  int width = 0, height = 0, components = 0;
  if (data == nullptr || size == 0 || size > static_cast<std::size_t>(std::numeric_limits<int>::max()) ||
      !stbi_info_from_memory(data, static_cast<int>(size), &width, &height, &components))
    return TDecodeResult::Shown("BMP Unit", "Couldn't load JPG - \"" + fileName + "\"");
  const std::uint64_t declared = std::uint64_t(width) * std::uint64_t(height);
  // A colour space without an RGB form (CMYK) is refused, as on the desktop.
  if (width <= 0 || height <= 0 || declared > kMaxDecodedPixels || declared > kMaxJPGPixelsPerByte * std::uint64_t{size} ||
      (components != 1 && components != 3))
    return TDecodeResult::Quiet();
  TStbPixels pixels(stbi_load_from_memory(data, static_cast<int>(size), &width, &height, &components, 4));
  if (!pixels) return TDecodeResult::Quiet();
  TDecodedImage picture;
  picture.Width = static_cast<std::uint32_t>(width);
  picture.Height = static_cast<std::uint32_t>(height);
  picture.Channels = 4;
  CopyRowsBottomFirst(pixels.get(), picture);
  out = std::move(picture);
  return TDecodeResult::Success();
}
