// Run-length packets in two forms with the same results. The careful form checks every packet
// against the bytes left. The fast form (SSSE3, while at least one longest packet plus a 16-byte
// load is left) treats both kinds of packet alike, so the kind costs no branch: each step loads
// 16 bytes and shuffles them into place, from the next raw pixels or, for a run, from its one
// pixel repeated; the first eight steps are taken whatever the packet's length, so the common
// short packets end without a mispredicted loop exit. What a step writes past its packet is
// overwritten by the next packet, or lands in the caller's slack. Four-byte pixels take 32-byte
// steps where the processor has AVX2. Nothing but the count byte stands between one packet's
// start and the next one's, so the loop runs at the pace of that short chain.
#include "textures/TGARunLength.h"

#include "textures/PixelSwap.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define VELKOR_HAVE_X86 1
#endif

namespace {

// Writes the (already swapped) pixel n times.
void Fill(const std::uint8_t* pixel, std::uint8_t* dst, std::size_t n, std::size_t bpp) {
  if (bpp == 4) {
    std::uint32_t v;
    std::memcpy(&v, pixel, 4);
    for (std::size_t i = 0; i < n; ++i, dst += 4) std::memcpy(dst, &v, 4);
  } else {
    for (std::size_t i = 0; i < n; ++i, dst += 3) {
      dst[0] = pixel[0];
      dst[1] = pixel[1];
      dst[2] = pixel[2];
    }
  }
}

// The careful form: every packet checked against the bytes left, nothing written past the
// packet. Advances in, dst and missing as it goes.
bool ExpandCareful(const std::uint8_t*& in, const std::uint8_t* end, std::uint8_t*& dst, std::size_t& missing,
                   std::size_t bpp) {
  while (missing > 0) {
    if (in == end) return false;
    const std::uint8_t c = *in++;
    const std::size_t n = std::min<std::size_t>((c & 0x7Fu) + 1u, missing);
    const std::size_t left = static_cast<std::size_t>(end - in);
    if (c < 128) {
      if (left / bpp < n) return false;
      CopySwapRB(in, dst, n, bpp);
      in += n * bpp;
    } else {
      if (left < bpp) return false;
      std::uint8_t pixel[4];
      CopySwapRB(in, pixel, 1, bpp);
      Fill(pixel, dst, n, bpp);
      in += bpp;
    }
    dst += n * bpp;
    missing -= n;
  }
  return true;
}

#ifdef VELKOR_HAVE_X86
constexpr std::size_t kFixedSteps = 8;
// Every step stores 16 bytes, so the eight fixed steps of a one-pixel packet at the last pixel
// reach at most this far past the picture.
static_assert(kTGARunLengthSlack >= kFixedSteps * 16, "slack must cover the fixed steps");

// One step: 16 bytes from s shuffled by order into d.
__attribute__((target("ssse3"))) inline void ShuffleStep(const std::uint8_t* s, std::uint8_t* d, __m128i order) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(d),
                   _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s)), order));
}

// One packet kind or the other through the same steps: Px pixels of Bpp bytes a step, the
// source advancing Px * Bpp bytes a step for a raw packet and not at all for a run.
template <std::size_t Bpp, std::size_t Px>
__attribute__((target("ssse3"))) void ExpandFast(const std::uint8_t*& in, const std::uint8_t* end,
                                                  std::uint8_t*& dst, std::size_t& missing,
                                                  const __m128i rawOrder, const __m128i runOrder) {
  constexpr std::size_t kStep = Px * Bpp;
  // The longest raw packet's steps read at most 128 * Bpp + 16 bytes after its count byte.
  constexpr std::size_t kNeeded = 1 + 128 * Bpp + 16;
  // The kind picks the shuffle from this pair and masks the stride, by arithmetic rather than a
  // branch: the compiler otherwise splits the loop in two at the kind, and packets of mixed kinds
  // then mispredict that branch about every other packet.
  const __m128i orders[2] = {rawOrder, runOrder};
  std::uint8_t* out = dst;
  const std::uint8_t* p = in;
  std::size_t left = missing;
  while (left > 0 && static_cast<std::size_t>(end - p) >= kNeeded) {
    const std::size_t c = *p++;
    const std::size_t n = std::min<std::size_t>((c & 0x7Fu) + 1u, left);
    const std::size_t run = c >> 7;       // 1 for a run packet, 0 for a raw one
    const std::size_t rawMask = run - 1;  // all ones for a raw packet
    // The pixels the packet reads: worked out from the count byte alone, not from n (cut at the
    // picture's end), so that the next packet's start waits for as few operations as possible.
    const std::size_t read = c < 128 ? c + 1 : 1;
    const std::size_t stride = kStep & rawMask;
    const __m128i order = _mm_loadu_si128(&orders[run]);
    const std::uint8_t* s = p;
    std::uint8_t* d = out;
    for (std::size_t i = 0; i < kFixedSteps; ++i, s += stride, d += kStep) ShuffleStep(s, d, order);
    for (std::size_t done = kFixedSteps * Px; done < n; done += Px, s += stride, d += kStep) ShuffleStep(s, d, order);
    p += read * Bpp;
    out += n * Bpp;
    left -= n;
  }
  in = p;
  dst = out;
  missing = left;
}

// Four-byte pixels with AVX2: eight pixels a step, so half the steps. Both kinds load 32 bytes;
// a lane permutation keeps them (raw) or repeats the first pixel (run), and one in-lane shuffle
// exchanges the bytes. Four fixed steps cover 32 pixels, as the eight of the SSSE3 form do.
constexpr std::size_t kWideFixedSteps = 4;
static_assert(kTGARunLengthSlack >= kWideFixedSteps * 32, "slack must cover the wide fixed steps");

// One wide step: 32 bytes from s, their lanes picked by lane and their bytes exchanged, into d.
__attribute__((target("avx2"))) inline void WideStep(const std::uint8_t* s, std::uint8_t* d, __m256i lane, __m256i swap) {
  const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), _mm256_shuffle_epi8(_mm256_permutevar8x32_epi32(v, lane), swap));
}

__attribute__((target("avx2"))) void ExpandFast4Wide(const std::uint8_t*& in, const std::uint8_t* end,
                                                    std::uint8_t*& dst, std::size_t& missing) {
  constexpr std::size_t kStep = 32;
  // The longest raw packet's steps read at most 128 * 4 bytes after its count byte, and a run's
  // 32; as the SSSE3 form, stop where a longest packet could reach past the end.
  constexpr std::size_t kNeeded = 1 + 128 * 4 + 16;
  const __m256i lanes[2] = {_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), _mm256_setzero_si256()};
  const __m256i swap = _mm256_setr_epi8(2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15,
                                        2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15);
  std::uint8_t* out = dst;
  const std::uint8_t* p = in;
  std::size_t left = missing;
  while (left > 0 && static_cast<std::size_t>(end - p) >= kNeeded) {
    const std::size_t c = *p++;
    const std::size_t n = std::min<std::size_t>((c & 0x7Fu) + 1u, left);
    const std::size_t run = c >> 7;
    const std::size_t rawMask = run - 1;
    const std::size_t read = c < 128 ? c + 1 : 1;
    const std::size_t stride = kStep & rawMask;
    const __m256i lane = _mm256_loadu_si256(&lanes[run]);
    const std::uint8_t* s = p;
    std::uint8_t* d = out;
    for (std::size_t i = 0; i < kWideFixedSteps; ++i, s += stride, d += kStep) WideStep(s, d, lane, swap);
    for (std::size_t done = kWideFixedSteps * 8; done < n; done += 8, s += stride, d += kStep) WideStep(s, d, lane, swap);
    p += read * 4;
    out += n * 4;
    left -= n;
  }
  in = p;
  dst = out;
  missing = left;
}

#endif

}  // namespace

bool ExpandTGARunLength(const std::uint8_t* in, const std::uint8_t* end, std::uint8_t* dst, std::size_t count,
                        std::size_t bpp, TVectorLevel most) {
  std::size_t missing = count;
#ifdef VELKOR_HAVE_X86
  const TVectorLevel level = std::min(most, ProcessorVectorLevel());
  if (bpp == 4 && level >= TVectorLevel::AVX2) {
    ExpandFast4Wide(in, end, dst, missing);
  } else if (level >= TVectorLevel::SSSE3) {
    if (bpp == 4) {
      ExpandFast<4, 4>(in, end, dst, missing, _mm_setr_epi8(2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15),
                       _mm_setr_epi8(2, 1, 0, 3, 2, 1, 0, 3, 2, 1, 0, 3, 2, 1, 0, 3));
    } else {
      // Five pixels (15 bytes) a step; the sixteenth byte is overwritten by the next step.
      ExpandFast<3, 5>(in, end, dst, missing, _mm_setr_epi8(2, 1, 0, 5, 4, 3, 8, 7, 6, 11, 10, 9, 14, 13, 12, 15),
                       _mm_setr_epi8(2, 1, 0, 2, 1, 0, 2, 1, 0, 2, 1, 0, 2, 1, 0, 2));
    }
  }
#endif
  return ExpandCareful(in, end, dst, missing, bpp);
}
