// What the model fuzz targets share: the load of one input, and what they do with a model that
// loaded: every frame of every surface decoded and every surface's draw array built from it,
// then a few steps of the animation and blink clocks, as the viewer does while it plays a model.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "engine/FileData.h"
#include "model/DrawArrays.h"
#include "model/UnitMDC.h"

// Writes the input to file and loads it into m with load (LoadMDC or LoadMD3); returns Loaded.
inline bool LoadFuzzInput(TInputFile& file, const std::uint8_t* data, std::size_t size, TMDCFile& m,
                          bool (*load)(TMDCFile&, const std::string&, TMDCLoadFailure*)) {
  file.Write(data, size);
  try {
    load(m, file.Path(), nullptr);
  } catch (const EInOutError&) {
    FuzzCheck(false, "the input file could not be read");
  }
  return m.Loaded;
}

inline void PlayLoadedModel(TMDCFile& m) {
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
}
