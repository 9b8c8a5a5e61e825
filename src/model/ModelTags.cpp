#include "model/ModelTags.h"

#include <cmath>

#include "engine/AsciiCase.h"
#include "model/DrawArrays.h"
#include "model/SkeletalFrames.h"

namespace {

constexpr double kDegrees = 3.14159265358979323846 / 180.0;

bool Finite(const TVec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

TVec3 Lerp(const TVec3& a, const TVec3& b, float f) {
  return TVec3{a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, a.z + (b.z - a.z) * f};
}

TVec3 Scaled(const TVec3& v, float s) { return TVec3{v.x * s, v.y * s, v.z * s}; }

TVec3 Sum(const TVec3& a, const TVec3& b) { return TVec3{a.x + b.x, a.y + b.y, a.z + b.z}; }

// A file position in the view's axes.
TVec3 ToView(const TVec3& p) { return TVec3{p.x, p.z, -p.y}; }

// Tag a at fraction 0 to tag b at 1, each axis back to unit length; false when a value is not
// finite.
bool Interpolated(const TMDCTag& a, const TMDCTag& b, TModelFormat format, float f, TTagPlacement& out);

}  // namespace

TTagAxes TagAxesFromAngles(const float angles[3]) {
  const double pitch = angles[0] * kDegrees, yaw = angles[1] * kDegrees, roll = angles[2] * kDegrees;
  const double sp = std::sin(pitch), cp = std::cos(pitch);
  const double sy = std::sin(yaw), cy = std::cos(yaw);
  const double sr = std::sin(roll), cr = std::cos(roll);
  auto vec = [](double x, double y, double z) {
    return TVec3{static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
  };
  TTagAxes axes;
  axes.Axis[0] = vec(cp * cy, cp * sy, -sp);
  axes.Axis[1] = vec(sr * sp * cy - cr * sy, sr * sp * sy + cr * cy, sr * cp);
  axes.Axis[2] = vec(cr * sp * cy + sr * sy, cr * sp * sy - sr * cy, cr * cp);
  return axes;
}

TTagAxes TagAxes(const TMDCTag& tag, TModelFormat format) {
  // MD3 tags store their axes, and a skeletal model's posed tags are given as axes too.
  if (format != TModelFormat::MDC) return TTagAxes{{tag.Axis[0], tag.Axis[1], tag.Axis[2]}};
  return TagAxesFromAngles(tag.Angles);
}

bool TagInFrame(const TMDCFile& model, std::size_t t, std::size_t frame, TMDCTag& out) {
  if (IsSkeletalFormat(model.Format))
    return t <= UINT32_MAX && frame <= INT32_MAX &&
           SkeletalTagPose(model, static_cast<std::uint32_t>(t), static_cast<std::int32_t>(frame), out);
  if (t >= model.Tags.size() || frame >= model.Tags[t].size()) return false;
  out = model.Tags[t][frame];
  return true;
}

std::int32_t FindTag(const TMDCFile& model, std::string_view name) {
  for (std::size_t i = 0; i < model.TagNames.size(); ++i)
    if (EqualIgnoringAsciiCase(MDCNameToString(model.TagNames[i]), name)) return static_cast<std::int32_t>(i);
  return -1;
}

bool ShownTagPlacement(const TMDCFile& model, std::size_t tag, TTagPlacement& out) {
  if (!model.Loaded || tag >= model.Tags.size()) return false;
  if (IsSkeletalFormat(model.Format)) {
    // The clock skins its lerped pose into both arrays and marks them as no bar frame's (-1): the
    // tag is posed on the same bones. Frames picked on the bar are drawn lerped as a vertex
    // model's, and so is the tag (arrays a frame step swapped into place may hold another pose
    // than the last one skinned).
    if (tag > UINT32_MAX) return false;
    const auto t = static_cast<std::uint32_t>(tag);
    const bool clockPose = model.Playing || model.Surfaces.empty() || model.Surfaces[0].CurVertsFrame < 0;
    TMDCTag a, b;
    if (clockPose) {
      if (!SkeletalTagPose(model, t, -1, a)) return false;
      b = a;
    } else if (!SkeletalTagPose(model, t, model.CurrentFrame, a) || !SkeletalTagPose(model, t, model.NextFrame, b)) {
      return false;
    }
    return Interpolated(a, b, model.Format, clockPose ? 0.0f : LerpFraction(model.FrameTime), out);
  }
  const std::vector<TMDCTag>& frames = model.Tags[tag];
  const auto inRange = [&frames](std::int32_t f) { return f >= 0 && static_cast<std::size_t>(f) < frames.size(); };
  if (!inRange(model.CurrentFrame) || !inRange(model.NextFrame)) return false;
  return Interpolated(frames[static_cast<std::size_t>(model.CurrentFrame)],
                      frames[static_cast<std::size_t>(model.NextFrame)], model.Format, LerpFraction(model.FrameTime), out);
}

namespace {

bool Interpolated(const TMDCTag& a, const TMDCTag& b, TModelFormat format, float f, TTagPlacement& out) {
  const TTagAxes axesA = TagAxes(a, format), axesB = TagAxes(b, format);
  TTagPlacement shown;
  shown.Origin = Lerp(a.Origin, b.Origin, f);
  for (int i = 0; i < 3; ++i) {
    shown.Axis[i] = Lerp(axesA.Axis[i], axesB.Axis[i], f);
    Vec3Normalise(shown.Axis[i]);
  }
  if (!std::isfinite(f) || !Finite(shown.Origin) || !Finite(shown.Axis[0]) || !Finite(shown.Axis[1]) ||
      !Finite(shown.Axis[2]))
    return false;
  out = shown;
  return true;
}

}  // namespace

TTagPlacement ComposePlacement(const TTagPlacement& parent, const TTagPlacement& local) {
  TTagPlacement out;
  out.Origin = PlacePoint(parent, local.Origin);
  for (int i = 0; i < 3; ++i)
    out.Axis[i] = Sum(Sum(Scaled(parent.Axis[0], local.Axis[i].x), Scaled(parent.Axis[1], local.Axis[i].y)),
                      Scaled(parent.Axis[2], local.Axis[i].z));
  return out;
}

TVec3 PlacePoint(const TTagPlacement& placement, const TVec3& v) {
  return Sum(placement.Origin, Sum(Sum(Scaled(placement.Axis[0], v.x), Scaled(placement.Axis[1], v.y)),
                                   Scaled(placement.Axis[2], v.z)));
}

bool PlacementMirrors(const TTagPlacement& placement) {
  const TVec3& a = placement.Axis[0];
  const TVec3& b = placement.Axis[1];
  const TVec3& c = placement.Axis[2];
  const double det = double{a.x} * (double{b.y} * c.z - double{b.z} * c.y) -
                     double{a.y} * (double{b.x} * c.z - double{b.z} * c.x) +
                     double{a.z} * (double{b.x} * c.y - double{b.y} * c.x);
  return det < 0.0;
}

void PlacementMatrix(const TTagPlacement& placement, const float parentMatrix[16], float out[16]) {
  // The placement in the view's axes: a drawn vertex u is the file position (u.x, -u.z, u.y), so
  // the view's x, y and z axes of the placed model are its file axes 0, 2 and minus 1.
  const TVec3 minusLeft = Scaled(placement.Axis[1], -1.0f);
  const TVec3 columns[4] = {ToView(placement.Axis[0]), ToView(placement.Axis[2]), ToView(minusLeft),
                            ToView(placement.Origin)};
  float local[16];
  for (int c = 0; c < 4; ++c) {
    local[c * 4 + 0] = columns[c].x;
    local[c * 4 + 1] = columns[c].y;
    local[c * 4 + 2] = columns[c].z;
    local[c * 4 + 3] = c == 3 ? 1.0f : 0.0f;
  }
  float product[16];
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) {
      float s = 0.0f;
      for (int k = 0; k < 4; ++k) s += parentMatrix[k * 4 + r] * local[c * 4 + k];
      product[c * 4 + r] = s;
    }
  for (int i = 0; i < 16; ++i) out[i] = product[i];
}
