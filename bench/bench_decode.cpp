// Picture decoding of 1024 x 1024 files, each case next to its physical floor in the same run:
// copying the same pixel bytes into a fresh buffer of Width x Height x Channels bytes. Bytes
// processed are the decoded pixel bytes, so the rates compare directly.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>  // jpeglib.h uses FILE without declaring it
#include <cstring>

#include <jpeglib.h>

#include "textures/BMPDecode.h"
#include "textures/ImageWriters.h"
#include "textures/JPGDecode.h"
#include "textures/TGADecode.h"

namespace {

constexpr std::uint32_t kSide = 1024;

// A photo-like picture: smooth gradients broken by noise, with flat stretches so the RLE file
// mixes runs and raw packets as real textures do.
TDecodedImage BenchPicture(std::uint32_t channels) {
  TDecodedImage img{kSide, kSide, channels, {}};
  img.Pixels.resize(std::size_t{kSide} * kSide * channels);
  std::uint32_t seed = 12345;
  std::uint8_t* p = img.Pixels.data();
  for (std::uint32_t y = 0; y < kSide; ++y)
    for (std::uint32_t x = 0; x < kSide; ++x, p += channels) {
      seed = seed * 1664525u + 1013904223u;
      const bool flat = ((x / 16) + (y / 16)) % 3 == 0;
      const std::uint32_t noise = flat ? 0 : (seed >> 24) & 15;
      p[0] = static_cast<std::uint8_t>(flat ? 40 : x / 4 + noise);
      p[1] = static_cast<std::uint8_t>(flat ? 90 : y / 4 + noise);
      p[2] = static_cast<std::uint8_t>(flat ? 140 : (x + y) / 8);
      if (channels == 4) p[3] = 255;
    }
  return img;
}

struct TBenchFile {
  TDecodedImage Picture;           // what the file decodes to
  std::vector<std::uint8_t> Bytes;  // the file
};

const TBenchFile& TGAPlain() {
  static const TBenchFile f = [] {
    TBenchFile b{BenchPicture(3), {}};
    b.Bytes = WriteTGA(b.Picture, false);
    return b;
  }();
  return f;
}
const TBenchFile& TGARLE() {
  static const TBenchFile f = [] {
    TBenchFile b{BenchPicture(4), {}};
    b.Bytes = WriteTGA(b.Picture, true);
    return b;
  }();
  return f;
}
const TBenchFile& BMP() {
  static const TBenchFile f = [] {
    TBenchFile b{BenchPicture(3), {}};
    b.Bytes = WriteBMP(b.Picture);
    return b;
  }();
  return f;
}

// The floor: the picture's pixel bytes copied into a fresh buffer of the same size.
void CopyBaseline(benchmark::State& state, const TBenchFile& f) {
  const std::vector<std::uint8_t>& src = f.Picture.Pixels;
  for (auto _ : state) {
    std::vector<std::uint8_t> out(src.size());
    std::memcpy(out.data(), src.data(), src.size());
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * src.size()));
}

template <typename TDecode>
void DecodeCase(benchmark::State& state, const TBenchFile& f, TDecode decode) {
  for (auto _ : state) {
    TDecodedImage out;
    const TDecodeResult r = decode(f.Bytes.data(), f.Bytes.size(), "bench", out);
    if (!r.Ok()) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(out.Pixels.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.Picture.Pixels.size()));
}

void BM_TGAPlainCopyBaseline(benchmark::State& state) { CopyBaseline(state, TGAPlain()); }
void BM_DecodeTGAPlain(benchmark::State& state) { DecodeCase(state, TGAPlain(), DecodeTGA); }
void BM_TGARLECopyBaseline(benchmark::State& state) { CopyBaseline(state, TGARLE()); }
void BM_DecodeTGARLE(benchmark::State& state) { DecodeCase(state, TGARLE(), DecodeTGA); }
void BM_BMPCopyBaseline(benchmark::State& state) { CopyBaseline(state, BMP()); }
void BM_DecodeBMP(benchmark::State& state) { DecodeCase(state, BMP(), DecodeBMP); }

BENCHMARK(BM_TGAPlainCopyBaseline);
BENCHMARK(BM_DecodeTGAPlain);
BENCHMARK(BM_TGARLECopyBaseline);
BENCHMARK(BM_DecodeTGARLE);
BENCHMARK(BM_BMPCopyBaseline);
BENCHMARK(BM_DecodeBMP);

// JPEG cases go here, each next to its baseline.

// JPEG: the same picture at quality 90 (4:2:0). The floor is libjpeg's own plain decode loop
// with the decoder's settings (floating-point IDCT, fancy upsampling, RGB out) into one reused
// row buffer: the cost of the decode itself, without our output buffer. Both count the
// picture's RGB bytes as processed.
const TBenchFile& JPG() {
  static const TBenchFile f = [] {
    TBenchFile b{BenchPicture(3), {}};
    b.Bytes = WriteJPG(b.Picture, 90);
    return b;
  }();
  return f;
}

void BM_JPGLibjpegBaseline(benchmark::State& state) {
  const TBenchFile& f = JPG();
  std::vector<std::uint8_t> row(std::size_t{kSide} * 3);
  for (auto _ : state) {
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, f.Bytes.data(), static_cast<unsigned long>(f.Bytes.size()));
    jpeg_read_header(&cinfo, TRUE);
    cinfo.dct_method = JDCT_FLOAT;
    cinfo.do_fancy_upsampling = TRUE;
    jpeg_start_decompress(&cinfo);
    JSAMPROW p = row.data();
    while (cinfo.output_scanline < cinfo.output_height) jpeg_read_scanlines(&cinfo, &p, 1);
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    benchmark::DoNotOptimize(row.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.Picture.Pixels.size()));
}
void BM_DecodeJPG(benchmark::State& state) { DecodeCase(state, JPG(), DecodeJPG); }

BENCHMARK(BM_JPGLibjpegBaseline);
BENCHMARK(BM_DecodeJPG);

}  // namespace

BENCHMARK_MAIN();
