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

// The largest squared distance of read[v]'s position from meant[v] over n vertices, a value that
// is not a number passed over. Four running maxima, one a vertex in turn, so that no comparison
// waits for the one before it.
float LargestSquaredDistance(const TMDCVertex* read, const TVec3* meant, std::size_t n) {
  float largest[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  std::size_t v = 0;
  for (; v + 4 <= n; v += 4)
    for (std::size_t k = 0; k < 4; ++k) {
      const float squared = SquaredDistance(read[v + k].Position, meant[v + k]);
      largest[k] = squared > largest[k] ? squared : largest[k];
    }
  for (; v < n; ++v) {
    const float squared = SquaredDistance(read[v].Position, meant[v]);
    largest[0] = squared > largest[0] ? squared : largest[0];
  }
  return std::max(std::max(largest[0], largest[1]), std::max(largest[2], largest[3]));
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
    // The largest squared distance first, its root once: the root never falls as its argument
    // grows, so the root of the largest square is the largest distance.
    float worst = 0.0f;
    for (std::size_t i = 0; i < model.Surfaces.size(); ++i) {
      TMDCSurface& s = read.Surfaces[i];
      if (s.NumVerts == 0 || f >= model.Surfaces[i].Positions.size()) continue;
      s.CurVerts.resize(s.NumVerts);
      DecodeSurfaceFrame(s, false, read, static_cast<std::int32_t>(f));
      const std::vector<TVec3>& meant = model.Surfaces[i].Positions[f];
      worst = std::max(worst, LargestSquaredDistance(s.CurVerts.data(), meant.data(), std::min(meant.size(), s.CurVerts.size())));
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
