/*
 * The last four characters of the name choose a decoder, which fills a local picture; that picture
 * is widened to four channels if needed and moved to the caller only at the end, so a failed
 * decode never touches the caller's picture.
 */
#include "textures/PictureDecode.h"

#include <utility>

#include "engine/AsciiCase.h"
#include "textures/BMPDecode.h"
#include "textures/DDSPixels.h"
#include "textures/JPGDecode.h"
#include "textures/TGADecode.h"

namespace {

// Three channels become four with an alpha of 255, as the texture upload makes them.
void ToRGBA(TDecodedImage& image) {
  if (image.Channels == 4) return;
  const std::size_t pixels = std::size_t{image.Width} * image.Height;
  std::vector<std::uint8_t> rgba(pixels * 4);
  // Any channel count but 4 is read as three bytes a pixel: pixel 2 comes from bytes 6 to 8 and
  // lands in bytes 8 to 11.
  for (std::size_t i = 0; i < pixels; ++i) {
    rgba[4 * i] = image.Pixels[3 * i];
    rgba[4 * i + 1] = image.Pixels[3 * i + 1];
    rgba[4 * i + 2] = image.Pixels[3 * i + 2];
    rgba[4 * i + 3] = 255;
  }
  image.Pixels = std::move(rgba);
  image.Channels = 4;
}

}  // namespace

TDecodeResult DecodePictureFile(const std::uint8_t* data, std::size_t size, const std::string& fileName,
                                TDecodedImage& out) {
  // A shorter name is taken whole, since size() - 4 would wrap around.
  const std::string ending = UpperAscii(fileName.size() >= 4 ? fileName.substr(fileName.size() - 4) : fileName);
  TDecodedImage image;
  TDecodeResult result = TDecodeResult::Quiet();
  if (ending == ".BMP") result = DecodeBMP(data, size, fileName, image);
  else if (ending == ".JPG") result = DecodeJPG(data, size, fileName, image);
  else if (ending == ".TGA") result = DecodeTGA(data, size, fileName, image);
  else if (ending == ".DDS") result = DecodeDDS(data, size, image);
  if (!result.Ok()) return result;
  ToRGBA(image);
  out = std::move(image);
  return result;
}
