/*
 * Turns the tables of a skeletal file into checked descriptions and ends the load through FailLoad
 * at the first fault. ReadSkeletonTables checks that both tables fit before it reads an entry,
 * while ReadMDMTags has to check tag by tag, since each tag tells where the next begins. The
 * budget is charged before the matching memory is taken. Offsets count from the start of the
 * reader's bytes, those inside a tag from the tag's start.
 */
#include "formats/SkeletalTables.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <utility>

namespace {

constexpr std::size_t kFrameHeaderSize = 52;
constexpr std::size_t kCompressedBoneSize = 12;
constexpr std::size_t kBoneInfoSize = 80;
constexpr std::size_t kMDMTagHeaderSize = 128;

// Every bone once, parents before their children; fails for a bone whose parent chain never
// reaches a root.
std::vector<std::int32_t> ParentsFirst(const std::vector<TSkeletalBone>& bones) {
  // Each pass places the bones whose parent is already placed, so a parent stored later only costs
  // another pass. With parents 1, -1, 1 the first pass places bones 1 and 2, the second bone 0,
  // giving 1, 2, 0.
  const std::size_t n = bones.size();
  std::vector<std::int32_t> order;
  order.reserve(n);
  std::vector<bool> placed(n, false);
  // At most n passes, each placing at least one bone unless a cycle remains.
  while (order.size() < n) {
    const std::size_t before = order.size();
    for (std::size_t b = 0; b < n; ++b) {
      if (placed[b]) continue;
      const std::int32_t p = bones[b].Parent;
      // The index is used unchecked: ReadSkeletonTables has already held every parent to -1 or a
      // bone of the table.
      if (p < 0 || placed[static_cast<std::size_t>(p)]) {
        placed[b] = true;
        order.push_back(static_cast<std::int32_t>(b));
      }
    }
    if (order.size() == before) FailLoad("the bones' parents form a cycle");
  }
  return order;
}

}  // namespace

// A stored offset as a position: a negative one can never lie inside the file.
std::uint64_t At(std::uint64_t base, std::int32_t offset) {
  // A negative offset becomes 2^63 - 1, beyond any file's size, yet with room for a small addition
  // without wrapping round to 0.
  return offset < 0 ? ~std::uint64_t{0} >> 1 : base + static_cast<std::uint64_t>(offset);
}

TVec3 ReadVec3(const TBinaryReader& in, std::size_t off) {
  // The direct copy relies on TVec3 being three packed floats, x, y, z, and on the caller having
  // checked the 12 bytes.
  if constexpr (std::endian::native == std::endian::little) {
    TVec3 v;
    std::memcpy(&v, in.Data + off, sizeof v);
    return v;
  } else {
    return TVec3{in.F32(off), in.F32(off + 4), in.F32(off + 8)};
  }
}

bool Finite(float f) { return std::isfinite(f); }
bool Finite(const TVec3& v) { return Finite(v.x) && Finite(v.y) && Finite(v.z); }

void CheckFinite(bool finite, const std::string& what) {
  if (!finite) FailLoad(what + " is not a finite number");
}

// Fails unless count elements of elemSize bytes at base + offset lie inside [blockStart,
// blockEnd) and inside in: the sections of a surface or tag stay within it.
void CheckBlock(const TBinaryReader& in, std::uint64_t blockStart, std::uint64_t blockEnd, std::int32_t offset,
                std::uint64_t count, std::uint64_t elemSize, const std::string& what) {
  // With no elements the offset is not looked at, so it may hold anything and must not be used
  // afterwards.
  if (count == 0) return;
  const std::uint64_t start = At(blockStart, offset);
  // SpanFits comes first, so the end is summed up only for a span already found to fit the bytes.
  if (!in.SpanFits(start, count, elemSize) || start + count * elemSize > blockEnd) {
    FailLoad(what + " lie outside " + (blockEnd == in.Size ? "the file" : "their block"));
  }
}

void CheckBone(std::int32_t bone, std::int32_t limit, const char* limitText, const std::string& what) {
  if (bone < 0 || bone >= limit) {
    FailLoad(what + " names bone " + std::to_string(bone) + ", outside " + limitText);
  }
}

void CheckCountLimit(std::int32_t value, std::int32_t limit, const std::string& what) {
  if (value < 0) FailLoad(what + " is negative");
  if (value > limit) FailLoad(what + " " + std::to_string(value) + " is above the limit of " + std::to_string(limit));
}

TBinaryReader BytesUpToEnd(const TBinaryReader& in, std::int32_t ofsEnd, std::size_t headerSize) {
  if (ofsEnd < 0 || static_cast<std::uint64_t>(ofsEnd) < headerSize) FailLoad("the end offset lies inside the header");
  if (static_cast<std::uint64_t>(ofsEnd) > in.Size) FailLoad("the end offset lies past the end of the file");
  // Only the size shrinks; the data pointer stays, so stored offsets still count from the same
  // start.
  return TBinaryReader{in.Data, static_cast<std::size_t>(ofsEnd)};
}

void ReadSkeletonTables(const TBinaryReader& in, TSkeleton& sk, TMemoryBudget& budget) {
  if (sk.NumFrames < 1) FailLoad("the skeleton has no frames");
  if (sk.NumBones < 1 || sk.NumBones > kMaxSkeletalBones) {
    FailLoad("the bone count " + std::to_string(sk.NumBones) + " lies outside 1 to " + std::to_string(kMaxSkeletalBones));
  }
  if (sk.TorsoParent < 0 || sk.TorsoParent >= sk.NumBones) {
    FailLoad("the torso parent " + std::to_string(sk.TorsoParent) + " is no bone");
  }
  const std::uint64_t nb = static_cast<std::uint64_t>(sk.NumBones);
  // A frame is its header and then all its bones: with 50 bones, 52 + 12 * 50 = 652 bytes.
  const std::uint64_t frameSize = kFrameHeaderSize + kCompressedBoneSize * nb;
  CheckBlock(in, 0, in.Size, sk.OfsFrames, static_cast<std::uint64_t>(sk.NumFrames), frameSize, "frames");
  CheckBlock(in, 0, in.Size, sk.OfsBones, nb, kBoneInfoSize, "bone descriptions");
  budget.Charge(static_cast<std::uint64_t>(sk.NumFrames), sizeof(TSkeletalFrame), "frames");
  budget.Charge(nb, sizeof(TSkeletalBone) + 2 * sizeof(std::int32_t), "bones");

  sk.Bones.assign(nb, TSkeletalBone{});
  for (std::int32_t b = 0; b < sk.NumBones; ++b) {
    const std::size_t off = static_cast<std::size_t>(sk.OfsBones) + kBoneInfoSize * static_cast<std::size_t>(b);
    TSkeletalBone& bone = sk.Bones[static_cast<std::size_t>(b)];
    const std::string label = "bone " + std::to_string(b);
    ReadName(in, off, bone.Name);
    bone.Parent = in.I32(off + 64);
    bone.TorsoWeight = in.F32(off + 68);
    bone.ParentDist = in.F32(off + 72);
    bone.Flags = in.I32(off + 76);
    // A bone naming itself fails here; longer loops are found by ParentsFirst, which needs this
    // range check to index by parent.
    if (bone.Parent < -1 || bone.Parent >= sk.NumBones || bone.Parent == b) {
      FailLoad(label + ": its parent " + std::to_string(bone.Parent) + " is no other bone");
    }
    CheckFinite(Finite(bone.TorsoWeight), label + ": the torso weight");
    CheckFinite(Finite(bone.ParentDist), label + ": the parent distance");
  }
  // Comes after the loop because a bone may name a parent described later in the table.
  sk.Order = ParentsFirst(sk.Bones);

  sk.Frames.assign(static_cast<std::size_t>(sk.NumFrames), TSkeletalFrame{});
  sk.FrameStride = static_cast<std::size_t>(frameSize);
  // Points past the first frame's header, so that steps of FrameStride land on each frame's first
  // bone: with 50 bones, bone 2 of frame 1 lies 652 + 24 = 676 bytes on. It is a view, valid only
  // while in's bytes live.
  sk.BoneFrameData = in.Data + static_cast<std::size_t>(sk.OfsFrames) + kFrameHeaderSize;
  for (std::int32_t f = 0; f < sk.NumFrames; ++f) {
    const std::size_t off = static_cast<std::size_t>(sk.OfsFrames + frameSize * static_cast<std::uint64_t>(f));
    TSkeletalFrame& frame = sk.Frames[static_cast<std::size_t>(f)];
    frame.Bounds[0] = ReadVec3(in, off);
    frame.Bounds[1] = ReadVec3(in, off + 12);
    frame.LocalOrigin = ReadVec3(in, off + 24);
    frame.Radius = in.F32(off + 36);
    frame.ParentOffset = ReadVec3(in, off + 40);
    // Only the header needs this test: the bone angles are stored as 16-bit integers.
    if (!Finite(frame.Bounds[0]) || !Finite(frame.Bounds[1]) || !Finite(frame.LocalOrigin) || !Finite(frame.Radius) ||
        !Finite(frame.ParentOffset)) {
      FailLoad("frame " + std::to_string(f) + ": its header holds a number that is not finite");
    }
  }
}

void ReadMDMTags(const TBinaryReader& in, TSkeletalMesh& mesh, TMemoryBudget& budget) {
  CheckCountLimit(mesh.NumTags, kMaxSkeletalTags, "the tag count");
  budget.Charge(static_cast<std::uint64_t>(mesh.NumTags), sizeof(TSkeletalTag), "tags");
  std::uint64_t pos = At(0, mesh.OfsTags);
  for (std::int32_t i = 0; i < mesh.NumTags; ++i) {
    const std::string label = "tag " + std::to_string(i) + ": ";
    if (!in.SpanFits(pos, 1, kMDMTagHeaderSize)) FailLoad(label + "its header lies outside the file");
    const auto p = static_cast<std::size_t>(pos);
    TSkeletalTag tag;
    ReadName(in, p, tag.Name);
    for (std::size_t r = 0; r < 3; ++r) tag.Axis[r] = ReadVec3(in, p + 64 + 12 * r);
    tag.Bone = in.I32(p + 100);
    tag.Offset = ReadVec3(in, p + 104);
    const std::int32_t numRefs = in.I32(p + 116);
    const std::int32_t ofsRefs = in.I32(p + 120);
    const std::int32_t ofsEnd = in.I32(p + 124);
    CheckFinite(Finite(tag.Axis[0]) && Finite(tag.Axis[1]) && Finite(tag.Axis[2]), label + "an axis");
    CheckFinite(Finite(tag.Offset), label + "the offset");
    // The skeleton's own bone count is not known here, so indices are held to the fixed limit and
    // HighestBone notes how far they reach.
    CheckBone(tag.Bone, kMaxSkeletalBones, "0 to 127", label + "it");
    // An end of at least 128 also moves pos forward with each tag, so the chain cannot loop.
    if (ofsEnd < static_cast<std::int32_t>(kMDMTagHeaderSize)) FailLoad(label + "its end lies inside its header");
    const std::uint64_t end = pos + static_cast<std::uint64_t>(ofsEnd);
    if (end > in.Size) FailLoad(label + "its end lies past the end of the file");
    if (numRefs < 0) FailLoad(label + "the bone reference count is negative");
    CheckBlock(in, pos, end, ofsRefs, static_cast<std::uint64_t>(numRefs), 4, label + "bone references");
    budget.Charge(static_cast<std::uint64_t>(numRefs), sizeof(std::int32_t), "tag bone references");
    tag.BoneReferences.reserve(static_cast<std::size_t>(numRefs));
    for (std::int32_t k = 0; k < numRefs; ++k) {
      // References count from the tag's start: for a tag at 1000 with offset 128, the third is
      // read at 1000 + 128 + 8 = 1136.
      const std::int32_t bone = in.I32(static_cast<std::size_t>(At(pos, ofsRefs) + 4 * static_cast<std::uint64_t>(k)));
      CheckBone(bone, kMaxSkeletalBones, "0 to 127", label + "a bone reference");
      tag.BoneReferences.push_back(bone);
      if (bone > mesh.HighestBone) mesh.HighestBone = bone;
    }
    if (tag.Bone > mesh.HighestBone) mesh.HighestBone = tag.Bone;
    mesh.Tags.push_back(std::move(tag));
    pos = end;
  }
}
