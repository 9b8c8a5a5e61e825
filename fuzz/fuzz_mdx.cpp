// Fuzz target of the MDX reader: a load, then every frame posed (no surfaces to skin), played as
// the viewer plays it.
#include <cstddef>
#include <cstdint>

#include "FuzzSkeletal.h"
#include "model/UnitMDX.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SilenceMessages();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static TInputFile file("mdx");
  TMDCFile m;
  if (!LoadFuzzInput(file, data, size, m, LoadMDX)) return 0;
  FuzzCheck(m.Skeletal.Skeletons.size() == 1 && m.Surfaces.empty(), "an MDX load is not one skeleton alone");
  for (std::uint32_t f = 0; f < m.NumFrames; ++f) {
    TSkeletalHalfPose legs, torso;
    SkeletalPosesAtBar(m, static_cast<std::int32_t>(f), legs, torso);
    FuzzCheck(PoseSkeletalBones(m, legs, torso) != nullptr, "a loaded skeleton did not pose");
  }
  PoseTagsAndDetail(m);
  PlayLoadedModel(m);
  return 0;
}
