/*
 * Each public copy lets a shuffle loop take as many whole steps as it can, then hands the pixels
 * left over to a plain byte loop. The shuffle loops return how many pixels they finished, and that
 * count sets where the byte loop starts.
 */
#include "textures/PixelSwap.h"

#include "engine/VectorLevel.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define VELKOR_HAVE_X86 1
#endif

namespace {

void Swap3Bytes(const std::uint8_t* src, std::uint8_t* dst, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i, src += 3, dst += 3) {
    // No temporary is kept: with src equal to dst, this store would destroy the byte that dst[2]
    // still needs.
    dst[0] = src[2];
    dst[1] = src[1];
    dst[2] = src[0];
  }
}

void Swap4Bytes(const std::uint8_t* src, std::uint8_t* dst, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i, src += 4, dst += 4) {
    dst[0] = src[2];
    dst[1] = src[1];
    dst[2] = src[0];
    dst[3] = src[3];
  }
}

#ifdef VELKOR_HAVE_X86
// Five pixels (15 bytes) a step; the 16-byte load and store stay inside the buffers because
// at least one more pixel follows each step.
__attribute__((target("ssse3"))) std::size_t Swap3SSSE3(const std::uint8_t* src, std::uint8_t* dst, std::size_t n) {
  // Index 15 copies the next pixel's first byte unswapped; the following step or the byte loop
  // overwrites it.
  const __m128i order = _mm_setr_epi8(2, 1, 0, 5, 4, 3, 8, 7, 6, 11, 10, 9, 14, 13, 12, 15);
  std::size_t i = 0;
  // With n = 11, steps run at i = 0 and 5, leaving one pixel.
  for (; i + 6 <= n; i += 5, src += 15, dst += 15) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_shuffle_epi8(v, order));
  }
  return i;
}

__attribute__((target("ssse3"))) std::size_t Swap4SSSE3(const std::uint8_t* src, std::uint8_t* dst, std::size_t n) {
  const __m128i order = _mm_setr_epi8(2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15);
  std::size_t i = 0;
  // Four pixels fill the 16 bytes exactly, so the last step may end at the buffer's end.
  for (; i + 4 <= n; i += 4, src += 16, dst += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_shuffle_epi8(v, order));
  }
  return i;
}
#endif

}  // namespace

void CopySwapRB3(const std::uint8_t* src, std::uint8_t* dst, std::size_t n) {
  std::size_t done = 0;
#ifdef VELKOR_HAVE_X86
  // Checked at run time, since SSSE3 instructions fault on processors lacking them.
  if (ProcessorVectorLevel() >= TVectorLevel::SSSE3) done = Swap3SSSE3(src, dst, n);
#endif
  Swap3Bytes(src + 3 * done, dst + 3 * done, n - done);
}

void CopySwapRB4(const std::uint8_t* src, std::uint8_t* dst, std::size_t n) {
  std::size_t done = 0;
#ifdef VELKOR_HAVE_X86
  if (ProcessorVectorLevel() >= TVectorLevel::SSSE3) done = Swap4SSSE3(src, dst, n);
#endif
  // When no shuffle ran, done is 0 and this copies everything.
  Swap4Bytes(src + 4 * done, dst + 4 * done, n - done);
}
