// The CPU side of the DDS loader: the header, the table of accepted pixel formats, the level
// layout of a file, and the bytes of each level. No OpenGL here; every function is safe on
// untrusted input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/GLConstants.h"

// The 128 bytes at the start of a DDS file, the fields in file order (reserved words left out).
struct TDDSHeader {
  std::uint32_t Magic = 0;
  std::uint32_t Size = 0;
  std::uint32_t Flags = 0;
  std::uint32_t Height = 0;
  std::uint32_t Width = 0;
  std::uint32_t PitchOrLinearSize = 0;
  std::uint32_t Depth = 0;
  std::uint32_t MipMapCount = 0;
  std::uint32_t PixelFormatSize = 0;
  std::uint32_t PixelFormatFlags = 0;
  std::uint32_t FourCC = 0;
  std::uint32_t RGBBitCount = 0;
  std::uint32_t RedMask = 0;
  std::uint32_t GreenMask = 0;
  std::uint32_t BlueMask = 0;
  std::uint32_t AlphaMask = 0;
};

inline constexpr std::size_t kDDSHeaderSize = 128;
inline constexpr std::size_t kDDSPaletteSize = 256 * 4;
inline constexpr std::uint32_t kDDSMagic = 0x20534444;  // "DDS "
inline constexpr std::uint32_t kDDSFlagCaps = 0x1;
inline constexpr std::uint32_t kDDSFlagPixelFormat = 0x1000;
inline constexpr std::uint32_t kDDSFlagMipMapCount = 0x20000;
inline constexpr std::uint32_t kDDSPixelAlpha = 0x1;
inline constexpr std::uint32_t kDDSPixelFourCC = 0x4;
inline constexpr std::uint32_t kDDSPixelPalette8 = 0x20;
inline constexpr std::uint32_t kDDSPixelRGB = 0x40;

// The most levels a load reads. A side of 2^31 halves to 1 in 31 steps, so no real file has
// more; a larger count repeats the 1 x 1 level up to this cap instead of looping for ever.
inline constexpr std::uint32_t kDDSMaxLevels = 32;

// The most pixels a DDS file may declare per byte of file. The densest layout, DXT1, stores 16
// pixels in 8 bytes at every size, 2 pixels a byte in level 0 (less with the header and further
// levels counted); every other layout holds fewer. A file that claims more cannot be a real
// picture of its size. Below that bound a file may still be short (its missing data is zero).
inline constexpr std::uint64_t kMaxDDSPixelsPerByte = 2;

// One accepted pixel format: how a level's size is counted and how OpenGL takes its data.
// BlockSize is the edge in pixels of the unit a level is counted in; BytesPerBlock the bytes of
// one unit (of one pixel when BlockSize is 1). PixelFormat and PixelType serve the uncompressed
// rows only. SwapBytes records that the 16-bit layouts were meant to be byte-swapped on upload;
// the files and the host are both little-endian, so the upload does not act on it.
struct DDSFormatInfo {
  bool Compressed;
  bool SwapBytes;
  bool Paletted;
  std::uint32_t BlockSize;
  std::uint32_t BytesPerBlock;
  std::uint32_t InternalFormat;
  std::uint32_t PixelFormat;
  std::uint32_t PixelType;
};

// The rows of kDDSFormats, in the order a pixel format is matched against them.
enum class TDDSFormat { DXT1, DXT3, DXT5, BGRA8888, BGR888, BGR5551, BGR565, Palette8 };

inline constexpr int kDDSFormatCount = 8;

inline constexpr DDSFormatInfo kDDSFormats[kDDSFormatCount] = {
    {true, false, false, 4, 8, kGL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 0, 0},
    {true, false, false, 4, 16, kGL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 0},
    {true, false, false, 4, 16, kGL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0},
    {false, false, false, 1, 4, kGL_RGBA8, kGL_BGRA, kGL_UNSIGNED_BYTE},                // BGRA 8888
    {false, false, false, 1, 3, kGL_RGB8, kGL_BGR, kGL_UNSIGNED_BYTE},                  // BGR 888
    {false, true, false, 1, 2, kGL_RGB5_A1, kGL_BGRA, kGL_UNSIGNED_SHORT_1_5_5_5_REV},  // BGR 5551
    // BGR 5-6-5: OpenGL takes 5_6_5 only with RGB, which puts red in the top five bits, as the
    // file's red mask 0xF800 has it.
    {false, true, false, 1, 2, kGL_RGB5, kGL_RGB, kGL_UNSIGNED_SHORT_5_6_5},
    {false, false, true, 1, 1, kGL_RGB8, kGL_BGRA, kGL_UNSIGNED_BYTE},  // Palette 8
};

// Reads the header from the first 128 bytes of data. Returns false when there are fewer than
// 128 bytes, the magic is not "DDS ", the header size is not 124 or header flag 0x1 or 0x1000
// is missing; out is then unspecified.
bool ParseDDSHeader(const std::uint8_t* data, std::size_t size, TDDSHeader& out);

// The first row of kDDSFormats that the header's pixel format matches (flags, four-character
// code, bit count and masks exactly; the alpha mask only where a row names one). Returns false
// when no row matches.
bool MatchDDSFormat(const TDDSHeader& header, TDDSFormat& format);

// One level of a file: its sides, where its bytes lie and how many of them the upload reads.
struct TDDSLevel {
  std::uint32_t Width = 0;
  std::uint32_t Height = 0;
  std::uint64_t Offset = 0;    // from the start of the file; may lie beyond its end
  std::uint64_t FileSize = 0;  // bytes the level occupies in the file
  std::uint64_t DataSize = 0;  // bytes handed to OpenGL (the indices a paletted upload reads)
};

// Everything a load needs to know before it creates anything.
struct TDDSLayout {
  TDDSFormat Format = TDDSFormat::DXT1;
  std::vector<TDDSLevel> Levels;  // level 0 first
  std::uint64_t PaletteOffset = 0;  // paletted files only
  std::uint64_t LevelBufferSize = 0;     // the largest DataSize
  std::uint64_t ReadBackBufferSize = 0;  // Width x Height x 4
};

// Lays out the levels of a file of fileSize bytes with this header and format. The level
// count is the mip-map count when header flag 0x20000 is set (0 counts as 1), else 1, capped
// at kDDSMaxLevels; each level halves the sides, rounding up, down to 1 x 1, and the extra
// levels of a larger count stay at 1 x 1. Compressed levels count whole 4 x 4 blocks; a
// paletted level 0 is pitch x Height bytes (of which the upload reads Width x Height), later
// levels Width x Height; the others Width x Height x BytesPerBlock.
// Returns false, for a load to refuse, when a side is 0, Width x Height exceeds
// kMaxDecodedPixels or kMaxDDSPixelsPerByte x fileSize, or a paletted pitch is smaller than the
// width.
bool PlanDDSLevels(const TDDSHeader& header, TDDSFormat format, std::uint64_t fileSize, TDDSLayout& out);

// Copies count bytes of the file starting at offset into out (resized to count); what lies
// beyond the end of the file is zero. Never reads outside data[0, size).
void ExtractDDSBytes(const std::uint8_t* data, std::size_t size, std::uint64_t offset, std::size_t count,
                     std::vector<std::uint8_t>& out);

// Expands count palette indices into four bytes each, the palette entry (blue, green, red,
// alpha) that the index names; palette holds kDDSPaletteSize bytes, out must hold 4 x count.
void ExpandDDSPalette(const std::uint8_t* palette, const std::uint8_t* indices, std::size_t count, std::uint8_t* out);
