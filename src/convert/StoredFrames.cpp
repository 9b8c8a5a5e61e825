#include "convert/StoredFrames.h"

#include <algorithm>
#include <cmath>

#include "formats/UnitMDC_Normals.h"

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
    // The box of a frame of finite positions in one pass without a branch (the compiler keeps it
    // in vector registers); a frame with any other is taken position by position.
    TVec3 low = frame[0], high = frame[0];
    int finite = 1;
    for (const TVec3& p : frame) {
      finite &= (p.x - p.x == 0.0f) & (p.y - p.y == 0.0f) & (p.z - p.z == 0.0f);
      low = TVec3{std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
      high = TVec3{std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
    }
    if (finite) {
      take(low);
      take(high);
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
