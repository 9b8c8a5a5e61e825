#include "convert/MDCEncode.h"

#include <algorithm>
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

// The largest squared distance whose root is within kMDCMaxError: the root is correctly rounded
// and never falls as its argument grows, so comparing squares with it tells what comparing roots
// would, without a root per vertex.
float SquaredErrorLimit() {
  float s = kMDCMaxError * kMDCMaxError;
  while (std::sqrt(s) > kMDCMaxError) s = std::nextafter(s, 0.0f);
  while (std::sqrt(std::nextafter(s, 1.0f)) <= kMDCMaxError) s = std::nextafter(s, 1.0f);
  return s;
}

// offset / kMDCOffsetStep rounded half away from zero, as std::lround rounds, for |offset| below
// 256 steps, where the truncation and the fraction left are exact.
inline int RoundedSteps(float offset) {
  const float steps = offset / kMDCOffsetStep;
  const int whole = static_cast<int>(steps);
  const float fraction = steps - static_cast<float>(whole);
  return whole + (fraction >= 0.5f) - (fraction <= -0.5f);
}

std::int16_t AngleShort(float degrees) {
  return static_cast<std::int16_t>(std::lround(static_cast<double>(degrees) * 32767.0 / 360.0));
}

}  // namespace

TNearestNormalCache::TNearestNormalCache() : Slots(std::size_t{1} << 14) {}

std::array<std::uint32_t, 3> TNearestNormalCache::BitsOf(const TVec3& n) {
  std::array<std::uint32_t, 3> bits;
  std::memcpy(&bits[0], &n.x, 4);
  std::memcpy(&bits[1], &n.y, 4);
  std::memcpy(&bits[2], &n.z, 4);
  return bits;
}

std::size_t TNearestNormalCache::SlotOf(const std::array<std::uint32_t, 3>& bits) const {
  const std::uint32_t hash = (bits[0] * 0x9E3779B1u) ^ (bits[1] * 0x85EBCA77u) ^ (bits[2] * 0xC2B2AE3Du);
  return (hash ^ (hash >> 16)) & (Slots.size() - 1);
}

std::uint8_t TNearestNormalCache::Answer(TSlot& slot, const std::array<std::uint32_t, 3>& bits, const TVec3& n) {
  if (!slot.Filled || slot.Bits[0] != bits[0] || slot.Bits[1] != bits[1] || slot.Bits[2] != bits[2])
    slot = TSlot{bits, NearestMDCNormal(n), true};
  return slot.Index;
}

std::uint8_t TNearestNormalCache::Nearest(const TVec3& n) {
  const std::array<std::uint32_t, 3> bits = BitsOf(n);
  return Answer(Slots[SlotOf(bits)], bits, n);
}

void TNearestNormalCache::NearestRun(const TVec3* normals, std::size_t count, TMDCWriterCompVertex* codes) {
  constexpr std::size_t kRun = 64;
  std::size_t slots[kRun];
  for (std::size_t first = 0; first < count; first += kRun) {
    const std::size_t n = std::min(kRun, count - first);
    for (std::size_t v = 0; v < n; ++v) {
      slots[v] = SlotOf(BitsOf(normals[first + v]));
      __builtin_prefetch(&Slots[slots[v]]);
    }
    for (std::size_t v = 0; v < n; ++v)
      codes[first + v].Normal = Answer(Slots[slots[v]], BitsOf(normals[first + v]), normals[first + v]);
  }
}

std::uint8_t MDCOffsetCode(float offset) {
  if (!(std::fabs(offset / kMDCOffsetStep) < 256.0f)) return static_cast<std::uint8_t>(std::lround(offset / kMDCOffsetStep) + 127);
  return static_cast<std::uint8_t>(RoundedSteps(offset) + 127);
}

bool CompressFrame(const std::vector<TVec3>& base, const std::vector<TVec3>& positions, const std::vector<TVec3>& normals,
                   std::vector<TMDCWriterCompVertex>& codes, TNearestNormalCache& normalsSeen) {
  static_assert(sizeof(TVec3) == 3 * sizeof(float), "a frame's positions are read as one run of floats");
  codes.clear();
  if (base.size() != positions.size()) return false;
  const std::size_t n = positions.size();
  codes.resize(n);
  if (n == 0) return true;
  const float errorLimit = SquaredErrorLimit();
  const float* b = &base[0].x;
  const float* p = &positions[0].x;
  // A run of vertices at a time, in two passes: each axis of each vertex alike (its code and the
  // squared error of both decodings, one run of floats the compiler takes four or eight at a
  // time), then each vertex's sum; a run that fails ends the search.
  constexpr std::size_t kRun = 64;
  std::int32_t steps[3 * kRun];
  float gameError[3 * kRun], readerError[3 * kRun];
  for (std::size_t first = 0; first < n; first += kRun) {
    const std::size_t count = std::min(kRun, n - first), axes = 3 * count;
    const float* rb = b + 3 * first;
    const float* rp = p + 3 * first;
    int fits = 1;
    for (std::size_t i = 0; i < axes; ++i) {
      const float d = rp[i] - rb[i];
      const int inRange = std::fabs(d) < kMDCMaxOffset;
      fits &= inRange;
      // Out of range (or not finite) the code is never kept: 0 keeps the conversion defined. The
      // offset is masked by its bits, which the compiler keeps in vector registers where a
      // choice of values would end the vector form.
      std::uint32_t bits;
      std::memcpy(&bits, &d, sizeof bits);
      bits &= 0u - static_cast<std::uint32_t>(inRange);
      float kept;
      std::memcpy(&kept, &bits, sizeof kept);
      const std::int32_t code = RoundedSteps(kept);
      steps[i] = code;
      const float g = rb[i] + static_cast<float>(code) * kMDCOffsetStep - rp[i];
      const float r = rb[i] + static_cast<float>(code) * kReaderOffsetStep - rp[i];
      gameError[i] = g * g;
      readerError[i] = r * r;
    }
    if (!fits) return false;
    TMDCWriterCompVertex* c = codes.data() + first;
    for (std::size_t v = 0; v < count; ++v) {
      const std::size_t i = 3 * v;
      fits &= ((gameError[i] + gameError[i + 1]) + gameError[i + 2] <= errorLimit) &
              ((readerError[i] + readerError[i + 1]) + readerError[i + 2] <= errorLimit);
      c[v].X = static_cast<std::uint8_t>(steps[i] + 127);
      c[v].Y = static_cast<std::uint8_t>(steps[i + 1] + 127);
      c[v].Z = static_cast<std::uint8_t>(steps[i + 2] + 127);
    }
    if (!fits) return false;
  }
  // A surface's normals, or straight up for a vertex past their end.
  const std::size_t given = std::min(n, normals.size());
  normalsSeen.NearestRun(normals.data(), given, codes.data());
  for (std::size_t v = given; v < n; ++v) codes[v].Normal = normalsSeen.Nearest(TVec3{0, 0, 1});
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
  out.FrameOrigins.assign(m.NumFrames, TVec3{});
  out.FrameBounds.reserve(m.NumFrames);
  for (const TConvertSurface& s : m.Surfaces) {
    out.Surfaces.push_back(StoredSurface<TMDCWriterSurface>(s));
    out.Surfaces.back().BaseFrameIndex.reserve(m.NumFrames);
    out.Surfaces.back().CompFrameIndex.reserve(m.NumFrames);
  }

  // Per surface, the positions the last base frame decodes to.
  std::vector<std::vector<TVec3>> base(m.Surfaces.size());
  std::vector<std::vector<TMDCWriterCompVertex>> codes(m.Surfaces.size());
  auto frameOf = [&](const std::vector<std::vector<TVec3>>& frames, std::uint32_t f) -> const std::vector<TVec3>& {
    static const std::vector<TVec3> none;
    return f < frames.size() ? frames[f] : none;
  };
  TMDCEncodeStats counted;
  TNearestNormalCache normalsSeen;
  // Frame by frame, each frame's record, tags and vertices together, while its positions are
  // in the processor's caches.
  for (std::uint32_t f = 0; f < m.NumFrames; ++f) {
    out.FrameBounds.push_back(StoredFrameRecord(m, f));
    for (const TConvertTag& t : m.Tags) {
      const TStoredTagPose pose = TagPoseInFrame(t, f);
      const std::array<float, 3> angles = TagAnglesFromAxes(pose.Axes);
      out.TagFrames[f].push_back({StoredCoordinate(pose.Origin.x), StoredCoordinate(pose.Origin.y), StoredCoordinate(pose.Origin.z),
                                  AngleShort(angles[0]), AngleShort(angles[1]), AngleShort(angles[2])});
    }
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
