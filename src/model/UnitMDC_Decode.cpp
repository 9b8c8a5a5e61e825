// Decoding one frame of a surface into its vertex array: position (origin + base) + offset and
// normal (base + compressed) / 2, per component and in that order. A frame without compressed
// data adds +0 offsets and a +0 normal, which keeps the results bit for bit (a -0 component
// becomes +0 the same way). On x86 the three components of a vector are worked out in one SSE
// operation each: the packed operations round exactly as the scalar ones, so the results are
// the same bits either way.
#include "model/UnitMDC.h"

#include <array>
#include <cstddef>
#include <cstring>

#include "model/UnitMDC_Normals.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#define VELKOR_HAVE_SSE2 1
#endif

namespace {

#ifdef VELKOR_HAVE_SSE2
static_assert(sizeof(TBaseVertex) == 16 && offsetof(TBaseVertex, Position) == 0,
              "a base vertex is loaded as four floats");
static_assert(sizeof(TCompVertex) == 4, "a compressed vertex is loaded as one 32-bit word");
static_assert(sizeof(TMDCVertex) == 24 && offsetof(TMDCVertex, Normal) == 12, "vertex layout");

// Four-float rows (the fourth lane zero): the view normals, and the same with +0 added and
// halved for frames without compressed data.
struct TNormalTables {
  alignas(16) float Normals[256][4];
  alignas(16) float HalfNormals[256][4];
};

const TNormalTables& NormalTables() {
  static const TNormalTables tables = [] {
    TNormalTables t{};
    const auto& normals = MDCViewNormals();
    for (std::size_t i = 0; i < 256; ++i) {
      const float n[3] = {normals[i].x, normals[i].y, normals[i].z};
      for (std::size_t k = 0; k < 3; ++k) {
        t.Normals[i][k] = n[k];
        t.HalfNormals[i][k] = (n[k] + 0.0f) * 0.5f;
      }
    }
    return t;
  }();
  return tables;
}

// The two halves of one vertex, worked out in four-float vectors whose fourth lanes are unused.
struct TVertexVectors {
  __m128 Position;
  __m128 Normal;
};

// What stays the same over the vertices of one surface frame.
struct TDecodeConstants {
  const TNormalTables& Tables = NormalTables();
  __m128 Origin;
  const __m128 Xyz = _mm_castsi128_ps(_mm_setr_epi32(-1, -1, -1, 0));
  const __m128 Zero = _mm_setzero_ps();
  const __m128 Half = _mm_set1_ps(0.5f);
  const __m128 Scale = _mm_set1_ps(3.1f / 64.0f);
  const __m128i Bias = _mm_set1_epi32(127);
  const __m128i ZeroInt = _mm_setzero_si128();
};

// The fourth lane of a base vertex (its normal index and padding) is cleared before any
// arithmetic, so no stray bits reach a floating-point operation.
inline __m128 BasePosition(const TDecodeConstants& k, const TBaseVertex& b) {
  return _mm_add_ps(k.Origin, _mm_and_ps(_mm_loadu_ps(&b.Position.x), k.Xyz));
}

// The offset (code - 127) / 64 * 3.1 is worked out in the vector: the division by 64 is exact,
// so multiplying by 3.1 / 64 (itself exact) rounds once to the same value.
inline TVertexVectors WithOffsets(const TDecodeConstants& k, const TBaseVertex& b, const TCompVertex& c) {
  std::int32_t word;
  std::memcpy(&word, &c, 4);  // offset codes in bytes 0..2, normal index in byte 3
  const __m128i codes = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(word), k.ZeroInt), k.ZeroInt);
  const __m128 offset = _mm_mul_ps(_mm_cvtepi32_ps(_mm_sub_epi32(codes, k.Bias)), k.Scale);
  const __m128 normal =
      _mm_add_ps(_mm_load_ps(k.Tables.Normals[b.NormalIndex]), _mm_load_ps(k.Tables.Normals[c.NormalIndex]));
  return {_mm_add_ps(BasePosition(k, b), offset), _mm_mul_ps(normal, k.Half)};
}

inline TVertexVectors WithoutOffsets(const TDecodeConstants& k, const TBaseVertex& b) {
  return {_mm_add_ps(BasePosition(k, b), k.Zero), _mm_load_ps(k.Tables.HalfNormals[b.NormalIndex])};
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

// All n (at least 1) vertices of a surface.
void DecodeVectors(const TVec3& origin, const TBaseVertex* base, const TCompVertex* comp, std::uint32_t n,
                   TMDCVertex* out) {
  TDecodeConstants k;
  k.Origin = _mm_setr_ps(origin.x, origin.y, origin.z, 0.0f);
  float* o = &out[0].Position.x;
  const std::uint32_t last = n - 1;
  if (comp) {
#pragma GCC unroll 4
    for (std::uint32_t v = 0; v < last; ++v) StoreVertex(o + 6 * v, WithOffsets(k, base[v], comp[v]));
    StoreLastVertex(o + 6 * last, WithOffsets(k, base[last], comp[last]));
  } else {
#pragma GCC unroll 4
    for (std::uint32_t v = 0; v < last; ++v) StoreVertex(o + 6 * v, WithoutOffsets(k, base[v]));
    StoreLastVertex(o + 6 * last, WithoutOffsets(k, base[last]));
  }
}
#else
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

// One vertex the plain way, where there are no SSE2 vectors.
inline void DecodeVertex(const TVec3& origin, const TBaseVertex& b, const TCompVertex* c, const TVec3* normals,
                         const float* offsets, TMDCVertex& o) {
  const TVec3 bn = normals[b.NormalIndex];
  if (c) {
    const TVec3 cn = normals[c->NormalIndex];
    o.Position.x = (origin.x + b.Position.x) + offsets[c->Offset[0]];
    o.Position.y = (origin.y + b.Position.y) + offsets[c->Offset[1]];
    o.Position.z = (origin.z + b.Position.z) + offsets[c->Offset[2]];
    o.Normal.x = (bn.x + cn.x) * 0.5f;  // halving is exact: the same as dividing by 2
    o.Normal.y = (bn.y + cn.y) * 0.5f;
    o.Normal.z = (bn.z + cn.z) * 0.5f;
  } else {
    o.Position.x = (origin.x + b.Position.x) + 0.0f;
    o.Position.y = (origin.y + b.Position.y) + 0.0f;
    o.Position.z = (origin.z + b.Position.z) + 0.0f;
    o.Normal.x = (bn.x + 0.0f) * 0.5f;
    o.Normal.y = (bn.y + 0.0f) * 0.5f;
    o.Normal.z = (bn.z + 0.0f) * 0.5f;
  }
}
#endif

}  // namespace

void DecodeSurfaceFrame(TMDCSurface& surface, bool toNext, const TMDCFile& model, std::int32_t frame) {
  if (model.NumFrames == 0 || surface.NumVerts == 0) return;
  std::vector<TMDCVertex>& target = toNext ? surface.NextVerts : surface.CurVerts;
  const TVec3 origin = model.Frames[frame].LocalOrigin;
  const TBaseVertex* base = surface.BaseFrames[frame].Verts->data();
  const TCompVertex* comp =
      surface.CompFrameIndex[frame] != kNoCompFrame ? surface.CompFrames[frame].Verts->data() : nullptr;
  const std::uint32_t n = surface.NumVerts;
  TMDCVertex* out = target.data();
#ifdef VELKOR_HAVE_SSE2
  DecodeVectors(origin, base, comp, n, out);
#else
  const TVec3* normals = MDCViewNormals().data();
  const float* offsets = CompOffsets().data();
  for (std::uint32_t v = 0; v < n; ++v) DecodeVertex(origin, base[v], comp ? &comp[v] : nullptr, normals, offsets, out[v]);
#endif
}

void UpdateFrames(TMDCFile& model) {
  for (std::uint32_t s = 0; s < model.NumSurfaces; ++s) {
    DecodeSurfaceFrame(model.Surfaces[s], false, model, model.CurrentFrame);
    DecodeSurfaceFrame(model.Surfaces[s], true, model, model.NextFrame);
  }
}

void SelectFrame(TMDCFile& model, std::int32_t n) {
  model.CurrentFrame = n;
  // Compared unsigned, as the frame count is.
  model.NextFrame = static_cast<std::uint32_t>(n) + 1 < model.NumFrames ? n + 1 : 0;
  if (model.Loaded) UpdateFrames(model);
}
