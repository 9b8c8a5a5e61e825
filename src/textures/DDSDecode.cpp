#include "textures/DDSDecode.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/BinaryReader.h"
#include "textures/DecodedImage.h"

namespace {

constexpr std::uint32_t FourCC(char a, char b, char c, char d) {
  return static_cast<std::uint32_t>(static_cast<std::uint8_t>(a)) |
         (static_cast<std::uint32_t>(static_cast<std::uint8_t>(b)) << 8) |
         (static_cast<std::uint32_t>(static_cast<std::uint8_t>(c)) << 16) |
         (static_cast<std::uint32_t>(static_cast<std::uint8_t>(d)) << 24);
}

// What a pixel format must hold to match one row of the format table.
struct TDDSFormatMatch {
  std::uint32_t RequiredFlags;
  std::uint32_t ForbiddenFlags;
  std::uint32_t FourCC;  // 0: not tested
  std::uint32_t BitCount;  // 0: not tested
  std::uint32_t RedMask, GreenMask, BlueMask;  // tested when BitCount is
  bool TestAlphaMask;
  std::uint32_t AlphaMask;
};

// In the order of TDDSFormat: the first row that matches wins.
constexpr TDDSFormatMatch kMatches[kDDSFormatCount] = {
    {kDDSPixelFourCC, 0, FourCC('D', 'X', 'T', '1'), 0, 0, 0, 0, false, 0},
    {kDDSPixelFourCC, 0, FourCC('D', 'X', 'T', '3'), 0, 0, 0, 0, false, 0},
    {kDDSPixelFourCC, 0, FourCC('D', 'X', 'T', '5'), 0, 0, 0, 0, false, 0},
    {kDDSPixelRGB | kDDSPixelAlpha, 0, 0, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, true, 0xFF000000},
    {kDDSPixelRGB, kDDSPixelAlpha, 0, 24, 0xFF0000, 0x00FF00, 0x0000FF, false, 0},
    {kDDSPixelRGB | kDDSPixelAlpha, 0, 0, 16, 0x7C00, 0x03E0, 0x001F, true, 0x8000},
    {kDDSPixelRGB, kDDSPixelAlpha, 0, 16, 0xF800, 0x07E0, 0x001F, false, 0},
    {kDDSPixelPalette8, 0, 0, 8, 0, 0, 0, false, 0},
};

bool Matches(const TDDSHeader& h, const TDDSFormatMatch& m, bool testMasks) {
  if ((h.PixelFormatFlags & m.RequiredFlags) != m.RequiredFlags) return false;
  if ((h.PixelFormatFlags & m.ForbiddenFlags) != 0) return false;
  if (m.FourCC != 0 && h.FourCC != m.FourCC) return false;
  if (m.BitCount != 0 && h.RGBBitCount != m.BitCount) return false;
  if (testMasks && (h.RedMask != m.RedMask || h.GreenMask != m.GreenMask || h.BlueMask != m.BlueMask))
    return false;
  if (m.TestAlphaMask && h.AlphaMask != m.AlphaMask) return false;
  return true;
}

std::uint64_t LevelBytes(const DDSFormatInfo& info, std::uint32_t w, std::uint32_t h) {
  if (info.Compressed) {
    // Whole blocks: a side that is not a multiple of the block edge still fills its last block.
    const std::uint64_t b = info.BlockSize;
    return ((std::uint64_t{w} + b - 1) / b) * ((std::uint64_t{h} + b - 1) / b) * info.BytesPerBlock;
  }
  return std::uint64_t{w} * h * info.BytesPerBlock;
}

}  // namespace

bool ParseDDSHeader(const std::uint8_t* data, std::size_t size, TDDSHeader& out) {
  const TBinaryReader r{data, size};
  if (!r.SpanFits(0, kDDSHeaderSize, 1)) return false;
  out.Magic = r.U32(0);
  out.Size = r.U32(4);
  out.Flags = r.U32(8);
  out.Height = r.U32(12);
  out.Width = r.U32(16);
  out.PitchOrLinearSize = r.U32(20);
  out.Depth = r.U32(24);
  out.MipMapCount = r.U32(28);
  out.PixelFormatSize = r.U32(76);
  out.PixelFormatFlags = r.U32(80);
  out.FourCC = r.U32(84);
  out.RGBBitCount = r.U32(88);
  out.RedMask = r.U32(92);
  out.GreenMask = r.U32(96);
  out.BlueMask = r.U32(100);
  out.AlphaMask = r.U32(104);
  const std::uint32_t required = kDDSFlagCaps | kDDSFlagPixelFormat;
  return out.Magic == kDDSMagic && out.Size == 124 && (out.Flags & required) == required;
}

bool MatchDDSFormat(const TDDSHeader& header, TDDSFormat& format) {
  for (int i = 0; i < kDDSFormatCount; ++i) {
    const bool testMasks = !kDDSFormats[i].Compressed && !kDDSFormats[i].Paletted;
    if (Matches(header, kMatches[i], testMasks)) {
      format = static_cast<TDDSFormat>(i);
      return true;
    }
  }
  return false;
}

bool PlanDDSLevels(const TDDSHeader& header, TDDSFormat format, std::uint64_t fileSize, TDDSLayout& out) {
  out = TDDSLayout{};
  out.Format = format;
  const DDSFormatInfo& info = kDDSFormats[static_cast<int>(format)];
  const std::uint64_t pixels = std::uint64_t{header.Width} * header.Height;  // cannot overflow
  if (header.Width == 0 || header.Height == 0 || pixels > kMaxDecodedPixels) return false;
  // The buffers and the texture are sized by the header alone; keep them in proportion to the
  // file (the size is capped first so that the product cannot overflow).
  if (pixels > kMaxDDSPixelsPerByte * std::min(fileSize, kMaxDecodedPixels)) return false;
  out.ReadBackBufferSize = pixels * 4;
  // A pitch below the width leaves rows shorter than the upload reads.
  if (info.Paletted && header.PitchOrLinearSize < header.Width) return false;

  std::uint32_t count = (header.Flags & kDDSFlagMipMapCount) ? header.MipMapCount : 1;
  count = std::clamp<std::uint32_t>(count, 1, kDDSMaxLevels);

  std::uint64_t offset = kDDSHeaderSize;
  if (info.Paletted) {
    out.PaletteOffset = offset;
    offset += kDDSPaletteSize;
  }
  std::uint32_t w = header.Width, h = header.Height;
  out.Levels.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    TDDSLevel level;
    level.Width = w;
    level.Height = h;
    level.Offset = offset;
    level.DataSize = LevelBytes(info, w, h);
    // Level 0 of a paletted file has pitch bytes per row; the upload reads its first
    // Width x Height indices as tightly packed rows.
    level.FileSize = (info.Paletted && i == 0) ? std::uint64_t{header.PitchOrLinearSize} * h : level.DataSize;
    out.LevelBufferSize = std::max(out.LevelBufferSize, level.DataSize);
    out.Levels.push_back(level);
    offset += level.FileSize;  // pitch x Height < 2^32 x 2^26, then small levels: no overflow
    w = static_cast<std::uint32_t>((std::uint64_t{w} + 1) / 2);
    h = static_cast<std::uint32_t>((std::uint64_t{h} + 1) / 2);
  }
  return true;
}

void ExtractDDSBytes(const std::uint8_t* data, std::size_t size, std::uint64_t offset, std::size_t count,
                     std::vector<std::uint8_t>& out) {
  out.assign(count, 0);
  if (offset >= size) return;
  const std::size_t available = std::min<std::uint64_t>(count, size - offset);
  if (available > 0) std::memcpy(out.data(), data + offset, available);
}

void ExpandDDSPalette(const std::uint8_t* palette, const std::uint8_t* indices, std::size_t count, std::uint8_t* out) {
  for (std::size_t i = 0; i < count; ++i) std::memcpy(out + 4 * i, palette + 4 * std::size_t{indices[i]}, 4);
}
