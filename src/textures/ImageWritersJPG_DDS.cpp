#include <algorithm>
#include <csetjmp>
#include <cstdio>  // jpeglib.h uses FILE without declaring it
#include <cstdlib>
#include <cstring>
#include <new>
#include <unordered_map>

#include <jpeglib.h>

#include "textures/ImageWriters.h"

namespace {

bool ValidPicture(const TDecodedImage& img) {
  if ((img.Channels != 3 && img.Channels != 4) || img.Width == 0 || img.Height == 0) return false;
  const std::uint64_t pixels = std::uint64_t{img.Width} * img.Height;
  return pixels <= kMaxDecodedPixels && img.Pixels.size() == pixels * img.Channels;
}

// ---------------------------------------------------------------------------------------------
// JPEG

struct TJPGWriteError {
  jpeg_error_mgr Pub;  // first: libjpeg's pointer to it is a pointer to the whole
  std::jmp_buf Jump;
};

[[noreturn]] void WriteErrorExit(j_common_ptr cinfo) {
  std::longjmp(reinterpret_cast<TJPGWriteError*>(cinfo->err)->Jump, 1);
}
void WriteOutputMessage(j_common_ptr) {}

// A destination that grows a vector owned by the caller of the compression.
struct TVectorDestination {
  jpeg_destination_mgr Pub;  // first, as above
  std::vector<std::uint8_t>* Out;
};

TVectorDestination* Dest(j_compress_ptr cinfo) { return reinterpret_cast<TVectorDestination*>(cinfo->dest); }

// Grows the vector to size; a failed allocation becomes a libjpeg error (no exception may
// cross libjpeg's frames).
void Grow(j_compress_ptr cinfo, std::size_t size) {
  bool failed = false;
  try {
    Dest(cinfo)->Out->resize(size);
  } catch (const std::bad_alloc&) {
    failed = true;
  }
  if (failed) WriteErrorExit(reinterpret_cast<j_common_ptr>(cinfo));
}

void InitDestination(j_compress_ptr cinfo) {
  Grow(cinfo, 1 << 16);
  std::vector<std::uint8_t>& out = *Dest(cinfo)->Out;
  cinfo->dest->next_output_byte = out.data();
  cinfo->dest->free_in_buffer = out.size();
}

boolean EmptyOutputBuffer(j_compress_ptr cinfo) {
  std::vector<std::uint8_t>& out = *Dest(cinfo)->Out;
  const std::size_t used = out.size();  // libjpeg hands back the whole buffer
  Grow(cinfo, used * 2);
  cinfo->dest->next_output_byte = out.data() + used;
  cinfo->dest->free_in_buffer = out.size() - used;
  return TRUE;
}

void TermDestination(j_compress_ptr cinfo) {
  std::vector<std::uint8_t>& out = *Dest(cinfo)->Out;
  out.resize(out.size() - cinfo->dest->free_in_buffer);
}

// Runs the compression into out. A libjpeg error leaves through longjmp, so this function
// holds no object with a destructor.
bool RunCompress(jpeg_compress_struct& cinfo, TJPGWriteError& err, TVectorDestination& dest, const TDecodedImage& img,
                 int quality, bool grey, TJPGCoding coding) {
  if (setjmp(err.Jump)) return false;
  jpeg_create_compress(&cinfo);
  cinfo.dest = &dest.Pub;
  cinfo.image_width = img.Width;
  cinfo.image_height = img.Height;
  cinfo.input_components = static_cast<int>(img.Channels);
  cinfo.in_color_space = img.Channels == 4 ? JCS_EXT_RGBA : JCS_RGB;
  jpeg_set_defaults(&cinfo);
  if (grey) jpeg_set_colorspace(&cinfo, JCS_GRAYSCALE);
  jpeg_set_quality(&cinfo, std::clamp(quality, 1, 100), TRUE);
  if (coding == TJPGCoding::Progressive) jpeg_simple_progression(&cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  const std::size_t stride = std::size_t{img.Width} * img.Channels;
  while (cinfo.next_scanline < cinfo.image_height) {
    // The file's first row is the top row, the last of the buffer. libjpeg only reads it.
    JSAMPROW row = const_cast<std::uint8_t*>(img.Pixels.data()) +
                   std::size_t{img.Height - 1 - cinfo.next_scanline} * stride;
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  return true;
}

// ---------------------------------------------------------------------------------------------
// DDS: pictures as top-first RGBA levels

struct TRGBALevel {
  std::uint32_t Width = 0, Height = 0;
  std::vector<std::uint8_t> Pixels;  // top row first, 4 bytes a pixel
  const std::uint8_t* At(std::uint32_t x, std::uint32_t y) const {
    return Pixels.data() + (std::size_t{y} * Width + x) * 4;
  }
};

TRGBALevel TopFirstRGBA(const TDecodedImage& img) {
  TRGBALevel l{img.Width, img.Height, std::vector<std::uint8_t>(std::size_t{img.Width} * img.Height * 4)};
  for (std::uint32_t y = 0; y < img.Height; ++y) {
    const std::uint8_t* src = img.Pixels.data() + std::size_t{img.Height - 1 - y} * img.Width * img.Channels;
    std::uint8_t* dst = l.Pixels.data() + std::size_t{y} * img.Width * 4;
    for (std::uint32_t x = 0; x < img.Width; ++x, src += img.Channels, dst += 4) {
      dst[0] = src[0];
      dst[1] = src[1];
      dst[2] = src[2];
      dst[3] = img.Channels == 4 ? src[3] : 255;
    }
  }
  return l;
}

// The next smaller level: each pixel the rounded average of a 2 x 2 square, the last row or
// column of an odd side taken twice.
TRGBALevel HalfLevel(const TRGBALevel& s) {
  TRGBALevel d{(s.Width + 1) / 2, (s.Height + 1) / 2, {}};
  d.Pixels.resize(std::size_t{d.Width} * d.Height * 4);
  for (std::uint32_t y = 0; y < d.Height; ++y) {
    const std::uint32_t y0 = 2 * y, y1 = std::min(2 * y + 1, s.Height - 1);
    for (std::uint32_t x = 0; x < d.Width; ++x) {
      const std::uint32_t x0 = 2 * x, x1 = std::min(2 * x + 1, s.Width - 1);
      std::uint8_t* out = d.Pixels.data() + (std::size_t{y} * d.Width + x) * 4;
      for (int c = 0; c < 4; ++c)
        out[c] = static_cast<std::uint8_t>(
            (s.At(x0, y0)[c] + s.At(x1, y0)[c] + s.At(x0, y1)[c] + s.At(x1, y1)[c] + 2) / 4);
    }
  }
  return d;
}

std::vector<TRGBALevel> BuildLevels(const TDecodedImage& img, bool mipmaps) {
  std::vector<TRGBALevel> levels;
  levels.push_back(TopFirstRGBA(img));
  while (mipmaps && (levels.back().Width > 1 || levels.back().Height > 1)) levels.push_back(HalfLevel(levels.back()));
  return levels;
}

void PutU16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  PutU16(out, v & 0xFFFF);
  PutU16(out, v >> 16);
}

std::uint32_t Scale(std::uint32_t v8, std::uint32_t max) { return (v8 * max + 127) / 255; }
std::uint32_t Expand(std::uint32_t v, std::uint32_t max) { return (v * 255 + max / 2) / max; }

// ---- S3TC blocks

std::uint16_t To565(const int rgb[3]) {
  return static_cast<std::uint16_t>((Scale(rgb[0], 31) << 11) | (Scale(rgb[1], 63) << 5) | Scale(rgb[2], 31));
}
void From565(std::uint16_t c, int rgb[3]) {
  rgb[0] = static_cast<int>(Expand(c >> 11, 31));
  rgb[1] = static_cast<int>(Expand((c >> 5) & 63, 63));
  rgb[2] = static_cast<int>(Expand(c & 31, 31));
}

// The 16 pixels of the block at (bx, by), row by row; pixels past the picture's edge repeat
// its last row or column.
void GatherBlock(const TRGBALevel& l, std::uint32_t bx, std::uint32_t by, std::uint8_t px[16][4]) {
  for (std::uint32_t j = 0; j < 4; ++j)
    for (std::uint32_t i = 0; i < 4; ++i)
      std::memcpy(px[j * 4 + i], l.At(std::min(bx * 4 + i, l.Width - 1), std::min(by * 4 + j, l.Height - 1)), 4);
}

// A colour block: two 5-6-5 end points (the corners of the block's colour box) and for every
// pixel the index of the nearest of the four palette colours. punchThrough (DXT1 only) lets
// pixels with an alpha below 128 take index 3 of the 3-colour mode, transparent black.
void EncodeColourBlock(const std::uint8_t px[16][4], bool punchThrough, std::vector<std::uint8_t>& out) {
  bool transparent[16];
  bool anyTransparent = false, anyOpaque = false;
  int lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
  for (int p = 0; p < 16; ++p) {
    transparent[p] = punchThrough && px[p][3] < 128;
    anyTransparent |= transparent[p];
    if (transparent[p]) continue;
    anyOpaque = true;
    for (int c = 0; c < 3; ++c) {
      lo[c] = std::min<int>(lo[c], px[p][c]);
      hi[c] = std::max<int>(hi[c], px[p][c]);
    }
  }
  if (!anyOpaque) lo[0] = lo[1] = lo[2] = hi[0] = hi[1] = hi[2] = 0;
  // The box has four diagonals; take the one the colours run along: a channel that falls while
  // the widest channel rises has its ends exchanged.
  int widest = 0;
  for (int c = 1; c < 3; ++c)
    if (hi[c] - lo[c] > hi[widest] - lo[widest]) widest = c;
  int mean[3] = {0, 0, 0}, opaque = 0;
  for (int p = 0; p < 16; ++p)
    if (!transparent[p]) {
      ++opaque;
      for (int c = 0; c < 3; ++c) mean[c] += px[p][c];
    }
  for (int c = 0; c < 3 && opaque > 0; ++c) mean[c] /= opaque;
  for (int c = 0; c < 3; ++c) {
    long covariance = 0;
    for (int p = 0; p < 16; ++p)
      if (!transparent[p]) covariance += long{px[p][c] - mean[c]} * (px[p][widest] - mean[widest]);
    if (covariance < 0) std::swap(lo[c], hi[c]);
  }
  std::uint16_t c0 = To565(hi), c1 = To565(lo);
  // The order of the end points selects the mode: c0 > c1 four colours, else three and
  // transparent black.
  if (anyTransparent ? c0 > c1 : c0 < c1) std::swap(c0, c1);
  int pal[4][3];
  From565(c0, pal[0]);
  From565(c1, pal[1]);
  const int colours = (anyTransparent || c0 == c1) ? 3 : 4;
  for (int c = 0; c < 3; ++c) {
    if (colours == 4) {
      pal[2][c] = (2 * pal[0][c] + pal[1][c]) / 3;
      pal[3][c] = (pal[0][c] + 2 * pal[1][c]) / 3;
    } else {
      pal[2][c] = (pal[0][c] + pal[1][c]) / 2;
      pal[3][c] = 0;
    }
  }
  std::uint32_t indices = 0;
  for (int p = 0; p < 16; ++p) {
    int best = 3;
    if (!transparent[p]) {
      int bestDist = 1 << 30;
      for (int k = 0; k < colours; ++k) {
        int d = 0;
        for (int c = 0; c < 3; ++c) d += (px[p][c] - pal[k][c]) * (px[p][c] - pal[k][c]);
        if (d < bestDist) bestDist = d, best = k;
      }
    }
    indices |= static_cast<std::uint32_t>(best) << (2 * p);
  }
  PutU16(out, c0);
  PutU16(out, c1);
  PutU32(out, indices);
}

void EncodeExplicitAlpha(const std::uint8_t px[16][4], std::vector<std::uint8_t>& out) {
  for (int p = 0; p < 16; p += 2)
    out.push_back(static_cast<std::uint8_t>(Scale(px[p][3], 15) | (Scale(px[p + 1][3], 15) << 4)));
}

// Two end points, the block's largest and smallest alpha, and for every pixel the index of the
// nearest of the eight interpolated values.
void EncodeInterpolatedAlpha(const std::uint8_t px[16][4], std::vector<std::uint8_t>& out) {
  int a0 = 0, a1 = 255;
  for (int p = 0; p < 16; ++p) a0 = std::max<int>(a0, px[p][3]), a1 = std::min<int>(a1, px[p][3]);
  int values[8] = {a0, a1, 0, 0, 0, 0, 0, 0};
  for (int i = 2; i < 8; ++i) values[i] = ((8 - i) * a0 + (i - 1) * a1) / 7;
  std::uint64_t bits = 0;
  for (int p = 0; p < 16; ++p) {
    int best = 0;
    for (int k = 1; k < 8 && a0 != a1; ++k)
      if (std::abs(px[p][3] - values[k]) < std::abs(px[p][3] - values[best])) best = k;
    bits |= static_cast<std::uint64_t>(best) << (3 * p);
  }
  out.push_back(static_cast<std::uint8_t>(a0));
  out.push_back(static_cast<std::uint8_t>(a1));
  for (int i = 0; i < 6; ++i) out.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
}

void EncodeS3TC(const TRGBALevel& l, TDDSWriteFormat format, std::vector<std::uint8_t>& out) {
  std::uint8_t px[16][4];
  for (std::uint32_t by = 0; by < (l.Height + 3) / 4; ++by)
    for (std::uint32_t bx = 0; bx < (l.Width + 3) / 4; ++bx) {
      GatherBlock(l, bx, by, px);
      if (format == TDDSWriteFormat::DXT3) EncodeExplicitAlpha(px, out);
      if (format == TDDSWriteFormat::DXT5) EncodeInterpolatedAlpha(px, out);
      EncodeColourBlock(px, format == TDDSWriteFormat::DXT1, out);
    }
}

// ---- palette

std::uint32_t PackRGBA(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// A palette (256 entries of B, G, R, A) and the index of each colour the levels hold.
struct TPalette {
  std::vector<std::uint8_t> Entries;
  std::unordered_map<std::uint32_t, std::uint8_t> Exact;  // empty: the colour cube is used
  std::uint8_t Index(const std::uint8_t* p) const {
    if (!Exact.empty()) return Exact.at(PackRGBA(p));
    return static_cast<std::uint8_t>(Scale(p[0], 5) * 42 + Scale(p[1], 6) * 6 + Scale(p[2], 5));
  }
};

TPalette BuildPalette(const std::vector<TRGBALevel>& levels) {
  TPalette pal;
  pal.Entries.assign(256 * 4, 0);
  for (const TRGBALevel& l : levels)
    for (std::size_t i = 0; i < l.Pixels.size() && pal.Exact.size() <= 256; i += 4) {
      pal.Exact.emplace(PackRGBA(&l.Pixels[i]), static_cast<std::uint8_t>(pal.Exact.size()));
    }
  if (pal.Exact.size() <= 256) {
    for (const auto& [rgba, index] : pal.Exact) {
      std::uint8_t* e = &pal.Entries[std::size_t{index} * 4];
      e[0] = static_cast<std::uint8_t>(rgba >> 16);
      e[1] = static_cast<std::uint8_t>(rgba >> 8);
      e[2] = static_cast<std::uint8_t>(rgba);
      e[3] = static_cast<std::uint8_t>(rgba >> 24);
    }
    return pal;
  }
  pal.Exact.clear();
  for (std::uint32_t r = 0; r <= 5; ++r)
    for (std::uint32_t g = 0; g <= 6; ++g)
      for (std::uint32_t b = 0; b <= 5; ++b) {
        std::uint8_t* e = &pal.Entries[(r * 42 + g * 6 + b) * 4];
        e[0] = static_cast<std::uint8_t>(Expand(b, 5));
        e[1] = static_cast<std::uint8_t>(Expand(g, 6));
        e[2] = static_cast<std::uint8_t>(Expand(r, 5));
        e[3] = 255;
      }
  return pal;
}

// ---- uncompressed pixels

void EncodePixels(const TRGBALevel& l, TDDSWriteFormat format, const TPalette* palette,
                  std::vector<std::uint8_t>& out) {
  for (std::size_t i = 0; i < l.Pixels.size(); i += 4) {
    const std::uint8_t* p = &l.Pixels[i];
    switch (format) {
      case TDDSWriteFormat::BGRA8888:
        out.insert(out.end(), {p[2], p[1], p[0], p[3]});
        break;
      case TDDSWriteFormat::BGR888:
        out.insert(out.end(), {p[2], p[1], p[0]});
        break;
      case TDDSWriteFormat::BGR565:
        PutU16(out, (Scale(p[0], 31) << 11) | (Scale(p[1], 63) << 5) | Scale(p[2], 31));
        break;
      case TDDSWriteFormat::BGR5551:
        PutU16(out, (p[3] >= 128 ? 0x8000u : 0u) | (Scale(p[0], 31) << 10) | (Scale(p[1], 31) << 5) |
                        Scale(p[2], 31));
        break;
      case TDDSWriteFormat::Palette8:
        out.push_back(palette->Index(p));
        break;
      default:
        break;
    }
  }
}

struct TDDSPixelFormat {
  std::uint32_t Flags, FourCC, BitCount, Red, Green, Blue, Alpha;
  std::uint32_t BytesPerPixel;  // 0: 4 x 4 blocks
  std::uint32_t BytesPerBlock;
};

TDDSPixelFormat PixelFormatOf(TDDSWriteFormat format) {
  switch (format) {
    case TDDSWriteFormat::DXT1: return {0x4, 0x31545844, 0, 0, 0, 0, 0, 0, 8};
    case TDDSWriteFormat::DXT3: return {0x4, 0x33545844, 0, 0, 0, 0, 0, 0, 16};
    case TDDSWriteFormat::DXT5: return {0x4, 0x35545844, 0, 0, 0, 0, 0, 0, 16};
    case TDDSWriteFormat::BGRA8888: return {0x41, 0, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000, 4, 0};
    case TDDSWriteFormat::BGR888: return {0x40, 0, 24, 0xFF0000, 0x00FF00, 0x0000FF, 0, 3, 0};
    case TDDSWriteFormat::BGR565: return {0x40, 0, 16, 0xF800, 0x07E0, 0x001F, 0, 2, 0};
    case TDDSWriteFormat::BGR5551: return {0x41, 0, 16, 0x7C00, 0x03E0, 0x001F, 0x8000, 2, 0};
    case TDDSWriteFormat::Palette8: return {0x20, 0, 8, 0, 0, 0, 0, 1, 0};
  }
  return {};
}

}  // namespace

std::vector<std::uint8_t> WriteJPG(const TDecodedImage& img, int quality, bool grey, TJPGCoding coding) {
  std::vector<std::uint8_t> out;
  if (!ValidPicture(img) || img.Width > 65500 || img.Height > 65500) return out;
  jpeg_compress_struct cinfo{};
  TJPGWriteError err{};
  cinfo.err = jpeg_std_error(&err.Pub);
  err.Pub.error_exit = WriteErrorExit;
  err.Pub.output_message = WriteOutputMessage;
  TVectorDestination dest{};
  dest.Pub.init_destination = InitDestination;
  dest.Pub.empty_output_buffer = EmptyOutputBuffer;
  dest.Pub.term_destination = TermDestination;
  dest.Out = &out;
  const bool ok = RunCompress(cinfo, err, dest, img, quality, grey, coding);
  jpeg_destroy_compress(&cinfo);
  if (!ok) out.clear();
  return out;
}

std::vector<std::uint8_t> WriteDDS(const TDecodedImage& img, TDDSWriteFormat format, bool mipmaps) {
  std::vector<std::uint8_t> out;
  if (!ValidPicture(img)) return out;
  const std::vector<TRGBALevel> levels = BuildLevels(img, mipmaps);
  const TDDSPixelFormat pf = PixelFormatOf(format);
  const bool compressed = pf.BytesPerPixel == 0;
  const std::uint32_t w = img.Width, h = img.Height;
  const std::uint64_t pitchOrLinear =
      compressed ? std::uint64_t{(w + 3) / 4} * ((h + 3) / 4) * pf.BytesPerBlock : std::uint64_t{w} * pf.BytesPerPixel;
  if (pitchOrLinear > 0xFFFFFFFFu) return out;

  std::uint32_t flags = 0x1 | 0x2 | 0x4 | 0x1000;  // caps, height, width, pixel format
  flags |= compressed ? 0x80000 : 0x8;             // linear size or pitch
  if (mipmaps) flags |= 0x20000;
  std::uint32_t caps = 0x1000;  // texture
  if (mipmaps && levels.size() > 1) caps |= 0x8 | 0x400000;  // complex, mip-map

  PutU32(out, 0x20534444);  // "DDS "
  PutU32(out, 124);
  PutU32(out, flags);
  PutU32(out, h);
  PutU32(out, w);
  PutU32(out, static_cast<std::uint32_t>(pitchOrLinear));
  PutU32(out, 0);  // depth
  PutU32(out, mipmaps ? static_cast<std::uint32_t>(levels.size()) : 0);
  for (int i = 0; i < 11; ++i) PutU32(out, 0);  // reserved
  PutU32(out, 32);  // pixel format size
  PutU32(out, pf.Flags);
  PutU32(out, pf.FourCC);
  PutU32(out, pf.BitCount);
  PutU32(out, pf.Red);
  PutU32(out, pf.Green);
  PutU32(out, pf.Blue);
  PutU32(out, pf.Alpha);
  PutU32(out, caps);
  for (int i = 0; i < 4; ++i) PutU32(out, 0);  // caps 2 to 4, reserved

  TPalette palette;
  if (format == TDDSWriteFormat::Palette8) {
    palette = BuildPalette(levels);
    out.insert(out.end(), palette.Entries.begin(), palette.Entries.end());
  }
  for (const TRGBALevel& l : levels) {
    if (compressed)
      EncodeS3TC(l, format, out);
    else
      EncodePixels(l, format, &palette, out);
  }
  return out;
}
