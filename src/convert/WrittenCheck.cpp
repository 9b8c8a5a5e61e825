#include "convert/WrittenCheck.h"

#include <algorithm>
#include <cmath>

#include "assembly/ModelFile.h"
#include "model/ModelTags.h"
#include "model/UnitMDC.h"

namespace {

float SquaredDistance(const TVec3& a, const TVec3& b) {
  const float x = a.x - b.x, y = a.y - b.y, z = a.z - b.z;
  return x * x + y * y + z * z;
}

float Distance(const TVec3& a, const TVec3& b) { return std::sqrt(SquaredDistance(a, b)); }

}  // namespace

bool CheckWrittenModel(const std::vector<std::uint8_t>& bytes, const std::string& fileName, const TConvertModel& model,
                       TWrittenCheck& out, std::string& error) {
  out = TWrittenCheck{};
  TMDCFile read;
  TMDCLoadFailure failure;
  if (!LoadModelFile(read, bytes, fileName, &failure)) {
    error = "the file written does not read back: " + failure.Reason;
    return false;
  }
  if (read.NumFrames != model.NumFrames || read.Surfaces.size() != model.Surfaces.size() ||
      read.NumTags != model.Tags.size()) {
    error = "the file written reads back with other counts of frames, surfaces or tags";
    return false;
  }
  for (std::size_t i = 0; i < model.Surfaces.size(); ++i) {
    if (read.Surfaces[i].NumVerts != model.Surfaces[i].TexCoords.size()) {
      error = "the file written reads back with other vertex counts";
      return false;
    }
  }
  out.FrameErrors.assign(model.NumFrames, 0.0f);
  for (std::uint32_t f = 0; f < model.NumFrames; ++f) {
    // The largest squared distance first, its root once: the root never falls as its argument
    // grows, so the root of the largest square is the largest distance.
    float worst = 0.0f;
    for (std::size_t i = 0; i < model.Surfaces.size(); ++i) {
      TMDCSurface& s = read.Surfaces[i];
      if (s.NumVerts == 0 || f >= model.Surfaces[i].Positions.size()) continue;
      s.CurVerts.resize(s.NumVerts);
      DecodeSurfaceFrame(s, false, read, static_cast<std::int32_t>(f));
      const std::vector<TVec3>& meant = model.Surfaces[i].Positions[f];
      const std::size_t n = std::min(meant.size(), s.CurVerts.size());
      for (std::size_t v = 0; v < n; ++v) {
        const float squared = SquaredDistance(s.CurVerts[v].Position, meant[v]);
        worst = squared > worst ? squared : worst;
      }
    }
    worst = std::sqrt(worst);
    out.FrameErrors[f] = worst;
    out.LargestError = std::fmax(out.LargestError, worst);
    for (std::size_t t = 0; t < model.Tags.size(); ++t) {
      TMDCTag tag;
      if (f < model.Tags[t].Origins.size() && TagInFrame(read, t, f, tag))
        out.LargestTagError = std::fmax(out.LargestTagError, Distance(tag.Origin, model.Tags[t].Origins[f]));
    }
  }
  return true;
}
