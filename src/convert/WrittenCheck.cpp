#include "convert/WrittenCheck.h"

#include <cmath>

#include "assembly/ModelFile.h"
#include "model/ModelTags.h"
#include "model/UnitMDC.h"

namespace {

float Distance(const TVec3& a, const TVec3& b) {
  const float x = a.x - b.x, y = a.y - b.y, z = a.z - b.z;
  return std::sqrt(x * x + y * y + z * z);
}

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
    float worst = 0.0f;
    for (std::size_t i = 0; i < model.Surfaces.size(); ++i) {
      TMDCSurface& s = read.Surfaces[i];
      if (s.NumVerts == 0 || f >= model.Surfaces[i].Positions.size()) continue;
      s.CurVerts.resize(s.NumVerts);
      DecodeSurfaceFrame(s, false, read, static_cast<std::int32_t>(f));
      const std::vector<TVec3>& meant = model.Surfaces[i].Positions[f];
      for (std::size_t v = 0; v < meant.size() && v < s.CurVerts.size(); ++v)
        worst = std::fmax(worst, Distance(s.CurVerts[v].Position, meant[v]));
    }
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
