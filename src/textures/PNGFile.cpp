#include "textures/PNGFile.h"

#include <png.h>

#include <cstring>

bool WritePNGFile(const std::string& path, const TDecodedImage& image, std::string* error) {
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = image.Width;
  png.height = image.Height;
  png.format = image.Channels == 4 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
  const std::size_t rowBytes = static_cast<std::size_t>(image.Width) * image.Channels;
  if (image.Pixels.size() < rowBytes * image.Height) {
    if (error) *error = "picture smaller than its size";
    return false;
  }
  // A negative row stride makes libpng take the rows from the end of the buffer: the
  // bottom-first rows go out top first.
  const png_int_32 stride = -static_cast<png_int_32>(rowBytes);
  if (!png_image_write_to_file(&png, path.c_str(), 0, image.Pixels.data(), stride, nullptr)) {
    if (error) *error = std::string("cannot write ") + path + ": " + png.message;
    return false;
  }
  return true;
}

bool ReadPNGFile(const std::string& path, TDecodedImage& image) {
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) return false;
  png.format = PNG_FORMAT_RGBA;
  if (static_cast<std::uint64_t>(png.width) * png.height > kMaxDecodedPixels) {
    png_image_free(&png);
    return false;
  }
  TDecodedImage out{png.width, png.height, 4, std::vector<std::uint8_t>(PNG_IMAGE_SIZE(png))};
  const std::size_t rowBytes = static_cast<std::size_t>(png.width) * 4;
  if (!png_image_finish_read(&png, nullptr, out.Pixels.data(), -static_cast<png_int_32>(rowBytes), nullptr)) {
    png_image_free(&png);
    return false;
  }
  image = std::move(out);
  return true;
}
