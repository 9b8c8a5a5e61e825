/*
 * Turns the bytes of a bone-weighted mesh file into a model record. Both LoadMDM forms end in
 * LoadModelBytes, which is handed one table with the header size, the identifier, the version and
 * the two reader functions. ReadFileHeader fills the record's counts and offsets, while ReadBody
 * builds the mesh in an object of its own and hands it to the record once surfaces and tags are
 * read.
 */
#include "model/UnitMDM.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "engine/FileData.h"
#include "files/GameFolder.h"
#include "model/ModelReadSupport.h"
#include "model/SkeletalFrames.h"
#include "model/SkeletalRead.h"

namespace {

constexpr std::size_t kHeaderSize = 100;
constexpr std::int32_t kVersion = 3;
constexpr std::int32_t kSurfaceIdent = 9;

void ReadMeshHeader(const TBinaryReader& in, TSkeletalMesh& mesh) {
  in.Bytes(0, mesh.Ident, 4);
  mesh.Version = in.I32(4);
  ReadName(in, 8, mesh.Name);
  mesh.LodScale = in.F32(72);
  mesh.LodBias = in.F32(76);
  mesh.NumSurfaces = in.I32(80);
  mesh.OfsSurfaces = in.I32(84);
  mesh.NumTags = in.I32(88);
  mesh.OfsTags = in.I32(92);
  mesh.OfsEnd = in.I32(96);
}

void ReadFileHeader(const TBinaryReader& in, TMDCFile& m) {
  // A scratch mesh: ReadBody reads the same header again into the mesh that is kept.
  TSkeletalMesh mesh;
  ReadMeshHeader(in, mesh);
  StartRecordHeader(m, mesh.Ident, mesh.Version, mesh.Name, TModelFormat::MDM);
  // A negative count wraps here, -1 becoming 4294967295; ReadBody works from the signed values in
  // its own mesh.
  m.NumTags = static_cast<std::uint32_t>(mesh.NumTags);
  m.NumSurfaces = static_cast<std::uint32_t>(mesh.NumSurfaces);
  m.OfsTags = static_cast<std::uint32_t>(mesh.OfsTags);
  m.OfsSurfaces = static_cast<std::uint32_t>(mesh.OfsSurfaces);
  m.OfsEnd = static_cast<std::uint32_t>(mesh.OfsEnd);
}

void ReadBody(TMDCFile& m, const TBinaryReader& whole, TMemoryBudget& budget, const std::string& fileName) {
  auto mesh = std::make_shared<TSkeletalMesh>();
  ReadMeshHeader(whole, *mesh);
  mesh->FileName = fileName;
  if (!std::isfinite(mesh->LodScale) || !std::isfinite(mesh->LodBias)) FailLoad("the detail scale or bias is not a finite number");
  const TBinaryReader in = BytesUpToEnd(whole, mesh->OfsEnd, kHeaderSize);
  // The 24 bytes are six 4-byte fields: three of the normal, two of the texture coordinates and
  // the weight count. The bone limit is the fixed maximum because the skeleton, and so its real
  // bone count, comes from elsewhere.
  static constexpr TMeshLayout kLayout{24, kSurfaceIdent, kMaxSkeletalBones, "0 to 127"};
  ReadMeshSurfaces(in, *mesh, m, budget, kLayout);
  ReadMDMTags(in, *mesh, budget);
  SetRecordTags(m, *mesh, budget);
  // The move empties the local pointer, so the tags must be set from the mesh before it.
  m.Skeletal.Mesh = std::move(mesh);
  ResetSkeletalFrames(m);
}

}  // namespace

bool LoadMDM(TMDCFile& model, const std::string& fileName, TMDCLoadFailure* failure) {
  std::vector<std::uint8_t> bytes;
  std::uint64_t stored = 0;
  ReadProgramFileBytes(fileName, bytes, &stored);  // throws before the record is touched
  return LoadMDM(model, std::move(bytes), fileName, failure, stored);
}

bool LoadMDM(TMDCFile& model, std::vector<std::uint8_t> bytes, const std::string& fileName, TMDCLoadFailure* failure,
             std::uint64_t storedSize) {
  static constexpr TModelFormatReader kMDM{kHeaderSize, "MDMW", kVersion, "MDM Header Error", ReadFileHeader, ReadBody};
  return LoadModelBytes(model, std::move(bytes), fileName, failure, kMDM, storedSize);
}
