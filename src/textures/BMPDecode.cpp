// BMP decoding: the fixed 54-byte headers, the skipped colour bytes, then the rows of
// blue-green-red pixels turned into red-green-blue.
#include "textures/BMPDecode.h"

#include "engine/BinaryReader.h"
#include "textures/PixelSwap.h"

namespace {

constexpr std::size_t kHeadersSize = 54;  // 14-byte file header + 40-byte info header
constexpr const char* kCaption = "BMP Unit";

TDecodeResult BadData() { return TDecodeResult::Shown(kCaption, "Error reading bitmap data"); }

}  // namespace

TDecodeResult DecodeBMP(const std::uint8_t* data, std::size_t size, const std::string& /*fileName*/,
                        TDecodedImage& out) {
  // Header fields are only read once all 54 bytes are known to be there.
  if (size < kHeadersSize) return BadData();
  const TBinaryReader r{data, size};
  const std::int32_t width = r.I32(18);
  const std::int32_t height = r.I32(22);
  const std::uint16_t bitsPerPixel = r.U16(28);
  const std::uint32_t compression = r.U32(30);
  const std::uint32_t imageSize = r.U32(34);
  const std::uint32_t coloursUsed = r.U32(46);

  // Newer writers use a longer info header (108 or 124 bytes) with the same first 40 bytes.
  // When the pixel-data offset confirms such a header, its rest is skipped like the colour
  // bytes, so those files do not load shifted; otherwise both fields stay unconsulted.
  const std::uint32_t infoSize = r.U32(14);
  const std::uint32_t dataOffset = r.U32(10);
  const bool longHeader = infoSize > 40 && std::uint64_t{dataOffset} == 14ull + infoSize + coloursUsed;
  const std::uint64_t extraHeader = longHeader ? infoSize - 40 : 0;
  // Colours used counts single bytes here, not four-byte palette entries.
  if (!r.SpanFits(kHeadersSize, extraHeader + std::uint64_t{coloursUsed}, 1))
    return TDecodeResult::Shown(kCaption, "Error reading palette");
  const std::size_t start = static_cast<std::size_t>(kHeadersSize + extraHeader + coloursUsed);

  if (bitsPerPixel != 24 || compression != 0 || width <= 0 || height == 0) return BadData();
  const std::uint64_t w = static_cast<std::uint32_t>(width);
  const bool topDown = height < 0;
  // Negated in 32-bit unsigned arithmetic so that INT32_MIN gives 2^31 rather than overflowing.
  const std::uint64_t h = topDown ? 0u - static_cast<std::uint32_t>(height) : static_cast<std::uint32_t>(height);
  if (w * h > kMaxDecodedPixels) return BadData();

  // Rows are padded to a multiple of 4 bytes; for widths whose rows need no padding the stride
  // is 3 x Width and the pixel data is exactly Width x Height x 3 bytes.
  const std::uint64_t rowBytes = w * 3;
  const std::uint64_t stride = (rowBytes + 3) & ~std::uint64_t{3};
  const std::uint64_t rowsBytes = stride * h;
  const std::uint64_t dataSize = imageSize != 0 ? imageSize : rowsBytes;
  if (dataSize < rowsBytes) return BadData();
  if (!r.SpanFits(start, dataSize, 1)) return BadData();

  TDecodedImage img;
  img.Width = static_cast<std::uint32_t>(w);
  img.Height = static_cast<std::uint32_t>(h);
  img.Channels = 3;
  img.Pixels.resize(static_cast<std::size_t>(rowBytes * h));
  const std::size_t rowLen = static_cast<std::size_t>(rowBytes);
  for (std::size_t y = 0; y < h; ++y) {
    const std::uint8_t* src = data + start + y * static_cast<std::size_t>(stride);
    const std::size_t outRow = topDown ? static_cast<std::size_t>(h) - 1 - y : y;
    std::uint8_t* dst = img.Pixels.data() + outRow * rowLen;
    CopySwapRB3(src, dst, static_cast<std::size_t>(w));
  }
  out = std::move(img);
  return TDecodeResult::Success();
}
