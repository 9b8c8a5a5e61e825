// Fuzz target of the MDS reader: a load, then every frame skinned and played as the viewer plays
// it (FuzzModel.h), tags posed and detail collapsed.
#include <cstddef>
#include <cstdint>

#include "FuzzSkeletal.h"
#include "model/UnitMDS.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SilenceMessages();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static TInputFile file("mds");
  TMDCFile m;
  if (!LoadFuzzInput(file, data, size, m, LoadMDS)) return 0;
  FuzzCheck(m.Skeletal.Mesh != nullptr && m.Skeletal.Skeletons.size() == 1, "an MDS load lacks mesh or skeleton");
  PoseTagsAndDetail(m);
  PlayLoadedModel(m);
  return 0;
}
