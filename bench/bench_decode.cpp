// Picture decoding of 1024 x 1024 files, each case next to its physical floor in the same run
// (copying the same pixel bytes into a fresh buffer of Width x Height x Channels bytes) and next
// to a peer decoding the same bytes: stb_image for TGA (plain and run-length, 24 and 32 bits,
// both origins), BMP and JPEG, and libjpeg-turbo's own decode loop for JPEG. Bytes processed are
// the decoded pixel bytes, so the rates compare directly.
#include <benchmark/benchmark.h>

#include <cstdio>  // jpeglib.h uses FILE without declaring it
#include <cstring>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "BenchPeers.h"
#include "StbImage.h"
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
  TDecodedImage Picture;            // what the file decodes to
  std::vector<std::uint8_t> Bytes;  // the file
};

// The TGA files: plain or run-length, 24 or 32 bits, stored from either origin.
struct TTGACase {
  const char* Name;
  bool Rle;
  std::uint32_t Channels;
  TTGAOrigin Origin;
};
constexpr TTGACase kTGACases[] = {
    {"Plain24_LowerLeft", false, 3, TTGAOrigin::LowerLeft}, {"Plain24_UpperLeft", false, 3, TTGAOrigin::UpperLeft},
    {"Plain32_LowerLeft", false, 4, TTGAOrigin::LowerLeft}, {"Plain32_UpperLeft", false, 4, TTGAOrigin::UpperLeft},
    {"RLE24_LowerLeft", true, 3, TTGAOrigin::LowerLeft},    {"RLE24_UpperLeft", true, 3, TTGAOrigin::UpperLeft},
    {"RLE32_LowerLeft", true, 4, TTGAOrigin::LowerLeft},    {"RLE32_UpperLeft", true, 4, TTGAOrigin::UpperLeft},
};

TBenchFile TGAFile(const TTGACase& c) {
  TBenchFile b{BenchPicture(c.Channels), {}};
  b.Bytes = WriteTGA(b.Picture, c.Rle, "", c.Origin);
  return b;
}

// Each case's file, made once on first use.
const TBenchFile& TGACaseFile(std::size_t i) {
  static std::vector<TBenchFile> files(std::size(kTGACases));
  if (files[i].Bytes.empty()) files[i] = TGAFile(kTGACases[i]);
  return files[i];
}
const TBenchFile& TGAPlain() { return TGACaseFile(0); }  // 24 bits, lower left
const TBenchFile& TGARLE() { return TGACaseFile(6); }    // 32 bits, lower left

const TBenchFile& BMP() {
  static const TBenchFile f = [] {
    TBenchFile b{BenchPicture(3), {}};
    b.Bytes = WriteBMP(b.Picture);
    return b;
  }();
  return f;
}

// JPEG: the same picture at quality 90 (4:2:0).
const TBenchFile& JPG() {
  static const TBenchFile f = [] {
    TBenchFile b{BenchPicture(3), {}};
    b.Bytes = WriteJPG(b.Picture, 90);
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

// The peer: stb_image at its default settings (the file's own channels, rows top first) on the
// same bytes, its buffer freed each time as ours is.
void StbCase(benchmark::State& state, const TBenchFile& f) {
  for (auto _ : state) {
    if (!StbDecodeAndFree(f.Bytes.data(), f.Bytes.size())) state.SkipWithError("stb_image refused the file");
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.Picture.Pixels.size()));
}

void BM_TGAPlainCopyBaseline(benchmark::State& state) { CopyBaseline(state, TGAPlain()); }
void BM_TGARLECopyBaseline(benchmark::State& state) { CopyBaseline(state, TGARLE()); }
void BM_BMPCopyBaseline(benchmark::State& state) { CopyBaseline(state, BMP()); }
void BM_DecodeBMP(benchmark::State& state) { DecodeCase(state, BMP(), DecodeBMP); }
void BM_StbBMP(benchmark::State& state) { StbCase(state, BMP()); }

BENCHMARK(BM_TGAPlainCopyBaseline);
BENCHMARK(BM_TGARLECopyBaseline);
BENCHMARK(BM_BMPCopyBaseline);
BENCHMARK(BM_DecodeBMP);
BENCHMARK(BM_StbBMP);

// Every TGA case, ours (BM_DecodeTGA_NAME) and the peer's (BM_StbTGA_NAME).
const bool kTGARegistered = [] {
  for (std::size_t i = 0; i < std::size(kTGACases); ++i) {
    const std::string name = kTGACases[i].Name;
    benchmark::RegisterBenchmark(("BM_DecodeTGA_" + name).c_str(),
                                 [i](benchmark::State& state) { DecodeCase(state, TGACaseFile(i), DecodeTGA); });
    benchmark::RegisterBenchmark(("BM_StbTGA_" + name).c_str(),
                                 [i](benchmark::State& state) { StbCase(state, TGACaseFile(i)); });
  }
  return true;
}();

// The JPEG floor is libjpeg's own plain decode loop with the decoder's settings (floating-point
// IDCT, fancy upsampling, RGB out) into one reused row buffer: the cost of the decode itself,
// without our output buffer. Both count the picture's RGB bytes as processed.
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
void BM_StbJPG(benchmark::State& state) { StbCase(state, JPG()); }

BENCHMARK(BM_JPGLibjpegBaseline);
BENCHMARK(BM_DecodeJPG);
BENCHMARK(BM_StbJPG);

}  // namespace

int main(int argc, char** argv) {
  return RunBenchmarksWithPeers(argc, argv, {{"stb_image", StbImageVersionNumber()},
                                             {"libjpeg-turbo", VELKOR_BENCH_TEXT(LIBJPEG_TURBO_VERSION)}});
}
