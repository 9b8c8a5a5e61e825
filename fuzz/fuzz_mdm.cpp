// Fuzz target of the MDM reader: a load, then the mesh put on a skeleton of the most bones a mesh
// may name and played as the viewer plays it (FuzzModel.h), tags posed and detail collapsed.
#include <cstddef>
#include <cstdint>

#include "formats/MDXWriter.h"
#include "FuzzSkeletal.h"
#include "model/UnitMDM.h"
#include "model/UnitMDX.h"

namespace {

// 128 bones in a chain over three frames, each turned a little more.
std::shared_ptr<const TSkeleton> WideSkeleton() {
  TMDXWriterModel w;
  for (std::int32_t b = 0; b < kMaxSkeletalBones; ++b) w.Bones.push_back({"b" + std::to_string(b), b - 1, (b % 5) * 0.25f, 1.5f, 0});
  for (std::int16_t f = 0; f < 3; ++f) {
    TMDXWriterFrame frame;
    for (std::int32_t b = 0; b < kMaxSkeletalBones; ++b) {
      TMDXWriterBoneFrame bone;
      bone.Angles = {static_cast<std::int16_t>(f * 900 + b), static_cast<std::int16_t>(b * 300), static_cast<std::int16_t>(-f * 77)};
      bone.OfsAngles = {static_cast<std::int16_t>(b * 50), static_cast<std::int16_t>(f * 4000)};
      frame.Bones.push_back(bone);
    }
    w.Frames.push_back(frame);
  }
  return ReadMDXSkeleton(WriteMDX(w), "wide.mdx");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SilenceMessages();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static TInputFile file("mdm");
  static const std::shared_ptr<const TSkeleton> skeleton = WideSkeleton();
  FuzzCheck(skeleton != nullptr, "the fuzz skeleton did not read");
  TMDCFile m;
  if (!LoadFuzzInput(file, data, size, m, LoadMDM)) return 0;
  FuzzCheck(m.NumFrames == 0, "a mesh alone has frames");
  std::string why;
  FuzzCheck(AttachSkeleton(m, skeleton, &why), "a mesh did not fit a skeleton of 128 bones");
  PoseTagsAndDetail(m);
  PlayLoadedModel(m);
  return 0;
}
