#include "DemoEncode.h"

#include <algorithm>
#include <cmath>

#include "model/UnitMDC_Normals.h"

namespace {

// One offset code step: the decoder multiplies (code - 127) / 64 by 3.1.
constexpr float kCodeStep = 3.1f / 64.0f;

std::int16_t ToFixed(float v) {
  const long q = std::lround(v * 64.0f);
  return static_cast<std::int16_t>(std::clamp(q, -32768L, 32767L));
}

float Distance2(const TVec3& a, const TVec3& b) {
  const TVec3 d = Vec3Sub(a, b);
  return Vec3Dot(d, d);
}

// The compressed normal whose mean with the base normal comes closest to n.
std::uint8_t BestPairedNormal(std::uint8_t base, const TVec3& n) {
  const auto& table = MDCNormals();
  std::uint8_t best = base;
  float bestErr = 1e30f;
  for (int c = 0; c < 256; ++c) {
    const TVec3 mean = Vec3Scale(Vec3Add(table[base], table[c]), 0.5f);
    const float err = Distance2(mean, n);
    if (err < bestErr) {
      bestErr = err;
      best = static_cast<std::uint8_t>(c);
    }
  }
  return best;
}

// The base normal for a vertex whose normal is n. For a unit normal that is the nearest
// entry; for a shortened one, the base half of the pair of entries whose mean comes closest
// to n (two entries either side of n, further apart the shorter n is).
std::uint8_t BestBaseNormal(const TVec3& n) {
  if (Vec3Dot(n, n) > 0.98f) return NearestNormalIndex(n);
  const auto& table = MDCNormals();
  std::uint8_t best = 0;
  float bestErr = 1e30f;
  for (int b = 0; b < 256; ++b)
    for (int c = b; c < 256; ++c) {
      const float err = Distance2(Vec3Scale(Vec3Add(table[b], table[c]), 0.5f), n);
      if (err < bestErr) {
        bestErr = err;
        best = static_cast<std::uint8_t>(b);
      }
    }
  return best;
}

// The offset codes of one frame against a base block; false when an offset needs more than
// the one-byte range.
bool CompCodes(const std::vector<TVec3>& positions, const std::vector<TMDCWriterBaseVertex>& base,
               std::vector<TMDCWriterCompVertex>& out) {
  out.resize(positions.size());
  for (std::size_t v = 0; v < positions.size(); ++v) {
    const float b[3] = {base[v].X / 64.0f, base[v].Y / 64.0f, base[v].Z / 64.0f};
    const float p[3] = {positions[v].x, positions[v].y, positions[v].z};
    std::uint8_t codes[3];
    for (int k = 0; k < 3; ++k) {
      const long code = std::lround((p[k] - b[k]) / kCodeStep) + 127;
      if (code < 0 || code > 255) return false;
      codes[k] = static_cast<std::uint8_t>(code);
    }
    out[v].X = codes[0];
    out[v].Y = codes[1];
    out[v].Z = codes[2];
  }
  return true;
}

bool SameBase(const std::vector<TMDCWriterBaseVertex>& a, const std::vector<TMDCWriterBaseVertex>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
    return x.X == y.X && x.Y == y.Y && x.Z == y.Z && x.Normal == y.Normal;
  });
}

bool SameComp(const std::vector<TMDCWriterCompVertex>& a, const std::vector<TMDCWriterCompVertex>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
    return x.X == y.X && x.Y == y.Y && x.Z == y.Z && x.Normal == y.Normal;
  });
}

// Index of block in blocks, appending it when no equal block is there yet.
template <class Block, class Same>
std::uint16_t AddUnique(std::vector<Block>& blocks, const Block& block, Same same) {
  for (std::size_t i = 0; i < blocks.size(); ++i)
    if (same(blocks[i], block)) return static_cast<std::uint16_t>(i);
  blocks.push_back(block);
  return static_cast<std::uint16_t>(blocks.size() - 1);
}

}  // namespace

std::uint8_t NearestNormalIndex(const TVec3& n) {
  const auto& table = MDCNormals();
  std::uint8_t best = 0;
  float bestDot = -2.0f;
  for (int i = 0; i < 256; ++i) {
    const float d = Vec3Dot(table[i], n);
    if (d > bestDot) {
      bestDot = d;
      best = static_cast<std::uint8_t>(i);
    }
  }
  return best;
}

TMDCWriterSurface EncodeSurface(const TDemoSurface& s, int keyInterval) {
  TMDCWriterSurface out;
  out.Name = s.Name;
  out.Shaders = {s.Shader};
  out.NumVerts = static_cast<std::uint32_t>(s.TexCoords.size());
  out.Triangles = s.Triangles;
  out.TexCoords = s.TexCoords;

  std::uint16_t baseIndex = 0;
  int baseFrame = -1;
  std::vector<TMDCWriterCompVertex> comp;
  for (int f = 0; f < s.Frames; ++f) {
    const std::vector<TVec3>& pos = s.Positions[f];
    const std::vector<TVec3>& nrm = s.Normals[f];
    const bool due = baseFrame < 0 || f - baseFrame >= keyInterval;
    if (due || !CompCodes(pos, out.BaseBlocks[baseIndex], comp)) {
      std::vector<TMDCWriterBaseVertex> base(pos.size());
      for (std::size_t v = 0; v < pos.size(); ++v)
        base[v] = {ToFixed(pos[v].x), ToFixed(pos[v].y), ToFixed(pos[v].z), BestBaseNormal(nrm[v])};
      baseIndex = AddUnique(out.BaseBlocks, base, SameBase);
      baseFrame = f;
      CompCodes(pos, out.BaseBlocks[baseIndex], comp);  // fits: the base was made from pos
    }
    const std::vector<TMDCWriterBaseVertex>& base = out.BaseBlocks[baseIndex];
    for (std::size_t v = 0; v < pos.size(); ++v) comp[v].Normal = BestPairedNormal(base[v].Normal, nrm[v]);
    out.BaseFrameIndex.push_back(baseIndex);
    out.CompFrameIndex.push_back(AddUnique(out.CompBlocks, comp, SameComp));
  }
  return out;
}

std::array<std::int16_t, 6> EncodeTag(const TVec3& origin, const TVec3& angles) {
  auto angle = [](float deg) {
    const long q = std::lround(deg * 32767.0f / 360.0f);
    return static_cast<std::int16_t>(std::clamp(q, -32768L, 32767L));
  };
  return {ToFixed(origin.x), ToFixed(origin.y), ToFixed(origin.z), angle(angles.x), angle(angles.y), angle(angles.z)};
}
