/*
 * Reads bone skeletons, either as a model record of their own or as a bare skeleton to pair with a
 * mesh. LoadMDX goes through LoadModelBytes with a table of readers; ReadMDXSkeleton makes the
 * header checks itself and reports a reason in text. Both paths meet in ReadSkeleton, which reads
 * the header and tables and makes the skeleton a co-owner of the file's bytes.
 */
#include "model/UnitMDX.h"

#include <cstring>
#include <new>
#include <utility>

#include "engine/FileData.h"
#include "files/GameFolder.h"
#include "model/ModelReadSupport.h"
#include "model/SkeletalFrames.h"
#include "model/SkeletalRead.h"

namespace {

constexpr std::size_t kHeaderSize = 96;
constexpr std::int32_t kVersion = 2;

void ReadSkeletonHeader(const TBinaryReader& in, TSkeleton& sk) {
  in.Bytes(0, sk.Ident, 4);
  sk.Version = in.I32(4);
  ReadName(in, 8, sk.Name);
  sk.NumFrames = in.I32(72);
  sk.NumBones = in.I32(76);
  sk.OfsFrames = in.I32(80);
  sk.OfsBones = in.I32(84);
  sk.TorsoParent = in.I32(88);
  sk.OfsEnd = in.I32(92);
}

void ReadFileHeader(const TBinaryReader& in, TMDCFile& m) {
  // Serves only to fill the record's header fields; ReadSkeleton reads the header anew for the
  // skeleton that is kept.
  TSkeleton sk;
  ReadSkeletonHeader(in, sk);
  // NumFrames is set from the skeleton once it is read.
  StartRecordHeader(m, sk.Ident, sk.Version, sk.Name, TModelFormat::MDX);
  m.OfsFrames = static_cast<std::uint32_t>(sk.OfsFrames);
  m.OfsEnd = static_cast<std::uint32_t>(sk.OfsEnd);
}

// The skeleton in whole, the bytes bytes holds (kept by the skeleton, which views them).
std::shared_ptr<TSkeleton> ReadSkeleton(const TBinaryReader& whole, std::shared_ptr<const std::vector<std::uint8_t>> bytes,
                                        TMemoryBudget& budget, const std::string& fileName) {
  auto sk = std::make_shared<TSkeleton>();
  // Shared ownership keeps the bytes alive after the caller lets go of them, as the frames are
  // still read from there.
  sk->Bytes = std::move(bytes);
  ReadSkeletonHeader(whole, *sk);
  sk->FileName = fileName;
  // The tables are read through this shorter view, so they must end by the file's own end offset
  // even when more bytes follow.
  const TBinaryReader in = BytesUpToEnd(whole, sk->OfsEnd, kHeaderSize);
  ReadSkeletonTables(in, *sk, budget);
  return sk;
}

void ReadBody(TMDCFile& m, const TBinaryReader& in, TMemoryBudget& budget, const std::string& fileName) {
  // The record and its skeleton share one copy of the file through FileBytes.
  m.Skeletal.Skeletons.push_back(ReadSkeleton(in, m.FileBytes, budget, fileName));
  m.Skeletal.SkeletonFiles.push_back(fileName);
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
  static constexpr TModelFormatReader kMDX{kHeaderSize, "MDXW", kVersion, "MDX Header Error", ReadFileHeader, ReadBody};
  return LoadModelBytes(model, std::move(bytes), fileName, failure, kMDX, storedSize);
}

std::shared_ptr<const TSkeleton> ReadMDXSkeleton(std::vector<std::uint8_t> file, const std::string& fileName,
                                                 std::string* why) {
  // The bytes move into shared storage before the reader below takes their address, so that
  // address holds for as long as the skeleton does.
  const auto bytes = std::make_shared<const std::vector<std::uint8_t>>(std::move(file));
  auto fail = [&](const std::string& reason) -> std::shared_ptr<const TSkeleton> {
    if (why) *why = fileName + ": " + reason;
    return nullptr;
  };
  const TBinaryReader in{bytes->data(), bytes->size()};
  // The length test comes first: the identifier and version reads after it need at least 8 bytes.
  if (!in.SpanFits(0, 1, kHeaderSize)) return fail("the file is shorter than its 96-byte header");
  if (std::memcmp(bytes->data(), "MDXW", 4) != 0) return fail("it is no MDX skeleton (no MDXW identifier)");
  if (in.I32(4) != kVersion) return fail("its version is " + std::to_string(in.I32(4)) + ", not 2");
  try {
    // No stored size is known here, so the budget rests on the length of the bytes alone.
    TMemoryBudget budget(in.Size);
    return ReadSkeleton(in, bytes, budget, fileName);
  } catch (const TLoadFailure& f) {
    return fail(f.Reason);
  } catch (const std::bad_alloc&) {
    return fail("out of memory");
  }
}
