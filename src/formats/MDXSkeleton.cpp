/*
 * Loads an MDX skeleton in three layers. ReadMDXSkeleton checks size, identifier and version, sets
 * up the memory budget and turns exceptions into a null result with a reason. ReadMDXSkeletonBytes
 * builds the skeleton and lets TLoadFailure pass through, and ReadMDXSkeletonHeader copies the raw
 * header fields.
 */
#include "formats/MDXSkeleton.h"

#include <cstring>
#include <new>
#include <utility>

#include "formats/SkeletalTables.h"

// Copies without judging: the identifier, version, counts and offsets are still unchecked
// afterwards.
void ReadMDXSkeletonHeader(const TBinaryReader& in, TSkeleton& sk) {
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

std::shared_ptr<TSkeleton> ReadMDXSkeletonBytes(const TBinaryReader& whole, std::shared_ptr<const std::vector<std::uint8_t>> bytes,
                                        TMemoryBudget& budget, const std::string& fileName) {
  auto sk = std::make_shared<TSkeleton>();
  // Shared ownership keeps the file's bytes alive as long as the skeleton that views them.
  sk->Bytes = std::move(bytes);
  ReadMDXSkeletonHeader(whole, *sk);
  sk->FileName = fileName;
  // Needs OfsEnd, so the header has to be read first; the tables are then read through this view,
  // not through whole.
  const TBinaryReader in = BytesUpToEnd(whole, sk->OfsEnd, kMDXHeaderSize);
  ReadSkeletonTables(in, *sk, budget);
  return sk;
}

std::shared_ptr<const TSkeleton> ReadMDXSkeleton(std::vector<std::uint8_t> file, const std::string& fileName,
                                                 std::string* why, std::uint64_t storedSize) {
  const auto bytes = std::make_shared<const std::vector<std::uint8_t>>(std::move(file));
  auto fail = [&](const std::string& reason) -> std::shared_ptr<const TSkeleton> {
    if (why) *why = fileName + ": " + reason;
    return nullptr;
  };
  const TBinaryReader in{bytes->data(), bytes->size()};
  // Has to come before the memcmp and the version read, which assume these bytes exist.
  if (!in.SpanFits(0, 1, kMDXHeaderSize)) return fail("the file is shorter than its 96-byte header");
  if (std::memcmp(bytes->data(), "MDXW", 4) != 0) return fail("it is no MDX skeleton (no MDXW identifier)");
  if (in.I32(4) != kMDXVersion) return fail("its version is " + std::to_string(in.I32(4)) + ", not 2");
  try {
    // The budget of a model of these bytes: the skeleton keeps them, as a loaded model does.
    TMemoryBudget budget(in.Size, storedSize);
    // Charged before the tables are read, so the kept file counts against the same budget as they
    // do.
    budget.Charge(in.Size, 1, "file's bytes");
    return ReadMDXSkeletonBytes(in, bytes, budget, fileName);
  } catch (const TLoadFailure& f) {
    return fail(f.Reason);
  } catch (const std::bad_alloc&) {
    return fail("out of memory");
  }
}
