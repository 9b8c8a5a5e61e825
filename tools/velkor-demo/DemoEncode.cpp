#include "DemoEncode.h"

#include <algorithm>
#include <cmath>

#include "formats/UnitMDC_Normals.h"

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

// The compressed normal that brings the decoded normal, the base normal plus the compressed
// one scaled to unit length, closest to n (view axes, unit length).
std::uint8_t BestPairedNormal(const TVec3& base, const TVec3& n) {
  const auto& table = MDCViewNormals();
  std::uint8_t best = 0;
  float bestErr = 1e30f;
  for (int c = 0; c < 256; ++c) {
    TVec3 sum = Vec3Add(base, table[c]);
    if (Vec3Normalise(sum) < 0.001f) continue;
    const float err = Distance2(sum, n);
    if (err < bestErr) {
      bestErr = err;
      best = static_cast<std::uint8_t>(c);
    }
  }
  return best;
}

// What stays the same in every frame, in either writer's description of a surface.
template <typename TSurface>
TSurface SurfaceShape(const TDemoSurface& s) {
  TSurface out;
  out.Name = s.Name;
  out.Shaders = {s.Shader};
  out.NumVerts = static_cast<std::uint32_t>(s.TexCoords.size());
  out.Triangles = s.Triangles;
  out.TexCoords = s.TexCoords;
  return out;
}

// A normal of the file's axes in the view's, as the decoder hands normals out.
TVec3 ToViewAxes(const TVec3& n) { return TVec3{n.x, n.z, -n.y}; }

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
    return x.X == y.X && x.Y == y.Y && x.Z == y.Z && x.Longitude == y.Longitude && x.Latitude == y.Latitude;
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

TMDCWriterSurface EncodeSurface(const TDemoSurface& s, int keyInterval) {
  TMDCWriterSurface out = SurfaceShape<TMDCWriterSurface>(s);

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
        base[v] = WriterVertex(ToFixed(pos[v].x), ToFixed(pos[v].y), ToFixed(pos[v].z), nrm[v]);
      baseIndex = AddUnique(out.BaseBlocks, base, SameBase);
      baseFrame = f;
      CompCodes(pos, out.BaseBlocks[baseIndex], comp);  // fits: the base was made from pos
    }
    const std::vector<TMDCWriterBaseVertex>& base = out.BaseBlocks[baseIndex];
    for (std::size_t v = 0; v < pos.size(); ++v) {
      TVec3 want = ToViewAxes(nrm[v]);
      Vec3Normalise(want);
      comp[v].Normal = BestPairedNormal(LatLngNormal(base[v].Longitude, base[v].Latitude), want);
    }
    out.BaseFrameIndex.push_back(baseIndex);
    out.CompFrameIndex.push_back(AddUnique(out.CompBlocks, comp, SameComp));
  }
  return out;
}

TMD3WriterSurface EncodeMD3Surface(const TDemoSurface& s) {
  TMD3WriterSurface out = SurfaceShape<TMD3WriterSurface>(s);
  for (int f = 0; f < s.Frames; ++f) {
    std::vector<TMD3WriterVertex> frame;
    for (std::size_t v = 0; v < s.Positions[f].size(); ++v) {
      const TVec3& p = s.Positions[f][v];
      frame.push_back(WriterVertex(ToFixed(p.x), ToFixed(p.y), ToFixed(p.z), s.Normals[f][v]));
    }
    out.Frames.push_back(std::move(frame));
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
