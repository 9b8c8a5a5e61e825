// Fuzz target of the MDC reader: a load, then every frame of every surface decoded and every
// surface's draw array built from it, and a few steps of the animation and blink clocks, as
// the viewer does while it plays a model.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzSupport.h"
#include "engine/FileData.h"
#include "model/DrawArrays.h"
#include "model/UnitMDC.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SilenceMessages();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static TInputFile file("mdc");
  file.Write(data, size);
  TMDCFile m;
  try {
    LoadMDC(m, file.Path());
  } catch (const EInOutError&) {
    FuzzCheck(false, "the input file could not be read");
  }
  if (!m.Loaded) return 0;
  FuzzCheck(m.Surfaces.size() == m.NumSurfaces, "surface list and count differ");
  FuzzCheck(m.Frames.size() == m.NumFrames, "frame list and count differ");

  std::vector<TVec3> placed;
  const auto frames = static_cast<std::int32_t>(m.NumFrames);
  for (std::int32_t f = 0; f < frames; ++f) {
    for (TMDCSurface& s : m.Surfaces) {
      DecodeSurfaceFrame(s, false, m, f);
      DecodeSurfaceFrame(s, true, m, (f + 1) % frames);
      BuildSurfaceDrawArray(s, m.Matrix, 0.05f, placed);
    }
  }
  // Playback from the first frame: steps of a normal frame, a stall and a blink.
  m.Playing = true;
  m.BlinkEnabled = true;
  m.BlinkTime = 0.0f;
  for (float step : {0.03f, 0.25f, 1.0e6f, 0.1f}) {
    AnimateModel(m, step);
    for (TMDCSurface& s : m.Surfaces) BuildSurfaceDrawArray(s, m.Matrix, m.FrameTime, placed);
  }
  return 0;
}
