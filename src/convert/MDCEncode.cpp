#include "convert/MDCEncode.h"

#include <cmath>
#include <cstring>

#include "convert/StoredFrames.h"
#include "formats/UnitMDC_Normals.h"
#include "model/UnitMDC.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
// Our reader's step of a code (model/UnitMDC_Decode.cpp).
constexpr float kReaderOffsetStep = 3.1f / 64.0f;

TVec3 BasePosition(const TMDCWriterBaseVertex& v) { return TVec3{v.X / 64.0f, v.Y / 64.0f, v.Z / 64.0f}; }

// Whether a lies within kMDCMaxError of b: sqrt(|a - b|²) <= kMDCMaxError, the root taken only
// where the square alone cannot tell (it is two per compressed vertex).
bool WithinError(const TVec3& a, const TVec3& b) {
  const float x = a.x - b.x, y = a.y - b.y, z = a.z - b.z;
  const float squared = x * x + y * y + z * z;
  if (squared < 0.99f * kMDCMaxError * kMDCMaxError) return true;
  if (squared > 1.01f * kMDCMaxError * kMDCMaxError) return false;
  return std::sqrt(squared) <= kMDCMaxError;
}

std::int16_t AngleShort(float degrees) {
  return static_cast<std::int16_t>(std::lround(static_cast<double>(degrees) * 32767.0 / 360.0));
}

}  // namespace

TNearestNormalCache::TNearestNormalCache() : Slots(std::size_t{1} << 14) {}

std::uint8_t TNearestNormalCache::Nearest(const TVec3& n) {
  std::array<std::uint32_t, 3> bits;
  std::memcpy(&bits[0], &n.x, 4);
  std::memcpy(&bits[1], &n.y, 4);
  std::memcpy(&bits[2], &n.z, 4);
  const std::uint32_t hash = (bits[0] * 0x9E3779B1u) ^ (bits[1] * 0x85EBCA77u) ^ (bits[2] * 0xC2B2AE3Du);
  TSlot& slot = Slots[(hash ^ (hash >> 16)) & (Slots.size() - 1)];
  if (!slot.Filled || slot.Bits[0] != bits[0] || slot.Bits[1] != bits[1] || slot.Bits[2] != bits[2])
    slot = TSlot{bits, NearestMDCNormal(n), true};
  return slot.Index;
}

std::uint8_t MDCOffsetCode(float offset) {
  // Rounded half away from zero as std::lround rounds, without its call: below 256 steps the
  // truncation and the fraction left are exact. Every axis of every compressed vertex takes it.
  const float steps = offset / kMDCOffsetStep;
  if (!(std::fabs(steps) < 256.0f)) return static_cast<std::uint8_t>(std::lround(steps) + 127);
  int code = static_cast<int>(steps);
  const float fraction = steps - static_cast<float>(code);
  if (fraction >= 0.5f) ++code;
  if (fraction <= -0.5f) --code;
  return static_cast<std::uint8_t>(code + 127);
}

bool CompressFrame(const std::vector<TVec3>& base, const std::vector<TVec3>& positions, const std::vector<TVec3>& normals,
                   std::vector<TMDCWriterCompVertex>& codes, TNearestNormalCache& normalsSeen) {
  codes.clear();
  if (base.size() != positions.size()) return false;
  codes.reserve(positions.size());
  for (std::size_t v = 0; v < positions.size(); ++v) {
    const TVec3 d = Vec3Sub(positions[v], base[v]);
    if (!(std::fabs(d.x) < kMDCMaxOffset && std::fabs(d.y) < kMDCMaxOffset && std::fabs(d.z) < kMDCMaxOffset)) return false;
    TMDCWriterCompVertex c;
    c.X = MDCOffsetCode(d.x);
    c.Y = MDCOffsetCode(d.y);
    c.Z = MDCOffsetCode(d.z);
    auto decoded = [&](float step) {
      return TVec3{base[v].x + (c.X - 127) * step, base[v].y + (c.Y - 127) * step, base[v].z + (c.Z - 127) * step};
    };
    if (!WithinError(decoded(kMDCOffsetStep), positions[v]) || !WithinError(decoded(kReaderOffsetStep), positions[v]))
      return false;
    c.Normal = normalsSeen.Nearest(v < normals.size() ? normals[v] : TVec3{0, 0, 1});
    codes.push_back(c);
  }
  return true;
}

std::array<float, 3> TagAnglesFromAxes(const std::array<TVec3, 3>& a) {
  // Forward is (cp cy, cp sy, -sp), left's z sr cp, up's z cr cp (TagAxesFromAngles).
  const double sp = -std::fmax(-1.0, std::fmin(1.0, static_cast<double>(a[0].z)));
  const double pitch = std::asin(sp);
  double yaw, roll;
  if (std::sqrt(static_cast<double>(a[0].x) * a[0].x + static_cast<double>(a[0].y) * a[0].y) > 1e-6) {
    yaw = std::atan2(a[0].y, a[0].x);
    roll = std::atan2(a[1].z, a[2].z);
  } else {
    // Forward straight up or down: yaw and roll turn about the same axis; all of it goes to yaw.
    yaw = std::atan2(-a[1].x, a[1].y);
    roll = 0.0;
  }
  const double deg = 180.0 / kPi;
  return {static_cast<float>(pitch * deg), static_cast<float>(yaw * deg), static_cast<float>(roll * deg)};
}

TMDCWriterModel MDCDescription(const TConvertModel& m, const TMDCEncodeOptions& options, TMDCEncodeStats* stats) {
  TMDCWriterModel out;
  out.Name = m.Name;
  for (const TConvertTag& t : m.Tags) out.TagNames.push_back(t.Name);
  out.TagFrames.resize(m.NumFrames);
  for (std::uint32_t f = 0; f < m.NumFrames; ++f) {
    out.FrameOrigins.push_back(TVec3{});
    out.FrameBounds.push_back(StoredFrameRecord(m, f));
    for (const TConvertTag& t : m.Tags) {
      const TStoredTagPose pose = TagPoseInFrame(t, f);
      const std::array<float, 3> angles = TagAnglesFromAxes(pose.Axes);
      out.TagFrames[f].push_back({StoredCoordinate(pose.Origin.x), StoredCoordinate(pose.Origin.y), StoredCoordinate(pose.Origin.z),
                                  AngleShort(angles[0]), AngleShort(angles[1]), AngleShort(angles[2])});
    }
  }
  for (const TConvertSurface& s : m.Surfaces) out.Surfaces.push_back(StoredSurface<TMDCWriterSurface>(s));

  // Per surface, the positions the last base frame decodes to.
  std::vector<std::vector<TVec3>> base(m.Surfaces.size());
  std::vector<std::vector<TMDCWriterCompVertex>> codes(m.Surfaces.size());
  auto frameOf = [&](const std::vector<std::vector<TVec3>>& frames, std::uint32_t f) -> const std::vector<TVec3>& {
    static const std::vector<TVec3> none;
    return f < frames.size() ? frames[f] : none;
  };
  TMDCEncodeStats counted;
  TNearestNormalCache normalsSeen;
  for (std::uint32_t f = 0; f < m.NumFrames; ++f) {
    bool compressed = options.Compress && f > 0;
    for (std::size_t i = 0; i < m.Surfaces.size() && compressed; ++i)
      compressed =
          CompressFrame(base[i], frameOf(m.Surfaces[i].Positions, f), frameOf(m.Surfaces[i].Normals, f), codes[i], normalsSeen);
    for (std::size_t i = 0; i < m.Surfaces.size(); ++i) {
      TMDCWriterSurface& w = out.Surfaces[i];
      if (compressed) {
        w.BaseFrameIndex.push_back(static_cast<std::uint16_t>(w.BaseBlocks.size() - 1));
        w.CompFrameIndex.push_back(static_cast<std::uint16_t>(w.CompBlocks.size()));
        w.CompBlocks.push_back(std::move(codes[i]));
        continue;
      }
      const std::vector<TVec3>& positions = frameOf(m.Surfaces[i].Positions, f);
      const std::vector<TVec3>& normals = frameOf(m.Surfaces[i].Normals, f);
      std::vector<TMDCWriterBaseVertex> block;
      base[i].clear();
      for (std::size_t v = 0; v < positions.size(); ++v) {
        block.push_back(StoredVertex(positions[v], v < normals.size() ? normals[v] : TVec3{0, 0, 1}));
        base[i].push_back(BasePosition(block.back()));
      }
      w.BaseFrameIndex.push_back(static_cast<std::uint16_t>(w.BaseBlocks.size()));
      w.CompFrameIndex.push_back(kNoCompFrame);
      w.BaseBlocks.push_back(std::move(block));
    }
    ++(compressed ? counted.CompressedFrames : counted.BaseFrames);
  }
  if (stats) *stats = counted;
  return out;
}

std::vector<std::uint8_t> MDCEncode(const TConvertModel& model, const TMDCEncodeOptions& options, TMDCEncodeStats* stats) {
  return WriteMDC(MDCDescription(model, options, stats));
}
