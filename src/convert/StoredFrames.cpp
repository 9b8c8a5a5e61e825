#include "convert/StoredFrames.h"

#include <algorithm>
#include <cmath>

#include "formats/UnitMDC_Normals.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

std::int16_t StoredCoordinate(float v) {
  const float units = std::round(v * 64.0f);
  if (!(units == units)) return 0;
  return static_cast<std::int16_t>(std::clamp(units, -32768.0f, 32767.0f));
}

TMDCWriterBaseVertex StoredVertex(const TVec3& p, const TVec3& n) {
  const TLatLng ll = EncodeLatLng(n);
  return TMDCWriterBaseVertex{StoredCoordinate(p.x), StoredCoordinate(p.y), StoredCoordinate(p.z), ll.Longitude,
                              ll.Latitude};
}

TMDCWriterFrameBounds StoredFrameRecord(const TConvertModel& model, std::uint32_t f) {
  TMDCWriterFrameBounds r;
  bool any = false;
  auto take = [&](const TVec3& p) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return;
    if (!any) {
      r.Min = r.Max = p;
      any = true;
      return;
    }
    r.Min = TVec3{std::min(r.Min.x, p.x), std::min(r.Min.y, p.y), std::min(r.Min.z, p.z)};
    r.Max = TVec3{std::max(r.Max.x, p.x), std::max(r.Max.y, p.y), std::max(r.Max.z, p.z)};
  };
  // The box of what is stored: positions as their shorts give them back. Storing is monotonic
  // on each axis, so the box of the stored positions is the stored box of the positions.
  auto stored = [](const TVec3& p) {
    return TVec3{StoredCoordinate(p.x) / 64.0f, StoredCoordinate(p.y) / 64.0f, StoredCoordinate(p.z) / 64.0f};
  };
  for (const TConvertSurface& s : model.Surfaces) {
    if (f >= s.Positions.size() || s.Positions[f].empty()) continue;
    const std::vector<TVec3>& frame = s.Positions[f];
    // The box of a frame of finite positions in one pass without a branch, four vertices a step,
    // each axis of each in a lane of its own (twelve floats, three vector registers), the lanes
    // joined at the end; a frame with any other value is taken position by position.
    static_assert(sizeof(TVec3) == 3 * sizeof(float), "a frame's positions are read as one run of floats");
    const float* a = &frame[0].x;
    const std::size_t n = frame.size();
    float low[12], high[12];
    for (std::size_t k = 0; k < 12; ++k) low[k] = high[k] = a[k % 3];
    int finite = 1;
    std::size_t v = 0;
#if defined(__SSE2__)
    __m128 lo[3], hi[3];
    __m128 finiteLanes = _mm_castsi128_ps(_mm_set1_epi32(-1));
    for (int r = 0; r < 3; ++r) lo[r] = hi[r] = _mm_loadu_ps(low + 4 * r);
    for (; v + 4 <= n; v += 4)
      for (int r = 0; r < 3; ++r) {
        const __m128 q = _mm_loadu_ps(a + 3 * v + 4 * r);
        finiteLanes = _mm_and_ps(finiteLanes, _mm_cmpeq_ps(_mm_sub_ps(q, q), _mm_setzero_ps()));
        lo[r] = _mm_min_ps(q, lo[r]);  // q < lo ? q : lo, as below
        hi[r] = _mm_max_ps(q, hi[r]);
      }
    for (int r = 0; r < 3; ++r) {
      _mm_storeu_ps(low + 4 * r, lo[r]);
      _mm_storeu_ps(high + 4 * r, hi[r]);
    }
    finite = _mm_movemask_ps(finiteLanes) == 0xF;
#endif
    for (; v < n; ++v)
      for (std::size_t k = 0; k < 3; ++k) {
        const float q = a[3 * v + k];
        finite &= q - q == 0.0f;
        low[k] = q < low[k] ? q : low[k];
        high[k] = q > high[k] ? q : high[k];
      }
    if (finite) {
      for (std::size_t k = 0; k < 12; k += 3) {
        take(TVec3{low[k], low[k + 1], low[k + 2]});
        take(TVec3{high[k], high[k + 1], high[k + 2]});
      }
    } else {
      for (const TVec3& p : frame) take(p);
    }
  }
  if (any) {
    r.Min = stored(r.Min);
    r.Max = stored(r.Max);
  }
  for (const TConvertTag& t : model.Tags)
    if (f < t.Origins.size()) take(t.Origins[f]);
  if (!any) r.Min = r.Max = TVec3{};
  const float x = std::max(std::fabs(r.Min.x), std::fabs(r.Max.x));
  const float y = std::max(std::fabs(r.Min.y), std::fabs(r.Max.y));
  const float z = std::max(std::fabs(r.Min.z), std::fabs(r.Max.z));
  r.Radius = std::sqrt(x * x + y * y + z * z);
  r.Name = f < model.FrameNames.size() && !model.FrameNames[f].empty() ? model.FrameNames[f] : "frame " + std::to_string(f);
  return r;
}

TStoredTagPose TagPoseInFrame(const TConvertTag& tag, std::uint32_t f) {
  TStoredTagPose pose;
  if (f < tag.Origins.size()) pose.Origin = tag.Origins[f];
  if (f < tag.Axes.size()) pose.Axes = tag.Axes[f];
  return pose;
}
