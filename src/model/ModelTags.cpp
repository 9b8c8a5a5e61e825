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

std::int32_t FindTag(const TMDCFile& model, std::string_view name) {
  for (std::size_t i = 0; i < model.TagNames.size(); ++i)
    if (EqualIgnoringAsciiCase(MDCNameToString(model.TagNames[i]), name)) return static_cast<std::int32_t>(i);
  return -1;
}

bool ShownTagPlacement(const TMDCFile& model, std::size_t tag, TTagPlacement& out) {
  if (!model.Loaded || tag >= model.Tags.size()) return false;
  if (IsSkeletalFormat(model.Format)) {
    // Posed from the bones the surfaces are skinned with now, lerp and torso included.
    TMDCTag posed;
    if (!SkeletalTagPose(model, static_cast<std::uint32_t>(tag), -1, posed)) return false;
    if (!Finite(posed.Origin) || !Finite(posed.Axis[0]) || !Finite(posed.Axis[1]) || !Finite(posed.Axis[2])) return false;
    out.Origin = posed.Origin;
    for (int i = 0; i < 3; ++i) out.Axis[i] = posed.Axis[i];
    return true;
  }
  const std::vector<TMDCTag>& frames = model.Tags[tag];
  const auto inRange = [&frames](std::int32_t f) { return f >= 0 && static_cast<std::size_t>(f) < frames.size(); };
  if (!inRange(model.CurrentFrame) || !inRange(model.NextFrame)) return false;
  const TMDCTag& a = frames[static_cast<std::size_t>(model.CurrentFrame)];
  const TMDCTag& b = frames[static_cast<std::size_t>(model.NextFrame)];
  const float f = LerpFraction(model.FrameTime);
  const TTagAxes axesA = TagAxes(a, model.Format), axesB = TagAxes(b, model.Format);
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
