// Fuzz target of the MD3 reader: a load, then the frames checked to be the base frames an MD3
// file makes and the model played as the viewer plays it (FuzzModel.h).
#include <cstddef>
#include <cstdint>

#include "FuzzModel.h"
#include "model/UnitMD3.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SilenceMessages();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static TInputFile file("md3");
  TMDCFile m;
  if (!LoadFuzzInput(file, data, size, m, LoadMD3)) return 0;
  FuzzCheck(m.Format == TModelFormat::MD3, "an MD3 load left another format");
  for (const TMDCSurface& s : m.Surfaces) {
    for (std::uint32_t f = 0; f < m.NumFrames; ++f) {
      FuzzCheck(s.BaseFrameIndex[f] == f && s.CompFrameIndex[f] == kNoCompFrame, "an MD3 frame is not its own base");
      FuzzCheck(s.BaseFrames[f].Verts.size() == s.NumVerts, "a frame's view is not NumVerts long");
    }
  }
  PlayLoadedModel(m);
  return 0;
}
