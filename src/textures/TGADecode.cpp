// TGA decoding: header tests, then the uncompressed or run-length encoded pixel data, turned
// from B, G, R(, A) into R, G, B(, A) on the way into the output rows.
#include "textures/TGADecode.h"

#include "textures/PixelSwap.h"
#include "textures/TGARunLength.h"

#include <algorithm>

namespace {

constexpr std::size_t kHeaderSize = 18;
constexpr const char* kCaption = "TGA File Error";
constexpr std::uint8_t kTopLeftOrigin = 0x20;  // image descriptor bit 5

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

TDecodeResult ShortData(const std::string& fileName) {
  return TDecodeResult::Shown(kCaption, "Couldn't read file " + Quoted(fileName) + ".");
}

// Turns the rows of a picture stored top row first upright, in place.
void ReverseRows(std::uint8_t* pixels, std::size_t rowBytes, std::size_t height) {
  for (std::size_t top = 0, bottom = height - 1; top < bottom; ++top, --bottom)
    std::swap_ranges(pixels + top * rowBytes, pixels + (top + 1) * rowBytes, pixels + bottom * rowBytes);
}

}  // namespace

TDecodeResult DecodeTGA(const std::uint8_t* data, std::size_t size, const std::string& fileName,
                        TDecodedImage& out) {
  if (size < kHeaderSize) return TDecodeResult::Quiet();

  const std::uint8_t idLength = data[0];
  const std::uint8_t colourMapType = data[1];
  const std::uint8_t imageType = data[2];
  const std::size_t width = static_cast<std::size_t>(data[12] | (data[13] << 8));
  const std::size_t height = static_cast<std::size_t>(data[14] | (data[15] << 8));
  const std::uint8_t depth = data[16];
  const bool topLeft = (data[17] & kTopLeftOrigin) != 0;

  if (imageType != 2 && imageType != 10)
    return TDecodeResult::Shown(kCaption, "Couldn't load " + Quoted(fileName) +
                                              ". Only TGA type 2 and 10 supported.\r\rTGA Type: " +
                                              std::to_string(imageType));
  if (colourMapType != 0)
    return TDecodeResult::Shown(kCaption,
                                "Couldn't load " + Quoted(fileName) + ". Colormapped TGA files not supported.");
  if (depth != 24 && depth != 32)
    return TDecodeResult::Shown(kCaption, "Couldn't load " + Quoted(fileName) +
                                              ". Only 24 and 32 bit TGA files supported.\r\rColour Depth: " +
                                              std::to_string(depth));

  // Both sides are below 2^16, so these products fit in 64 bits (and in size_t once bounded).
  const std::size_t bpp = depth / 8u;
  const std::uint64_t pixelCount = std::uint64_t{width} * height;
  if (pixelCount > kMaxDecodedPixels) return ShortData(fileName);
  // An image ID field that runs past the end leaves no pixel data; only an empty picture
  // needs none.
  const std::size_t start = std::min(kHeaderSize + idLength, size);
  const std::size_t available = size - start;
  const std::size_t rowBytes = width * bpp;

  if (imageType == 2) {
    if (available / bpp < pixelCount) return ShortData(fileName);
  } else {
    // The densest packet data is all run packets of 1 + bpp bytes and 128 pixels each: refuse
    // before allocating when even that could not fill the picture.
    if (std::uint64_t{available / (1 + bpp)} * 128u < pixelCount) return ShortData(fileName);
  }

  TDecodedImage img;
  img.Width = static_cast<std::uint32_t>(width);
  img.Height = static_cast<std::uint32_t>(height);
  img.Channels = static_cast<std::uint32_t>(bpp);
  if (pixelCount == 0) {
    out = std::move(img);
    return TDecodeResult::Success();
  }
  const std::size_t pixelBytes = static_cast<std::size_t>(pixelCount) * bpp;
  const std::uint8_t* in = data + start;
  if (imageType == 2) {
    img.Pixels.resize(pixelBytes);
    // File rows go to ascending output rows, or descending ones for a top-left origin.
    for (std::size_t r = 0; r < height; ++r, in += rowBytes)
      CopySwapRB(in, img.Pixels.data() + (topLeft ? height - 1 - r : r) * rowBytes, width, bpp);
  } else {
    // The packets run on across row ends, so they expand into one stream of pixels in file
    // order; a top-left picture is turned upright afterwards.
    img.Pixels.resize(pixelBytes + kTGARunLengthSlack);
    if (!ExpandTGARunLength(in, data + size, img.Pixels.data(), static_cast<std::size_t>(pixelCount), bpp))
      return ShortData(fileName);
    img.Pixels.resize(pixelBytes);
    if (topLeft) ReverseRows(img.Pixels.data(), rowBytes, height);
  }
  out = std::move(img);
  return TDecodeResult::Success();
}
