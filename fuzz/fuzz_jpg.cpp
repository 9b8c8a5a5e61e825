// Fuzz target of the JPEG decoder: any bytes decode or fail cleanly, and a decoded picture
// holds exactly the pixels its sides say.
// libjpeg is the system's library and carries no coverage instrumentation, so libFuzzer alone
// would see almost nothing of what an input does. The target gives it extra coverage counters
// from the input's structure instead (the marker sequence, the frame header's fields, the
// number of scans) and from the outcome, so inputs that reach new kinds of file are kept.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "textures/JPGDecode.h"

namespace {

constexpr std::size_t kCounters = 1 << 14;
// libFuzzer treats this section as coverage counters of its own.
__attribute__((section("__libfuzzer_extra_counters"))) std::uint8_t gCounters[kCounters];

void Feature(std::uint32_t a, std::uint32_t b = 0, std::uint32_t c = 0) {
  std::uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u ^ (c + 0x165667B1u) * 0xC2B2AE3Du;
  h ^= h >> 15;
  gCounters[h % kCounters] = 1;  // presence only: counts would make every repetition new
}

std::uint32_t Log2Bucket(std::uint64_t v) {
  std::uint32_t b = 0;
  while (v > 0) {
    v >>= 1;
    ++b;
  }
  return b;
}

// Walks the marker segments: each marker after the one before it, the frame header's
// precision, component count and sampling, each scan's component count and spectral range,
// and how many scans the file has.
void StructureFeatures(const std::uint8_t* data, std::size_t size) {
  std::size_t i = 2;
  std::uint32_t prev = 0, scans = 0;
  while (i + 4 <= size) {
    if (data[i] != 0xFF) {
      ++i;  // entropy-coded data, or junk between segments
      continue;
    }
    const std::uint32_t marker = data[i + 1];
    if (marker == 0xFF || marker == 0x00 || (marker >= 0xD0 && marker <= 0xD7)) {
      i += marker == 0xFF ? 1 : 2;
      continue;
    }
    Feature(1, marker, prev);
    prev = marker;
    const std::size_t len = static_cast<std::size_t>(data[i + 2] << 8 | data[i + 3]);
    const std::uint8_t* body = data + i + 4;
    const std::size_t have = size - (i + 4);
    if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC && have >= 6) {
      Feature(2, marker, body[0]);
      Feature(3, body[5], Log2Bucket(static_cast<std::uint64_t>(body[1] << 8 | body[2]) *
                                     static_cast<std::uint64_t>(body[3] << 8 | body[4])));
      for (std::size_t c = 0; c < body[5] && 6 + 3 * c + 2 < have; ++c) Feature(4, c, body[6 + 3 * c + 1]);
    } else if (marker == 0xDA && have >= 1) {
      ++scans;
      const std::size_t n = body[0];
      if (have >= 1 + 2 * n + 3) Feature(5, n, body[1 + 2 * n] << 8 | body[2 + 2 * n]);
    }
    if (marker == 0xD9) break;
    i += 2 + (len < 2 ? 2 : len);
  }
  Feature(6, Log2Bucket(scans));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  StructureFeatures(data, size);
  TDecodedImage img;
  const TDecodeResult r = DecodeJPG(data, size, "fuzz.jpg", img);
  Feature(7, static_cast<std::uint32_t>(r.Status), Log2Bucket(std::uint64_t{img.Width} * img.Height));
  if (!r.Ok()) {
    FuzzCheck(img.Pixels.empty() && img.Width == 0, "a failed decode changed the output");
    return 0;
  }
  FuzzCheck(img.Channels == 4, "channels other than 4");
  FuzzCheck(img.Pixels.size() == std::uint64_t{img.Width} * img.Height * img.Channels, "pixel buffer size");
  FuzzCheck(std::uint64_t{img.Width} * img.Height <= kMaxDecodedPixels, "picture above the pixel limit");
  FuzzCheck(std::uint64_t{img.Width} * img.Height <= kMaxJPGPixelsPerByte * size, "picture too large for its file");
  for (std::size_t a = 3; a < img.Pixels.size(); a += 4) FuzzCheck(img.Pixels[a] == 255, "alpha not opaque");
  return 0;
}
