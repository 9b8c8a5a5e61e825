/*
 * Reads a model that carries skeleton, frames, weighted mesh and tags in one file. One header
 * feeds two objects, a TSkeleton and a TSkeletalMesh, which ReadBody fills in turn and then stores
 * in the record. The skeleton tables come first, because the bone indices of the surfaces and tags
 * are checked against that skeleton. Both LoadMDS forms pass through LoadModelBytes, which is
 * given the two readers in a table.
 */
#include "model/UnitMDS.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "engine/FileData.h"
#include "files/GameFolder.h"
#include "model/ModelReadSupport.h"
#include "model/SkeletalFrames.h"
#include "model/SkeletalRead.h"

namespace {

constexpr std::size_t kHeaderSize = 120;
constexpr std::size_t kTagSize = 72;
constexpr std::int32_t kVersion = 4;
constexpr std::int32_t kSurfaceIdent = 8;

// Splits the header between the two objects. Identifier, version, name and end offset go to both,
// so that each can be used without the other.
void ReadHeaders(const TBinaryReader& in, TSkeleton& sk, TSkeletalMesh& mesh) {
  in.Bytes(0, sk.Ident, 4);
  std::memcpy(mesh.Ident, sk.Ident, 4);
  sk.Version = mesh.Version = in.I32(4);
  ReadName(in, 8, sk.Name);
  mesh.Name = sk.Name;
  mesh.LodScale = in.F32(72);
  mesh.LodBias = in.F32(76);
  sk.NumFrames = in.I32(80);
  sk.NumBones = in.I32(84);
  sk.OfsFrames = in.I32(88);
  sk.OfsBones = in.I32(92);
  sk.TorsoParent = in.I32(96);
  mesh.NumSurfaces = in.I32(100);
  mesh.OfsSurfaces = in.I32(104);
  mesh.NumTags = in.I32(108);
  mesh.OfsTags = in.I32(112);
  sk.OfsEnd = mesh.OfsEnd = in.I32(116);
}

void ReadFileHeader(const TBinaryReader& in, TMDCFile& m) {
  TSkeleton sk;
  TSkeletalMesh mesh;
  ReadHeaders(in, sk, mesh);
  // NumFrames is set from the skeleton once it is read.
  StartRecordHeader(m, sk.Ident, sk.Version, sk.Name, TModelFormat::MDS);
  m.NumTags = static_cast<std::uint32_t>(mesh.NumTags);
  m.NumSurfaces = static_cast<std::uint32_t>(mesh.NumSurfaces);
  m.OfsFrames = static_cast<std::uint32_t>(sk.OfsFrames);
  m.OfsTags = static_cast<std::uint32_t>(mesh.OfsTags);
  m.OfsSurfaces = static_cast<std::uint32_t>(mesh.OfsSurfaces);
  m.OfsEnd = static_cast<std::uint32_t>(sk.OfsEnd);
}

// The tags: an array of records, each naming the bone it is.
void ReadTags(const TBinaryReader& in, TSkeletalMesh& mesh, const TSkeleton& sk, TMemoryBudget& budget) {
  // The count is checked before the casts to unsigned below, where a negative one would turn into
  // a huge number.
  CheckCountLimit(mesh.NumTags, kMaxSkeletalTags, "the tag count");
  // A negative offset becomes 2^63 - 1, far past the end of any file, so the span test can refuse
  // it. Halving the largest value leaves room to add the size of the tags without wrapping round
  // to a small offset.
  const std::uint64_t start = mesh.OfsTags < 0 ? ~std::uint64_t{0} >> 1 : static_cast<std::uint64_t>(mesh.OfsTags);
  if (!in.SpanFits(start, static_cast<std::uint64_t>(mesh.NumTags), kTagSize)) FailLoad("tags lie outside the file");
  budget.Charge(static_cast<std::uint64_t>(mesh.NumTags), sizeof(TSkeletalTag), "tags");
  for (std::int32_t i = 0; i < mesh.NumTags; ++i) {
    // With tags at 1000, tag 2 starts at 1000 + 72 * 2 = 1144. The span test above has shown that
    // the whole array fits, so the narrowing to size_t loses nothing.
    const auto off = static_cast<std::size_t>(start + kTagSize * static_cast<std::uint64_t>(i));
    const std::string label = "tag " + std::to_string(i) + ": ";
    TSkeletalTag tag;
    ReadName(in, off, tag.Name);
    tag.TorsoWeight = in.F32(off + 64);
    tag.Bone = in.I32(off + 68);
    if (!std::isfinite(tag.TorsoWeight)) FailLoad(label + "the torso weight is not a finite number");
    // Must come before the flag test, which uses the bone number as an index into sk.Bones.
    if (tag.Bone < 0 || tag.Bone >= sk.NumBones) {
      FailLoad(label + "it names bone " + std::to_string(tag.Bone) + " of " + std::to_string(sk.NumBones));
    }
    // A missing flag does not stop the load: the tag is kept and the mesh gets a warning.
    if ((sk.Bones[static_cast<std::size_t>(tag.Bone)].Flags & kTagBoneFlag) == 0) {
      mesh.Warnings.push_back(label + "its bone " + std::to_string(tag.Bone) + " is not flagged as a tag bone");
    }
    // Only ever raised here: from 7, tags on bones 5, 3 and 9 leave it at 9.
    if (tag.Bone > mesh.HighestBone) mesh.HighestBone = tag.Bone;
    mesh.Tags.push_back(std::move(tag));
  }
}

void ReadBody(TMDCFile& m, const TBinaryReader& whole, TMemoryBudget& budget, const std::string& fileName) {
  auto sk = std::make_shared<TSkeleton>();
  auto mesh = std::make_shared<TSkeletalMesh>();
  ReadHeaders(whole, *sk, *mesh);
  sk->FileName = mesh->FileName = fileName;
  sk->Bytes = m.FileBytes;  // its bone frames are read there
  mesh->TagsAreBones = true;
  if (!std::isfinite(mesh->LodScale) || !std::isfinite(mesh->LodBias)) FailLoad("the detail scale or bias is not a finite number");
  const TBinaryReader in = BytesUpToEnd(whole, sk->OfsEnd, kHeaderSize);
  ReadSkeletonTables(in, *sk, budget);
  // Kept in a named string because layout is given its c_str(), which must stay valid until
  // ReadMeshSurfaces has returned.
  const std::string limit = "the file's " + std::to_string(sk->NumBones) + " bones";
  // Each vertex header is 32 bytes, 24 as in an MDM file plus the 4-byte fixedParent and
  // fixedDist. Bones are limited by this file's own count, known since the header was read.
  const TMeshLayout layout{32, kSurfaceIdent, sk->NumBones, limit.c_str()};
  ReadMeshSurfaces(in, *mesh, m, budget, layout);
  ReadTags(in, *mesh, *sk, budget);
  SetRecordTags(m, *mesh, budget);
  // Nothing below may use mesh or sk through the local pointers once they are moved. Skeletons and
  // SkeletonFiles grow together, so that a skeleton and its file name share an index.
  m.Skeletal.Mesh = std::move(mesh);
  m.Skeletal.Skeletons.push_back(std::move(sk));
  m.Skeletal.SkeletonFiles.push_back(fileName);
  ResetSkeletalFrames(m);
}

}  // namespace

bool LoadMDS(TMDCFile& model, const std::string& fileName, TMDCLoadFailure* failure) {
  std::vector<std::uint8_t> bytes;
  std::uint64_t stored = 0;
  ReadProgramFileBytes(fileName, bytes, &stored);  // throws before the record is touched
  return LoadMDS(model, std::move(bytes), fileName, failure, stored);
}

bool LoadMDS(TMDCFile& model, std::vector<std::uint8_t> bytes, const std::string& fileName, TMDCLoadFailure* failure,
             std::uint64_t storedSize) {
  static constexpr TModelFormatReader kMDS{kHeaderSize, "MDSW", kVersion, "MDS Header Error", ReadFileHeader, ReadBody};
  return LoadModelBytes(model, std::move(bytes), fileName, failure, kMDS, storedSize);
}
