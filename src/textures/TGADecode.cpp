// TGA decoding: header tests, then the uncompressed or run-length encoded pixel data, turned
// from B, G, R(, A) into R, G, B(, A) on the way into the output rows.
#include "textures/TGADecode.h"

#include "textures/PixelSwap.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::size_t kHeaderSize = 18;
constexpr const char* kCaption = "TGA File Error";
constexpr std::uint8_t kTopLeftOrigin = 0x20;  // image descriptor bit 5

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

TDecodeResult ShortData(const std::string& fileName) {
  return TDecodeResult::Shown(kCaption, "Couldn't read file " + Quoted(fileName) + ".");
}

// Copies n pixels of bpp bytes, exchanging the first and third byte of each.
void CopySwapped(const std::uint8_t* src, std::uint8_t* dst, std::size_t n, std::size_t bpp) {
  if (bpp == 4) {
    CopySwapRB4(src, dst, n);
  } else {
    CopySwapRB3(src, dst, n);
  }
}

// Writes the (already swapped) pixel n times.
void Fill(const std::uint8_t* pixel, std::uint8_t* dst, std::size_t n, std::size_t bpp) {
  if (bpp == 4) {
    std::uint32_t v;
    std::memcpy(&v, pixel, 4);
    for (std::size_t i = 0; i < n; ++i, dst += 4) std::memcpy(dst, &v, 4);
  } else {
    for (std::size_t i = 0; i < n; ++i, dst += 3) {
      dst[0] = pixel[0];
      dst[1] = pixel[1];
      dst[2] = pixel[2];
    }
  }
}

// Where the pixels go: the file's pixels one after another, row by row, into output rows in
// ascending order, or descending order for a top-left origin. Packets call Put with at most
// the pixels still missing, so the cursor never leaves the buffer.
struct TRowCursor {
  std::uint8_t* Pixels;
  std::size_t RowBytes;
  std::size_t Width;
  std::size_t Height;
  std::size_t Bpp;
  bool Reversed;
  std::size_t Row = 0;      // file row being written
  std::size_t RowLeft = 0;  // pixels still missing in that row
  std::uint8_t* Dst = nullptr;

  void Start() {
    RowLeft = Width;
    Dst = RowStart(0);
  }
  std::uint8_t* RowStart(std::size_t fileRow) const {
    return Pixels + (Reversed ? Height - 1 - fileRow : fileRow) * RowBytes;
  }
  // Writes n pixels taken from src (raw) or n copies of pixel (run), crossing row ends.
  void Put(const std::uint8_t* src, const std::uint8_t* pixel, std::size_t n) {
    while (n > 0) {
      const std::size_t k = std::min(n, RowLeft);
      if (src) {
        CopySwapped(src, Dst, k, Bpp);
        src += k * Bpp;
      } else {
        Fill(pixel, Dst, k, Bpp);
      }
      Dst += k * Bpp;
      RowLeft -= k;
      n -= k;
      if (RowLeft == 0 && ++Row < Height) {
        Dst = RowStart(Row);
        RowLeft = Width;
      }
    }
  }
};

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
  img.Pixels.resize(static_cast<std::size_t>(pixelCount) * bpp);

  TRowCursor cursor{img.Pixels.data(), rowBytes, width, height, bpp, topLeft};
  cursor.Start();
  const std::uint8_t* in = data + start;
  if (imageType == 2) {
    for (std::size_t r = 0; r < height; ++r, in += rowBytes) cursor.Put(in, nullptr, width);
  } else {
    const std::uint8_t* const end = data + size;
    std::size_t missing = static_cast<std::size_t>(pixelCount);
    while (missing > 0) {
      if (in == end) return ShortData(fileName);
      const std::uint8_t c = *in++;
      // A packet is cut at the last pixel of the picture; only the bytes of the pixels used
      // must be present.
      const std::size_t n = std::min<std::size_t>((c & 0x7Fu) + 1u, missing);
      const std::size_t left = static_cast<std::size_t>(end - in);
      if (c < 128) {
        if (left / bpp < n) return ShortData(fileName);
        cursor.Put(in, nullptr, n);
        in += n * bpp;
      } else {
        if (left < bpp) return ShortData(fileName);
        std::uint8_t pixel[4];
        CopySwapped(in, pixel, 1, bpp);
        cursor.Put(nullptr, pixel, n);
        in += bpp;
      }
      missing -= n;
    }
  }
  out = std::move(img);
  return TDecodeResult::Success();
}
