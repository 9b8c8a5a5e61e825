/*
 * Loads an MDX skeleton into a model record that has frames but no surfaces. The overload taking a
 * file name reads the bytes and passes them on to the other, which gives LoadModelBytes a
 * description of the format with two callbacks: one for the header, one for the body.
 */
#include "model/UnitMDX.h"

#include <cstring>
#include <new>
#include <utility>

#include "engine/FileData.h"
#include "files/GameFolder.h"
#include "formats/MDXSkeleton.h"
#include "model/ModelReadSupport.h"
#include "model/SkeletalFrames.h"
#include "model/SkeletalRead.h"

namespace {


void ReadFileHeader(const TBinaryReader& in, TMDCFile& m) {
  // A scratch skeleton: only these header fields reach the record, and ReadBody stores the
  // skeleton that is kept.
  TSkeleton sk;
  ReadMDXSkeletonHeader(in, sk);
  // NumFrames is set from the skeleton once it is read.
  StartRecordHeader(m, sk.Ident, sk.Version, sk.Name, TModelFormat::MDX);
  m.OfsFrames = static_cast<std::uint32_t>(sk.OfsFrames);
  m.OfsEnd = static_cast<std::uint32_t>(sk.OfsEnd);
}

void ReadBody(TMDCFile& m, const TBinaryReader& in, TMemoryBudget& budget, const std::string& fileName) {
  m.Skeletal.Skeletons.push_back(ReadMDXSkeletonBytes(in, m.FileBytes, budget, fileName));
  m.Skeletal.SkeletonFiles.push_back(fileName);
  // Comes last, because the frame count is taken from the skeleton stored just above.
  ResetSkeletalFrames(m);
}

}  // namespace

bool LoadMDX(TMDCFile& model, const std::string& fileName, TMDCLoadFailure* failure) {
  std::vector<std::uint8_t> bytes;
  std::uint64_t stored = 0;
  ReadProgramFileBytes(fileName, bytes, &stored);  // throws before the record is touched
  return LoadMDX(model, std::move(bytes), fileName, failure, stored);
}

bool LoadMDX(TMDCFile& model, std::vector<std::uint8_t> bytes, const std::string& fileName, TMDCLoadFailure* failure,
             std::uint64_t storedSize) {
  static constexpr TModelFormatReader kMDX{kMDXHeaderSize, "MDXW", kMDXVersion, "MDX Header Error", ReadFileHeader, ReadBody};
  return LoadModelBytes(model, std::move(bytes), fileName, failure, kMDX, storedSize);
}

