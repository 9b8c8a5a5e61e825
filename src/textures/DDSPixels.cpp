// DDS level 0 to RGBA on the processor. The S3TC block layouts are the public ones: a colour
// block of two 5-6-5 end points and sixteen 2-bit indices; DXT3 adds sixteen 4-bit alphas, DXT5
// two 8-bit alpha end points and sixteen 3-bit indices.
#include "textures/DDSPixels.h"

#include <algorithm>
#include <vector>

#include "textures/DDSDecode.h"

namespace {

struct TRGBA {
  std::uint8_t R = 0, G = 0, B = 0, A = 255;
};

std::uint16_t Le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

// Widens a channel of bits bits to 8 by repeating its top bits below it.
std::uint8_t Widen(std::uint32_t value, int bits) {
  const std::uint32_t v = value << (8 - bits);
  return static_cast<std::uint8_t>(v | (v >> bits));
}

TRGBA From565(std::uint16_t c) {
  return {Widen(c >> 11, 5), Widen((c >> 5) & 0x3F, 6), Widen(c & 0x1F, 5), 255};
}

std::uint8_t Mix(std::uint32_t a, std::uint32_t b, std::uint32_t wa, std::uint32_t wb) {
  return static_cast<std::uint8_t>((a * wa + b * wb + (wa + wb) / 2) / (wa + wb));
}

TRGBA MixColour(const TRGBA& a, const TRGBA& b, std::uint32_t wa, std::uint32_t wb) {
  return {Mix(a.R, b.R, wa, wb), Mix(a.G, b.G, wa, wb), Mix(a.B, b.B, wa, wb), 255};
}

// The sixteen pixels of one colour block, row by row. Only in DXT1 (dxt1 true) does a block whose
// first end point is not above the second use the 3-colour mode with transparent black; DXT3
// and DXT5 colour blocks always have four colours.
void ColourBlock(const std::uint8_t* block, bool dxt1, TRGBA out[16]) {
  const std::uint16_t c0 = Le16(block), c1 = Le16(block + 2);
  TRGBA palette[4];
  palette[0] = From565(c0);
  palette[1] = From565(c1);
  if (!dxt1 || c0 > c1) {
    palette[2] = MixColour(palette[0], palette[1], 2, 1);
    palette[3] = MixColour(palette[0], palette[1], 1, 2);
  } else {
    palette[2] = MixColour(palette[0], palette[1], 1, 1);
    palette[3] = TRGBA{0, 0, 0, 0};
  }
  const std::uint32_t indices = static_cast<std::uint32_t>(block[4]) | (static_cast<std::uint32_t>(block[5]) << 8) |
                                (static_cast<std::uint32_t>(block[6]) << 16) |
                                (static_cast<std::uint32_t>(block[7]) << 24);
  for (int i = 0; i < 16; ++i) out[i] = palette[(indices >> (2 * i)) & 3];
}

// DXT3: sixteen explicit 4-bit alphas, the first pixel in the low bits.
void ExplicitAlpha(const std::uint8_t* block, TRGBA px[16]) {
  for (int i = 0; i < 16; ++i) {
    const std::uint32_t nibble = (block[i / 2] >> (4 * (i % 2))) & 0xF;
    px[i].A = static_cast<std::uint8_t>(nibble * 17);
  }
}

// DXT5: two end points and a 48-bit field of 3-bit indices into the eight alphas they span.
void InterpolatedAlpha(const std::uint8_t* block, TRGBA px[16]) {
  const std::uint32_t a0 = block[0], a1 = block[1];
  std::uint8_t alpha[8] = {static_cast<std::uint8_t>(a0), static_cast<std::uint8_t>(a1)};
  if (a0 > a1) {
    for (std::uint32_t k = 1; k < 7; ++k) alpha[k + 1] = Mix(a0, a1, 7 - k, k);
  } else {
    for (std::uint32_t k = 1; k < 5; ++k) alpha[k + 1] = Mix(a0, a1, 5 - k, k);
    alpha[6] = 0;
    alpha[7] = 255;
  }
  std::uint64_t bits = 0;
  for (int k = 0; k < 6; ++k) bits |= static_cast<std::uint64_t>(block[2 + k]) << (8 * k);
  for (int i = 0; i < 16; ++i) px[i].A = alpha[(bits >> (3 * i)) & 7];
}

void Put(std::vector<std::uint8_t>& rgba, std::size_t pixel, const TRGBA& c) {
  std::uint8_t* p = rgba.data() + 4 * pixel;
  p[0] = c.R;
  p[1] = c.G;
  p[2] = c.B;
  p[3] = c.A;
}

// Decompresses the blocks of a w x h level into rgba (w x h x 4 bytes, rows in file order).
void DecodeBlocks(TDDSFormat format, const std::vector<std::uint8_t>& level, std::uint32_t w, std::uint32_t h,
                  std::vector<std::uint8_t>& rgba) {
  const std::size_t blockBytes = format == TDDSFormat::DXT1 ? 8 : 16;
  const std::uint32_t across = (w + 3) / 4;
  const std::uint32_t down = (h + 3) / 4;
  for (std::uint32_t by = 0; by < down; ++by) {
    for (std::uint32_t bx = 0; bx < across; ++bx) {
      const std::uint8_t* block = level.data() + (std::size_t{by} * across + bx) * blockBytes;
      TRGBA px[16];
      if (format == TDDSFormat::DXT1) {
        ColourBlock(block, true, px);
      } else {
        ColourBlock(block + 8, false, px);
        if (format == TDDSFormat::DXT3) ExplicitAlpha(block, px);
        else InterpolatedAlpha(block, px);
      }
      for (std::uint32_t y = 0; y < 4 && by * 4 + y < h; ++y)
        for (std::uint32_t x = 0; x < 4 && bx * 4 + x < w; ++x)
          Put(rgba, std::size_t{by * 4 + y} * w + bx * 4 + x, px[y * 4 + x]);
    }
  }
}

// One pixel of an uncompressed layout; p points at its BytesPerBlock bytes.
TRGBA UncompressedPixel(TDDSFormat format, const std::uint8_t* p) {
  switch (format) {
    case TDDSFormat::BGRA8888: return {p[2], p[1], p[0], p[3]};
    case TDDSFormat::BGR888: return {p[2], p[1], p[0], 255};
    case TDDSFormat::BGR5551: {
      const std::uint16_t c = Le16(p);
      return {Widen((c >> 10) & 0x1F, 5), Widen((c >> 5) & 0x1F, 5), Widen(c & 0x1F, 5),
              static_cast<std::uint8_t>((c & 0x8000) ? 255 : 0)};
    }
    case TDDSFormat::BGR565: return From565(Le16(p));
    default: return {p[2], p[1], p[0], 255};  // an expanded palette entry, B, G, R, A
  }
}

}  // namespace

TDecodeResult DecodeDDS(const std::uint8_t* data, std::size_t size, TDecodedImage& out) {
  TDDSHeader header;
  TDDSFormat format;
  TDDSLayout layout;
  if (!ParseDDSHeader(data, size, header) || !MatchDDSFormat(header, format) ||
      !PlanDDSLevels(header, format, size, layout)) {
    return TDecodeResult::Quiet();
  }
  const DDSFormatInfo& info = kDDSFormats[static_cast<int>(format)];
  const TDDSLevel& level0 = layout.Levels.front();
  const std::uint32_t w = level0.Width, h = level0.Height;

  std::vector<std::uint8_t> level;
  ExtractDDSBytes(data, size, level0.Offset, static_cast<std::size_t>(level0.DataSize), level);
  std::vector<std::uint8_t> rgba(std::size_t{w} * h * 4);
  if (info.Compressed) {
    DecodeBlocks(format, level, w, h, rgba);
  } else {
    std::vector<std::uint8_t> expanded;
    const std::uint8_t* pixels = level.data();
    std::size_t stride = info.BytesPerBlock;
    if (info.Paletted) {
      std::vector<std::uint8_t> palette;
      ExtractDDSBytes(data, size, layout.PaletteOffset, kDDSPaletteSize, palette);
      expanded.resize(level.size() * 4);
      ExpandDDSPalette(palette.data(), level.data(), level.size(), expanded.data());
      pixels = expanded.data();
      stride = 4;
    }
    const std::size_t count = std::size_t{w} * h;
    for (std::size_t i = 0; i < count; ++i) Put(rgba, i, UncompressedPixel(format, pixels + i * stride));
  }
  // The file's rows run top first; the picture's bottom row goes first.
  const std::size_t rowBytes = std::size_t{w} * 4;
  for (std::uint32_t r = 0; r < h / 2; ++r) {
    std::uint8_t* a = rgba.data() + std::size_t{r} * rowBytes;
    std::swap_ranges(a, a + rowBytes, rgba.data() + std::size_t{h - 1 - r} * rowBytes);
  }
  out = TDecodedImage{w, h, 4, std::move(rgba)};
  return TDecodeResult::Success();
}
