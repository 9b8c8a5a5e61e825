// The one translation unit that holds stb_image's implementation, with only the decoders our
// formats need.
#include "StbImage.h"

#include <cstdint>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_TGA
#define STBI_ONLY_BMP
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#include <stb/stb_image.h>

namespace {

stbi_uc* Load(const std::uint8_t* data, std::size_t size, int& w, int& h, int& channels, int wanted) {
  // stb_image takes the length as an int, so a larger size is refused before the cast could cut it
  // short.
  if (size > static_cast<std::size_t>(INT32_MAX)) return nullptr;
  stbi_uc* pixels = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &channels, wanted);
  // stb_image reports the file's own channel count even when it converts. The buffer holds wanted
  // channels a pixel, so the count must follow it or the copy in StbDecode would use the wrong
  // length.
  if (wanted != 0) channels = wanted;
  return pixels;
}

}  // namespace

bool StbDecode(const std::uint8_t* data, std::size_t size, TStbPicture& out, int wanted) {
  out = TStbPicture{};
  int w = 0, h = 0, channels = 0;
  stbi_uc* pixels = Load(data, size, w, h, channels, wanted);
  if (!pixels) return false;
  out.Width = w;
  out.Height = h;
  out.Channels = channels;
  // Widening each factor first keeps the product out of int arithmetic.
  out.Pixels.assign(pixels, pixels + std::size_t(w) * std::size_t(h) * std::size_t(channels));
  stbi_image_free(pixels);
  return true;
}

bool StbDecodeAndFree(const std::uint8_t* data, std::size_t size) {
  int w = 0, h = 0, channels = 0;
  stbi_uc* pixels = Load(data, size, w, h, channels, 0);
  if (!pixels) return false;
  stbi_image_free(pixels);
  return true;
}

std::string StbImageVersionNumber() { return VELKOR_STB_IMAGE_VERSION; }
