// Decoding one frame of a surface into its vertex array.
// Position: (origin + base) + offset, per component and in that order. A frame without
// compressed data adds +0 offsets, and an MD3 model adds a +0 origin, which keeps the results
// bit for bit (a -0 component becomes +0 the same way).
// Normal: the base normal B from the vertex's longitude and latitude bytes. With compressed
// data it is the sum S = B + N(c) scaled to unit length, S * (1 / sqrt((Sx Sx + Sy Sy) + Sz Sz)),
// or B itself where that length is below 0.001 (the two normals point opposite ways).
// On x86 the components of a vector are worked out in one SSE operation each, and the lengths
// of four vertices together: the packed operations (square root and division included) round
// exactly as the scalar ones, so the results are the same bits either way. The base normals
// come from a table of all 65536 byte pairs built from LatLngNormal. Where the processor has
// AVX2, two vertices share each eight-float vector, which halves the instructions per vertex;
// the operations and their order are the same, and so are the bits.
#include "model/UnitMDC.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <memory>
#include <utility>

#include "formats/UnitMDC_Normals.h"
#include "model/SkeletalFrames.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#include <immintrin.h>
#define VELKOR_HAVE_SSE2 1
#endif

namespace {

// Sums shorter than this keep the base normal: they have no direction worth the name.
constexpr float kMinNormalSum = 0.001f;

#ifdef VELKOR_HAVE_SSE2
static_assert(sizeof(TMDCVertex) == 24 && offsetof(TMDCVertex, Normal) == 12, "vertex layout");

// Vertices are read straight from the file's bytes: a base vertex is 8 bytes (x, y, z as
// little-endian i16, then the longitude and latitude bytes), a compressed one 4 (three offset
// codes, then the normal index). Loads are unaligned.
constexpr std::size_t kB = kStoredBaseVertexSize;
constexpr std::size_t kC = kStoredCompVertexSize;

// The compressed normals as four-float rows (the fourth lane zero).
struct TCompNormalRows {
  alignas(16) float Rows[256][4];
};

const TCompNormalRows& CompNormalRows() {
  static const TCompNormalRows table = [] {
    TCompNormalRows t{};
    const auto& normals = MDCViewNormals();
    for (std::size_t i = 0; i < 256; ++i) {
      t.Rows[i][0] = normals[i].x;
      t.Rows[i][1] = normals[i].y;
      t.Rows[i][2] = normals[i].z;
    }
    return t;
  }();
  return table;
}

// The two halves of one vertex, worked out in four-float vectors whose fourth lanes are unused.
struct TVertexVectors {
  __m128 Position;
  __m128 Normal;
};

// Every base normal as a four-float row (the fourth lane zero), indexed by the two normal bytes
// read as one little-endian 16-bit number: longitude + 256 * latitude. Each row is the product
// LatLngNormal forms, so the bits are the same; one look-up per vertex instead of two and a
// multiplication.
struct TBaseNormalRows {
  alignas(16) float Rows[65536][4];
};

const TBaseNormalRows& BaseNormalRows() {
  static const std::unique_ptr<const TBaseNormalRows> table = [] {
    auto t = std::make_unique<TBaseNormalRows>();
    for (std::uint32_t lat = 0; lat < 256; ++lat)
      for (std::uint32_t lng = 0; lng < 256; ++lng) {
        const TVec3 n = LatLngNormal(static_cast<std::uint8_t>(lng), static_cast<std::uint8_t>(lat));
        float* row = t->Rows[lng + 256 * lat];
        row[0] = n.x;
        row[1] = n.y;
        row[2] = n.z;
        row[3] = 0.0f;
      }
    return std::unique_ptr<const TBaseNormalRows>(std::move(t));
  }();
  return *table;
}

// What stays the same over the vertices of one surface frame.
struct TDecodeConstants {
  const TBaseNormalRows& BaseRows = BaseNormalRows();
  const TCompNormalRows& Comp = CompNormalRows();
  __m128 Origin;
  const __m128 Xyz = _mm_castsi128_ps(_mm_setr_epi32(-1, -1, -1, 0));
  const __m128 Zero = _mm_setzero_ps();
  const __m128 One = _mm_set1_ps(1.0f);
  const __m128 MinSum = _mm_set1_ps(kMinNormalSum);
  const __m128 Scale = _mm_set1_ps(3.1f / 64.0f);
  const __m128 Sixtyfourth = _mm_set1_ps(1.0f / 64.0f);
  const __m128i Bias = _mm_set1_epi32(127);
  const __m128i ZeroInt = _mm_setzero_si128();
};

// The stored position: the three i16 values sign-extended and converted (dividing by 64 is
// exact, so multiplying by 1 / 64 gives the same bits), the fourth lane (the normal's bytes)
// cleared, plus the origin.
inline __m128 BasePosition(const TDecodeConstants& k, const std::uint8_t* b) {
  const __m128i raw = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(b));
  const __m128 stored = _mm_mul_ps(_mm_cvtepi32_ps(_mm_srai_epi32(_mm_unpacklo_epi16(raw, raw), 16)), k.Sixtyfourth);
  return _mm_add_ps(k.Origin, _mm_and_ps(stored, k.Xyz));
}

inline __m128 BaseNormal(const TDecodeConstants& k, const std::uint8_t* b) {
  return _mm_load_ps(k.BaseRows.Rows[b[6] | (b[7] << 8)]);
}

// The offset (code - 127) / 64 * 3.1 is worked out in the vector: the division by 64 is exact,
// so multiplying by 3.1 / 64 (itself exact) rounds once to the same value.
inline __m128 PositionWithCodes(const TDecodeConstants& k, const std::uint8_t* b, __m128i codes) {
  const __m128 offset = _mm_mul_ps(_mm_cvtepi32_ps(_mm_sub_epi32(codes, k.Bias)), k.Scale);
  return _mm_add_ps(BasePosition(k, b), offset);
}

inline __m128 OffsetPosition(const TDecodeConstants& k, const std::uint8_t* b, const std::uint8_t* c) {
  std::int32_t word;
  std::memcpy(&word, c, 4);  // offset codes in bytes 0..2, normal index in byte 3
  return PositionWithCodes(k, b, _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(word), k.ZeroInt), k.ZeroInt));
}

// The positions of four vertices, their compressed vertices read in one 16-byte load.
inline void FourOffsetPositions(const TDecodeConstants& k, const std::uint8_t* b, const std::uint8_t* c, __m128* out) {
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c));
  const __m128i low = _mm_unpacklo_epi8(bytes, k.ZeroInt), high = _mm_unpackhi_epi8(bytes, k.ZeroInt);
  out[0] = PositionWithCodes(k, b, _mm_unpacklo_epi16(low, k.ZeroInt));
  out[1] = PositionWithCodes(k, b + kB, _mm_unpackhi_epi16(low, k.ZeroInt));
  out[2] = PositionWithCodes(k, b + 2 * kB, _mm_unpacklo_epi16(high, k.ZeroInt));
  out[3] = PositionWithCodes(k, b + 3 * kB, _mm_unpackhi_epi16(high, k.ZeroInt));
}

inline __m128 NormalSum(const TDecodeConstants& k, __m128 base, const std::uint8_t* c) {
  return _mm_add_ps(base, _mm_load_ps(k.Comp.Rows[c[3]]));
}

inline TVertexVectors WithoutOffsets(const TDecodeConstants& k, const std::uint8_t* b) {
  return {_mm_add_ps(BasePosition(k, b), k.Zero), BaseNormal(k, b)};
}

// Stores a vertex as two 16-byte writes, the second of which runs 4 bytes into the next vertex
// and is rewritten when that vertex is stored.
inline void StoreVertex(float* o, const TVertexVectors& v) {
  _mm_storeu_ps(o, v.Position);
  _mm_storeu_ps(o + 3, v.Normal);
}

// The last vertex of a surface: its normal as 8 + 4 bytes, nothing written past it.
inline void StoreLastVertex(float* o, const TVertexVectors& v) {
  _mm_storeu_ps(o, v.Position);
  _mm_storel_pi(reinterpret_cast<__m64*>(o + 3), v.Normal);
  _mm_store_ss(o + 5, _mm_movehl_ps(v.Normal, v.Normal));
}

// Vertices with compressed data are worked in chunks. First the normal sums of a chunk and,
// four at a time, the reciprocals of their lengths: one square root and one division per four
// vertices, none of them waiting for another, so the divider runs at its full rate. Then the
// positions and the scaled normals.
constexpr std::uint32_t kChunk = 64;

struct TChunkNormals {
  __m128 Sum[kChunk];
  alignas(16) float Length2[kChunk];  // squared lengths of the sums
  alignas(16) float Inv[kChunk];      // 1 / their lengths
  int Short[kChunk / 4];  // per four vertices: the lanes whose sum is shorter than kMinNormalSum
};

// The sums and their squared lengths of the four vertices at b and c, into entries first to
// first + 3 of t. Transposed, the squares add up per vertex as (x x + y y) + z z.
inline void FourSums(const TDecodeConstants& k, const std::uint8_t* b, const std::uint8_t* c, TChunkNormals& t,
                     std::uint32_t first) {
  __m128 sq[4];
  for (std::uint32_t i = 0; i < 4; ++i) {
    t.Sum[first + i] = NormalSum(k, BaseNormal(k, b + kB * i), c + kC * i);
    sq[i] = _mm_mul_ps(t.Sum[first + i], t.Sum[first + i]);
  }
  _MM_TRANSPOSE4_PS(sq[0], sq[1], sq[2], sq[3]);
  _mm_store_ps(t.Length2 + first, _mm_add_ps(_mm_add_ps(sq[0], sq[1]), sq[2]));
}

// The reciprocal lengths of count (a multiple of 4) sums, in a loop of their own: little else
// waits beside the square roots and divisions, so they follow one another at the divider's
// full rate.
inline void ChunkLengths(const TDecodeConstants& k, TChunkNormals& t, std::uint32_t count) {
  for (std::uint32_t g = 0; g < count; g += 4) {
    const __m128 len = _mm_sqrt_ps(_mm_load_ps(t.Length2 + g));
    _mm_store_ps(t.Inv + g, _mm_div_ps(k.One, len));
    t.Short[g / 4] = _mm_movemask_ps(_mm_cmplt_ps(len, k.MinSum));
  }
}

// The normals of entries first to first + 3 of t, of the vertices at b + first; where a sum is
// too short the base normal is looked up again (rare, so not kept), for entries below count.
inline void ChunkNormals(const TDecodeConstants& k, const TChunkNormals& t, const std::uint8_t* b,
                         std::uint32_t first, std::uint32_t count, __m128* normal) {
  const __m128 inv = _mm_load_ps(t.Inv + first);
  normal[0] = _mm_mul_ps(t.Sum[first], _mm_shuffle_ps(inv, inv, 0x00));
  normal[1] = _mm_mul_ps(t.Sum[first + 1], _mm_shuffle_ps(inv, inv, 0x55));
  normal[2] = _mm_mul_ps(t.Sum[first + 2], _mm_shuffle_ps(inv, inv, 0xAA));
  normal[3] = _mm_mul_ps(t.Sum[first + 3], _mm_shuffle_ps(inv, inv, 0xFF));
  if (const int shortSums = t.Short[first / 4]) {
    for (std::uint32_t i = 0; i < 4 && first + i < count; ++i)
      if ((shortSums >> i) & 1) normal[i] = BaseNormal(k, b + kB * (first + i));
  }
}

// ---- Two vertices a vector (AVX2) ----
// A vector holds vertex 2i in its low half and 2i + 1 in its high half, each half laid out as
// the SSE2 vectors above; every operation is the same lane by lane.

#define VELKOR_AVX2 __attribute__((target("avx2")))

struct TPairConstants {
  VELKOR_AVX2 explicit TPairConstants(const TVec3& o)
      : Origin(_mm256_setr_ps(o.x, o.y, o.z, 0.0f, o.x, o.y, o.z, 0.0f)),
        Xyz(_mm256_castsi256_ps(_mm256_setr_epi32(-1, -1, -1, 0, -1, -1, -1, 0))),
        One(_mm256_set1_ps(1.0f)),
        MinSum(_mm256_set1_ps(kMinNormalSum)),
        Scale(_mm256_set1_ps(3.1f / 64.0f)),
        Sixtyfourth(_mm256_set1_ps(1.0f / 64.0f)),
        Bias(_mm256_set1_epi32(127)) {}
  const TBaseNormalRows& BaseRows = BaseNormalRows();
  const TCompNormalRows& Comp = CompNormalRows();
  const __m256 Origin, Xyz, One, MinSum, Scale, Sixtyfourth;
  const __m256i Bias;
};

// Two rows of four floats, one per half.
VELKOR_AVX2 inline __m256 TwoRows(const float* low, const float* high) {
  return _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_load_ps(low)), _mm_load_ps(high), 1);
}

VELKOR_AVX2 inline __m256 TwoBaseNormals(const TPairConstants& k, const std::uint8_t* b) {
  return TwoRows(k.BaseRows.Rows[b[6] | (b[7] << 8)], k.BaseRows.Rows[b[kB + 6] | (b[kB + 7] << 8)]);
}

// The stored positions of the two base vertices at b (16 bytes) plus the origin. The SSE2 path's
// +0 for a frame without offsets is left out: a stored component is never -0, so neither is the
// sum, and adding +0 changes no bit.
VELKOR_AVX2 inline __m256 TwoBasePositions(const TPairConstants& p, const std::uint8_t* b) {
  const __m256i raw = _mm256_cvtepi16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(b)));
  return _mm256_add_ps(p.Origin, _mm256_and_ps(_mm256_mul_ps(_mm256_cvtepi32_ps(raw), p.Sixtyfourth), p.Xyz));
}

// The same with the offsets of the two compressed vertices at c (8 bytes).
VELKOR_AVX2 inline __m256 TwoOffsetPositions(const TPairConstants& p, const std::uint8_t* b, const std::uint8_t* c) {
  const __m256i codes = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(c)));
  const __m256 offset = _mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_sub_epi32(codes, p.Bias)), p.Scale);
  return _mm256_add_ps(TwoBasePositions(p, b), offset);
}

// Stores two vertices as the SSE2 StoreVertex does, one after the other.
VELKOR_AVX2 inline void StoreTwo(float* o, __m256 position, __m256 normal) {
  _mm_storeu_ps(o, _mm256_castps256_ps128(position));
  _mm_storeu_ps(o + 3, _mm256_castps256_ps128(normal));
  _mm_storeu_ps(o + 6, _mm256_extractf128_ps(position, 1));
  _mm_storeu_ps(o + 9, _mm256_extractf128_ps(normal, 1));
}

// Four vertices with compressed data (two pairs). The squared lengths are gathered so that each
// half holds those of its own vertices, (L0, L0, L2, L2 | L1, L1, L3, L3): one square root and one
// division serve the four, as in the SSE2 path.
VELKOR_AVX2 inline void FourCompressedPairs(const TPairConstants& p, const std::uint8_t* b, const std::uint8_t* c,
                                            __m256* position, __m256* normal) {
  const TPairConstants& k = p;
  const __m256 base01 = TwoBaseNormals(k, b), base23 = TwoBaseNormals(k, b + 2 * kB);
  const __m256 sum01 = _mm256_add_ps(base01, TwoRows(k.Comp.Rows[c[3]], k.Comp.Rows[c[kC + 3]]));
  const __m256 sum23 = _mm256_add_ps(base23, TwoRows(k.Comp.Rows[c[2 * kC + 3]], k.Comp.Rows[c[3 * kC + 3]]));
  const __m256 q01 = _mm256_mul_ps(sum01, sum01), q23 = _mm256_mul_ps(sum23, sum23);
  const __m256 xx = _mm256_shuffle_ps(q01, q23, 0x00), yy = _mm256_shuffle_ps(q01, q23, 0x55);
  const __m256 zz = _mm256_shuffle_ps(q01, q23, 0xAA);
  const __m256 len = _mm256_sqrt_ps(_mm256_add_ps(_mm256_add_ps(xx, yy), zz));
  const __m256 inv = _mm256_div_ps(p.One, len);
  const __m256 isShort = _mm256_cmp_ps(len, p.MinSum, _CMP_LT_OQ);
  normal[0] = _mm256_blendv_ps(_mm256_mul_ps(sum01, _mm256_shuffle_ps(inv, inv, 0x00)), base01,
                               _mm256_shuffle_ps(isShort, isShort, 0x00));
  normal[1] = _mm256_blendv_ps(_mm256_mul_ps(sum23, _mm256_shuffle_ps(inv, inv, 0xAA)), base23,
                               _mm256_shuffle_ps(isShort, isShort, 0xAA));
  position[0] = TwoOffsetPositions(p, b, c);
  position[1] = TwoOffsetPositions(p, b + 2 * kB, c + 2 * kC);
}

// All n (at least 1) vertices of a surface, whole groups before the last vertex, then the one to
// four vertices left worked out on copies padded with the last one; the last vertex is stored as
// StoreLastVertex does, nothing written past it.
VELKOR_AVX2 void DecodeVectorsAVX2(const TVec3& origin, const std::uint8_t* base, const std::uint8_t* comp,
                                   std::uint32_t n, TMDCVertex* out) {
  const TPairConstants p(origin);
  const TPairConstants& k = p;
  float* o = &out[0].Position.x;
  const std::uint32_t last = n - 1;
  const std::uint32_t group = comp ? 4 : 2;
  std::uint32_t v = 0;
  __m256 position[2], normal[2];
  if (comp) {
    for (; v + 4 <= last; v += 4) {
      FourCompressedPairs(p, base + kB * v, comp + kC * v, position, normal);
      StoreTwo(o + 6 * v, position[0], normal[0]);
      StoreTwo(o + 6 * (v + 2), position[1], normal[1]);
    }
  } else {
    for (; v + 2 <= last; v += 2) StoreTwo(o + 6 * v, TwoBasePositions(p, base + kB * v), TwoBaseNormals(k, base + kB * v));
  }
  alignas(16) std::uint8_t pb[4 * kB];
  alignas(16) std::uint8_t pc[4 * kC];
  for (std::uint32_t j = 0; j < group; ++j) {
    const std::uint32_t from = v + j < last ? v + j : last;
    std::memcpy(pb + kB * j, base + kB * from, kB);
    if (comp) std::memcpy(pc + kC * j, comp + kC * from, kC);
  }
  if (comp) {
    FourCompressedPairs(p, pb, pc, position, normal);
  } else {
    position[0] = TwoBasePositions(p, pb);
    normal[0] = TwoBaseNormals(k, pb);
  }
  // The vertices left, each taken out of its half.
  for (std::uint32_t j = 0; v + j <= last; ++j) {
    const __m256 pos = position[j / 2], nrm = normal[j / 2];
    const TVertexVectors vertex = j % 2 ? TVertexVectors{_mm256_extractf128_ps(pos, 1), _mm256_extractf128_ps(nrm, 1)}
                                        : TVertexVectors{_mm256_castps256_ps128(pos), _mm256_castps256_ps128(nrm)};
    if (v + j < last) {
      StoreVertex(o + 6 * (v + j), vertex);
    } else {
      StoreLastVertex(o + 6 * last, vertex);
    }
  }
}

// All n (at least 1) vertices of a surface. A chunk's last, shorter group of four is worked out
// on copies padded with its last vertex.
void DecodeVectors(const TVec3& origin, const std::uint8_t* base, const std::uint8_t* comp, std::uint32_t n,
                   TMDCVertex* out) {
  TDecodeConstants k;
  k.Origin = _mm_setr_ps(origin.x, origin.y, origin.z, 0.0f);
  float* o = &out[0].Position.x;
  const std::uint32_t last = n - 1;
  if (comp) {
    TChunkNormals t;
    for (std::uint32_t start = 0; start < n; start += kChunk) {
      const std::uint32_t count = n - start < kChunk ? n - start : kChunk;
      const std::uint8_t* b = base + kB * start;
      const std::uint8_t* c = comp + kC * start;
      std::uint32_t i = 0;
      for (; i + 4 <= count; i += 4) FourSums(k, b + kB * i, c + kC * i, t, i);
      if (i < count) {
        std::uint8_t pb[4 * kB];
        std::uint8_t pc[4 * kC];
        for (std::uint32_t j = 0; j < 4; ++j) {
          const std::uint32_t from = i + j < count ? i + j : count - 1;
          std::memcpy(pb + kB * j, b + kB * from, kB);
          std::memcpy(pc + kC * j, c + kC * from, kC);
        }
        FourSums(k, pb, pc, t, i);
        i += 4;
      }
      ChunkLengths(k, t, i);
      float* chunkOut = o + 6 * start;
      std::uint32_t g = 0;
      // Whole groups of four before the surface's last vertex, then what is left.
      for (; g + 4 <= count && start + g + 4 <= last; g += 4) {
        __m128 normal[4], position[4];
        ChunkNormals(k, t, b, g, count, normal);
        FourOffsetPositions(k, b + kB * g, c + kC * g, position);
        for (std::uint32_t i = 0; i < 4; ++i) StoreVertex(chunkOut + 6 * (g + i), {position[i], normal[i]});
      }
      for (; g < count; g += 4) {
        __m128 normal[4];
        ChunkNormals(k, t, b, g, count, normal);
        for (std::uint32_t j = g; j < g + 4 && j < count; ++j) {
          const TVertexVectors vertex{OffsetPosition(k, b + kB * j, c + kC * j), normal[j - g]};
          if (start + j < last) {
            StoreVertex(chunkOut + 6 * j, vertex);
          } else {
            StoreLastVertex(chunkOut + 6 * j, vertex);
          }
        }
      }
    }
  } else {
#pragma GCC unroll 4
    for (std::uint32_t v = 0; v < last; ++v) StoreVertex(o + 6 * v, WithoutOffsets(k, base + kB * v));
    StoreLastVertex(o + 6 * last, WithoutOffsets(k, base + kB * last));
  }
}

#endif

// The offset of a compressed code: (code - 127) / 64 * 3.1 in single precision.
float CompOffset(int code) { return static_cast<float>(code - 127) / 64.0f * 3.1f; }

// Every code's offset, worked out once so that decoding a vertex is look-ups and additions.
const std::array<float, 256>& CompOffsets() {
  static const std::array<float, 256> table = [] {
    std::array<float, 256> t{};
    for (int code = 0; code < 256; ++code) t[static_cast<std::size_t>(code)] = CompOffset(code);
    return t;
  }();
  return table;
}

// One vertex the plain way, where there are no SSE2 vectors (or they are not to be used).
inline void DecodeVertex(const TVec3& origin, const TBaseVertex& b, const TCompVertex* c, const TVec3* normals,
                         const float* offsets, TMDCVertex& o) {
  const TVec3 bn = LatLngNormal(b.Longitude, b.Latitude);
  if (c) {
    o.Position.x = (origin.x + b.Position.x) + offsets[c->Offset[0]];
    o.Position.y = (origin.y + b.Position.y) + offsets[c->Offset[1]];
    o.Position.z = (origin.z + b.Position.z) + offsets[c->Offset[2]];
    const TVec3 cn = normals[c->NormalIndex];
    const TVec3 s{bn.x + cn.x, bn.y + cn.y, bn.z + cn.z};
    const float len = std::sqrt((s.x * s.x + s.y * s.y) + s.z * s.z);
    if (len < kMinNormalSum) {
      o.Normal = bn;
    } else {
      const float inv = 1.0f / len;
      o.Normal = TVec3{s.x * inv, s.y * inv, s.z * inv};
    }
  } else {
    o.Position.x = (origin.x + b.Position.x) + 0.0f;
    o.Position.y = (origin.y + b.Position.y) + 0.0f;
    o.Position.z = (origin.z + b.Position.z) + 0.0f;
    o.Normal = bn;
  }
}

}  // namespace

void DecodeSurfaceFrame(TMDCSurface& surface, bool toNext, const TMDCFile& model, std::int32_t frame,
                        TVectorLevel most) {
  if (model.NumFrames == 0 || surface.NumVerts == 0) return;
  if (IsSkeletalFormat(model.Format)) {
    DecodeSkeletalSurfaceFrame(surface, toNext, model, frame);
    return;
  }
  std::vector<TMDCVertex>& target = toNext ? surface.NextVerts : surface.CurVerts;
  (toNext ? surface.NextVertsFrame : surface.CurVertsFrame) = frame;
  const TVec3 origin = model.Format == TModelFormat::MD3 ? TVec3{} : model.Frames[frame].LocalOrigin;
  const std::uint8_t* base = surface.BaseFrames[frame].Verts.data();
  const std::uint8_t* comp =
      surface.CompFrameIndex[frame] != kNoCompFrame ? surface.CompFrames[frame].Verts.data() : nullptr;
  const std::uint32_t n = surface.NumVerts;
  TMDCVertex* out = target.data();
#ifdef VELKOR_HAVE_SSE2
  const TVectorLevel level = std::min(most, ProcessorVectorLevel());
  if (level >= TVectorLevel::AVX2) {
    DecodeVectorsAVX2(origin, base, comp, n, out);
    return;
  }
  if (level >= TVectorLevel::SSE2) {
    DecodeVectors(origin, base, comp, n, out);
    return;
  }
#endif
  const TVec3* normals = MDCViewNormals().data();
  const float* offsets = CompOffsets().data();
  for (std::uint32_t v = 0; v < n; ++v) {
    const TCompVertex c = comp ? ReadCompVertex(comp + kStoredCompVertexSize * v) : TCompVertex{};
    DecodeVertex(origin, ReadBaseVertex(base + kStoredBaseVertexSize * v), comp ? &c : nullptr, normals, offsets, out[v]);
  }
}

void UpdateFrames(TMDCFile& model) {
  for (std::uint32_t i = 0; i < model.NumSurfaces; ++i) {
    TMDCSurface& s = model.Surfaces[i];
    if (s.CurVertsFrame != model.CurrentFrame) {
      if (s.NextVertsFrame == model.CurrentFrame) {
        std::swap(s.CurVerts, s.NextVerts);
        std::swap(s.CurVertsFrame, s.NextVertsFrame);
        std::swap(s.CurSkinned, s.NextSkinned);
      } else {
        DecodeSurfaceFrame(s, false, model, model.CurrentFrame);
      }
    }
    if (s.NextVertsFrame != model.NextFrame) DecodeSurfaceFrame(s, true, model, model.NextFrame);
  }
}

void SelectFrame(TMDCFile& model, std::int32_t n) {
  model.CurrentFrame = n;
  // Compared unsigned, as the frame count is.
  model.NextFrame = static_cast<std::uint32_t>(n) + 1 < model.NumFrames ? n + 1 : 0;
  if (IsSkeletalFormat(model.Format)) SetSkeletalBarTime(model, n);  // playing goes on from here
  if (model.Loaded) UpdateFrames(model);
}
