// The TGA and BMP writers.
#include "textures/ImageWriters.h"

#include <cstring>

namespace {

void Put8(std::vector<std::uint8_t>& b, std::uint32_t v) { b.push_back(static_cast<std::uint8_t>(v)); }
void Put16(std::vector<std::uint8_t>& b, std::uint32_t v) {
  Put8(b, v);
  Put8(b, v >> 8);
}
void Put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
  Put16(b, v);
  Put16(b, v >> 16);
}

// True when the picture is one the writers can read without leaving its buffer.
bool Consistent(const TDecodedImage& img) {
  if (img.Channels != 3 && img.Channels != 4) return false;
  return std::uint64_t{img.Width} * img.Height * img.Channels == img.Pixels.size();
}

// Appends n pixels of ch channels starting at p, as B, G, R and, when withAlpha, A.
void PutPixelsBGR(std::vector<std::uint8_t>& b, const std::uint8_t* p, std::size_t n, std::size_t ch,
                  bool withAlpha) {
  for (std::size_t i = 0; i < n; ++i, p += ch) {
    Put8(b, p[2]);
    Put8(b, p[1]);
    Put8(b, p[0]);
    if (withAlpha) Put8(b, p[3]);
  }
}

// Run-length encodes one row: a run packet for two or more equal pixels, otherwise a raw
// packet that stops where the next run begins; each packet at most 128 pixels.
void PutRLERow(std::vector<std::uint8_t>& b, const std::uint8_t* row, std::size_t width, std::size_t ch) {
  const auto same = [&](std::size_t i, std::size_t j) { return std::memcmp(row + i * ch, row + j * ch, ch) == 0; };
  std::size_t x = 0;
  while (x < width) {
    std::size_t run = 1;
    while (x + run < width && run < 128 && same(x, x + run)) ++run;
    if (run >= 2) {
      Put8(b, 0x80u | static_cast<std::uint32_t>(run - 1));
      PutPixelsBGR(b, row + x * ch, 1, ch, ch == 4);
      x += run;
      continue;
    }
    std::size_t n = 1;
    while (x + n < width && n < 128 && !(x + n + 1 < width && same(x + n, x + n + 1))) ++n;
    Put8(b, static_cast<std::uint32_t>(n - 1));
    PutPixelsBGR(b, row + x * ch, n, ch, ch == 4);
    x += n;
  }
}

}  // namespace

std::vector<std::uint8_t> WriteTGA(const TDecodedImage& img, bool rle, const std::string& imageId, TTGAOrigin origin) {
  if (!Consistent(img) || img.Width > 0xFFFF || img.Height > 0xFFFF || imageId.size() > 255) return {};
  const std::size_t ch = img.Channels;
  std::vector<std::uint8_t> b;
  b.reserve(18 + imageId.size() + img.Pixels.size() + img.Pixels.size() / 64 + 64);
  Put8(b, static_cast<std::uint32_t>(imageId.size()));
  Put8(b, 0);              // no colour map
  Put8(b, rle ? 10 : 2);   // true colour, run-length encoded or not
  for (int i = 0; i < 5; ++i) Put8(b, 0);  // colour map fields
  Put16(b, 0);             // X origin
  Put16(b, 0);             // Y origin
  Put16(b, img.Width);
  Put16(b, img.Height);
  Put8(b, static_cast<std::uint32_t>(ch * 8));
  const bool upperLeft = origin == TTGAOrigin::UpperLeft;
  Put8(b, (ch == 4 ? 8u : 0u) | (upperLeft ? 0x20u : 0u));  // alpha bits; origin bit 5
  b.insert(b.end(), imageId.begin(), imageId.end());

  const std::size_t rowBytes = std::size_t{img.Width} * ch;
  for (std::size_t y = 0; y < img.Height; ++y) {
    const std::uint8_t* row = img.Pixels.data() + (upperLeft ? img.Height - 1 - y : y) * rowBytes;
    if (rle)
      PutRLERow(b, row, img.Width, ch);
    else
      PutPixelsBGR(b, row, img.Width, ch, ch == 4);
  }

  // TGA 2.0 footer: no extension area, no developer directory.
  Put32(b, 0);
  Put32(b, 0);
  static constexpr char kSignature[] = "TRUEVISION-XFILE.";  // written with its final zero
  b.insert(b.end(), kSignature, kSignature + sizeof kSignature);
  return b;
}

std::vector<std::uint8_t> WriteBMP(const TDecodedImage& img) {
  if (!Consistent(img) || img.Width > 0x7FFFFFFF || img.Height > 0x7FFFFFFF) return {};
  const std::uint64_t stride = (std::uint64_t{img.Width} * 3 + 3) & ~std::uint64_t{3};
  const std::uint64_t imageSize = stride * img.Height;
  const std::uint64_t fileSize = 54 + imageSize;
  if (fileSize > 0xFFFFFFFFu) return {};

  std::vector<std::uint8_t> b;
  b.reserve(static_cast<std::size_t>(fileSize));
  // File header.
  Put8(b, 'B');
  Put8(b, 'M');
  Put32(b, static_cast<std::uint32_t>(fileSize));
  Put16(b, 0);
  Put16(b, 0);
  Put32(b, 54);  // pixel data follows the headers
  // Info header.
  Put32(b, 40);
  Put32(b, img.Width);
  Put32(b, img.Height);  // positive: rows bottom first
  Put16(b, 1);           // planes
  Put16(b, 24);          // bits per pixel
  Put32(b, 0);           // no compression
  Put32(b, static_cast<std::uint32_t>(imageSize));
  Put32(b, 2835);        // 72 dpi, in pixels per metre
  Put32(b, 2835);
  Put32(b, 0);           // colours used
  Put32(b, 0);           // important colours

  const std::size_t ch = img.Channels;
  const std::size_t padding = static_cast<std::size_t>(stride - std::uint64_t{img.Width} * 3);
  for (std::size_t y = 0; y < img.Height; ++y) {
    PutPixelsBGR(b, img.Pixels.data() + y * img.Width * ch, img.Width, ch, false);
    for (std::size_t i = 0; i < padding; ++i) Put8(b, 0);
  }
  return b;
}
