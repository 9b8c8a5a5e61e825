// Image writers: turn a decoded picture (rows bottom first, R, G, B(, A)) into the bytes of a
// real image file. Used by the tests to build their own fixtures and by the demo content
// generator. Each returns an empty vector for a picture it cannot write: Channels other than
// 3 or 4, Pixels not holding exactly Width x Height x Channels bytes, or sides the format
// cannot store.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "textures/DecodedImage.h"

// ---- TGA and BMP writers (ImageWritersTGA_BMP.cpp) ----

// Where a TGA file's first stored row lies in the picture (image descriptor bit 5).
enum class TTGAOrigin {
  LowerLeft,  // the bottom row first, as the decoder hands rows out
  UpperLeft,  // the top row first
};

// A true-colour TGA file: type 2, or type 10 when rle, 24 bits per pixel for Channels 3 and 32
// for Channels 4 (8 alpha bits), the rows from the given origin (a lower-left file stores them in
// the order of img, an upper-left one last row first), and the TGA 2.0 footer with no extension
// area. The RLE data mixes run packets (two or more equal pixels) and raw packets, each at most
// 128 pixels and never crossing a row end. imageId is stored as the image ID field (at most 255
// bytes). Width and Height must be at most 65535.
std::vector<std::uint8_t> WriteTGA(const TDecodedImage& img, bool rle, const std::string& imageId = "",
                                   TTGAOrigin origin = TTGAOrigin::LowerLeft);

// An uncompressed 24-bit BMP file: 14-byte file header ("BM", file size, pixel-data offset 54)
// and 40-byte info header (positive height, 1 plane, no compression, the image size field set,
// 72 dpi, no palette), then the rows bottom first as B, G, R, each padded with zeros to a
// multiple of 4 bytes. The alpha of a 4-channel picture is dropped. The file must stay below
// 4 GB and the sides below 2^31.
std::vector<std::uint8_t> WriteBMP(const TDecodedImage& img);

// ---- JPEG and DDS writers (ImageWritersJPG_DDS.cpp) ----

// How a JPEG file codes its picture.
enum class TJPGCoding {
  Baseline,     // one sequential scan with libjpeg's standard Huffman tables
  Progressive,  // libjpeg's simple progression: DC scans, then spectral bands and refinements,
                // with optimised tables
};

// A JFIF file through libjpeg at quality 1 to 100 (clamped) with libjpeg's default settings
// (4:2:0 chroma for colour). grey writes one luminance component. The top row is written
// first, so a decode that puts the bottom row first gives back the same picture; the alpha of
// a 4-channel picture is dropped. Width and Height must be at most 65500.
std::vector<std::uint8_t> WriteJPG(const TDecodedImage& img, int quality, bool grey = false,
                                   TJPGCoding coding = TJPGCoding::Baseline);

// The pixel layouts WriteDDS stores.
enum class TDDSWriteFormat {
  DXT1,      // S3TC 4-colour blocks; a block with an alpha below 128 uses the 3-colour mode
             // with transparent black for those pixels
  DXT3,      // explicit 4-bit alpha, then a DXT1 colour block
  DXT5,      // interpolated alpha (two 8-bit end points, 3-bit indices), then a colour block
  BGRA8888,  // 32 bits: bytes B, G, R, A
  BGR888,    // 24 bits: bytes B, G, R
  BGR565,    // 16 bits little-endian: red in bits 11-15, green 5-10, blue 0-4
  BGR5551,   // 16 bits little-endian: alpha (A >= 128) in bit 15, red 10-14, green 5-9, blue 0-4
  Palette8,  // 8-bit indices into a 256-entry palette of B, G, R, A entries: the picture's own
             // colours when it has at most 256 (all levels counted), else a 6 x 7 x 6 colour
             // cube with alpha 255
};

// A DDS file: the 128-byte header with the flags real files carry (caps, height, width,
// pixel format, pitch for the uncompressed layouts or linear size for the compressed ones,
// mip-map count and the complex and mip-map caps when there are levels), the palette for
// Palette8, then every level top row first. With mipmaps the levels go down to 1 x 1, each
// box-filtered from the one before (a 2 x 2 average, the last row or column repeated on an
// odd side). Width x Height must be at most kMaxDecodedPixels.
std::vector<std::uint8_t> WriteDDS(const TDecodedImage& img, TDDSWriteFormat format, bool mipmaps);
