#include "textures/PNGFile.h"

#include <png.h>

#include <cstring>

#include "engine/FileData.h"

namespace {

// Sets png up for image and gives the row stride that writes its bottom-first rows top first
// (a negative stride makes libpng take the rows from the end of the buffer); false when the
// pixels are fewer than the size says.
bool PrepareWrite(const TDecodedImage& image, png_image& png, png_int_32& stride, std::string* error) {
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
  stride = -static_cast<png_int_32>(rowBytes);
  return true;
}

}  // namespace

bool EncodePNG(const TDecodedImage& image, std::vector<std::uint8_t>& out, std::string* error) {
  png_image png;
  png_int_32 stride = 0;
  if (!PrepareWrite(image, png, stride, error)) return false;
  // The first call only measures; the second writes into a buffer of that size.
  png_alloc_size_t size = 0;
  if (png_image_write_to_memory(&png, nullptr, &size, 0, image.Pixels.data(), stride, nullptr)) {
    out.resize(size);
    if (png_image_write_to_memory(&png, out.data(), &size, 0, image.Pixels.data(), stride, nullptr)) {
      out.resize(size);
      return true;
    }
  }
  if (error) *error = std::string("cannot encode PNG: ") + png.message;
  return false;
}

bool WritePNGFile(const std::string& path, const TDecodedImage& image, std::string* error) {
  // Encoded in memory first, then written whole through the atomic writer: a failed or cut
  // write leaves a picture already at path as it was.
  std::vector<std::uint8_t> bytes;
  if (!EncodePNG(image, bytes, error)) return false;
  std::string why;
  if (!SaveBytes(path, bytes, &why)) {
    if (error) *error = why;
    return false;
  }
  return true;
}

namespace {

// Reads the picture of a png whose read has begun into image, bottom row first; frees png.
bool FinishRead(png_image& png, TDecodedImage& image) {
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

}  // namespace

bool ReadPNGFile(const std::string& path, TDecodedImage& image) {
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) return false;
  return FinishRead(png, image);
}

bool DecodePNG(const std::uint8_t* data, std::size_t size, TDecodedImage& image) {
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, data, size)) return false;
  return FinishRead(png, image);
}
