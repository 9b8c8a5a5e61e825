#include "model/UnitMD3.h"

#include <cstring>
#include <utility>

#include "engine/BinaryReader.h"
#include "engine/FileData.h"
#include "files/GameFolder.h"
#include "model/ModelReadSupport.h"

namespace {

constexpr std::size_t kFileHeaderSize = 108;
constexpr std::size_t kTagSize = 112;
constexpr std::size_t kSurfaceHeaderSize = 108;
constexpr std::size_t kVertexSize = kStoredBaseVertexSize;
constexpr std::uint32_t kVersion = 15;
// Frames are numbered in the record's 16-bit frame tables.
constexpr std::uint32_t kMaxFrames = 65536;

// The fields of a header stored as i32: a negative one fails the load.
void CheckCount(std::uint32_t value, const std::string& what) {
  if (static_cast<std::int32_t>(value) < 0) FailLoad(what + " is negative");
}

// A section at a stored i32 offset: a negative offset lies outside the file as surely as one
// past its end (when anything is read there).
void CheckSection(const TBinaryReader& in, std::uint64_t base, std::uint32_t offset, std::uint64_t count,
                  std::uint64_t elemSize, const std::string& what) {
  if (count > 0 && elemSize > 0 && static_cast<std::int32_t>(offset) < 0) FailLoad(what + " lie outside the file");
  CheckSpan(in, base + offset, count, elemSize, what);
}

void ReadFileHeader(const TBinaryReader& in, TMDCFile& m) {
  in.Bytes(0, m.Ident, 4);
  m.Version = in.U32(4);
  ReadName(in, 8, m.Name);
  m.Flags = in.U32(72);
  m.NumFrames = in.U32(76);
  m.NumTags = in.U32(80);
  m.NumSurfaces = in.U32(84);
  m.NumSkins = in.U32(88);
  m.OfsFrames = in.U32(92);
  m.OfsTagNames = 0;  // tags carry their names
  m.OfsTags = in.U32(96);
  m.OfsSurfaces = in.U32(100);
  m.OfsEnd = in.U32(104);
  m.Format = TModelFormat::MD3;
}

// The 108-byte surface header, in the record's fields: the vertex records become the base
// blocks, one per frame, and there are no compressed blocks or frame index tables.
void ReadSurfaceHeader(const TBinaryReader& in, std::size_t pos, TMDCSurface& s) {
  s.Ident = in.U32(pos);
  ReadName(in, pos + 4, s.Name);
  s.Flags = in.U32(pos + 68);
  s.NumBaseFrames = in.U32(pos + 72);
  s.NumCompFrames = 0;
  s.NumShaders = in.U32(pos + 76);
  s.NumVerts = in.U32(pos + 80);
  s.NumTriangles = in.U32(pos + 84);
  s.OfsTriangles = in.U32(pos + 88);
  s.OfsShaders = in.U32(pos + 92);
  s.OfsTexCoords = in.U32(pos + 96);
  s.OfsBaseVerts = in.U32(pos + 100);
  s.OfsEnd = in.U32(pos + 104);
}

bool IsSurfaceIdent(const TMDCSurface& s) { return std::memcmp(&s.Ident, "IDP3", 4) == 0; }

// Reads the data of one surface whose header is already in s, at pos. All its frames' vertices
// are one block in the file, frame f from vertex f * NumVerts on; the frames view it there.
void ReadSurface(TMDCSurface& s, std::uint64_t pos, const TBinaryReader& in, TMemoryBudget& budget,
                 std::uint32_t numFrames, std::uint32_t surfaceIndex) {
  const std::string label = "surface " + std::to_string(surfaceIndex) + ": ";
  CheckCount(s.NumBaseFrames, label + "the frame count");
  CheckCount(s.NumShaders, label + "the shader count");
  CheckCount(s.NumVerts, label + "the vertex count");
  CheckCount(s.NumTriangles, label + "the triangle count");
  if (s.NumBaseFrames != numFrames) {
    FailLoad(label + "it has " + std::to_string(s.NumBaseFrames) + " frames, the model " + std::to_string(numFrames));
  }
  CheckSection(in, pos, s.OfsShaders, s.NumShaders, 68, label + "shader references");
  CheckSection(in, pos, s.OfsTriangles, s.NumTriangles, 12, label + "triangles");
  CheckSection(in, pos, s.OfsTexCoords, s.NumVerts, 8, label + "texture coordinates");
  const std::uint64_t count = std::uint64_t{numFrames} * s.NumVerts;
  CheckSection(in, pos, s.OfsBaseVerts, count, kVertexSize, label + "vertices");
  ReadCommonSurfaceSections(s, pos, in, budget, numFrames, label);

  const TBaseVertices block(in.Data + pos + s.OfsBaseVerts, static_cast<std::size_t>(count));
  s.BaseBlocks.push_back(block);
  const std::uint64_t stride = std::uint64_t{s.NumVerts} * kVertexSize;
  for (std::uint32_t f = 0; f < numFrames; ++f) {
    s.BaseFrameIndex[f] = static_cast<std::uint16_t>(f);
    s.CompFrameIndex[f] = kNoCompFrame;
    TBaseFrame& frame = s.BaseFrames[f];
    frame.Verts = block.subspan(std::size_t{f} * s.NumVerts, s.NumVerts);
    frame.FileOffset = AsFileOffset(pos + s.OfsBaseVerts + f * stride);
    frame.Count = static_cast<std::int32_t>(s.NumVerts);
  }
}

// Everything of a load after the header has passed; throws TLoadFailure on any fault.
void ReadModelBody(TMDCFile& m, const TBinaryReader& in, TMemoryBudget& budget, const std::string&) {
  CheckCount(m.NumFrames, "the frame count");
  CheckCount(m.NumTags, "the tag count");
  CheckCount(m.NumSurfaces, "the surface count");
  if (m.NumFrames > kMaxFrames) FailLoad("more than " + std::to_string(kMaxFrames) + " frames");
  CheckSection(in, 0, m.OfsFrames, m.NumFrames, kFrameRecordSize, "frame records");
  CheckSection(in, 0, m.OfsTags, std::uint64_t{m.NumFrames} * m.NumTags, kTagSize, "tags");
  SizeModelArrays(m, budget);
  ReadFrameRecords(m, in);

  // Surfaces are appended as they are read rather than sized from the header's count, so a
  // hostile count costs nothing; each starts its predecessor's OfsEnd (never negative) on.
  CheckSection(in, 0, m.OfsSurfaces, m.NumSurfaces > 0 ? 1 : 0, kSurfaceHeaderSize, "surface 0: header");
  std::uint64_t pos = m.OfsSurfaces;
  const std::uint32_t claimed = m.NumSurfaces;
  for (std::uint32_t i = 0; i < claimed; ++i) {
    const std::string label = "surface " + std::to_string(i) + ": ";
    CheckSpan(in, pos, 1, kSurfaceHeaderSize, label + "header");
    TMDCSurface surface;
    ReadSurfaceHeader(in, static_cast<std::size_t>(pos), surface);
    if (!IsSurfaceIdent(surface)) {
      m.NumSurfaces = i;
      break;
    }
    budget.Charge(1, sizeof(TMDCSurface), "surfaces");
    surface.FileOffset = AsFileOffset(pos);
    ReadSurface(surface, pos, in, budget, m.NumFrames, i);
    CheckCount(surface.OfsEnd, label + "the end offset");
    CheckSurfaceEnd(surface, kSurfaceHeaderSize, i + 1 == claimed, i);
    pos += surface.OfsEnd;
    AddSurface(m, std::move(surface), i);
  }

  for (std::uint32_t f = 0; f < m.NumFrames; ++f) {
    for (std::uint32_t t = 0; t < m.NumTags; ++t) {
      const std::size_t off = static_cast<std::size_t>(m.OfsTags + (std::uint64_t{f} * m.NumTags + t) * kTagSize);
      if (f == 0) ReadName(in, off, m.TagNames[t]);  // the tag list shows the names of frame 0
      TMDCTag& tag = m.Tags[t][f];
      tag.Origin = TVec3{in.F32(off + 64), in.F32(off + 68), in.F32(off + 72)};
      for (std::size_t r = 0; r < 3; ++r) {
        const std::size_t row = off + 76 + 12 * r;
        tag.Axis[r] = TVec3{in.F32(row), in.F32(row + 4), in.F32(row + 8)};
      }
    }
  }
}

}  // namespace

bool LoadMD3(TMDCFile& model, const std::string& fileName, TMDCLoadFailure* failure) {
  std::vector<std::uint8_t> bytes;
  std::uint64_t stored = 0;
  ReadProgramFileBytes(fileName, bytes, &stored);  // throws before the record is touched
  return LoadMD3(model, std::move(bytes), fileName, failure, stored);
}

bool LoadMD3(TMDCFile& model, std::vector<std::uint8_t> bytes, const std::string& fileName, TMDCLoadFailure* failure) {
  return LoadMD3(model, std::move(bytes), fileName, failure, UINT64_MAX);
}

bool LoadMD3(TMDCFile& model, std::vector<std::uint8_t> bytes, const std::string& fileName, TMDCLoadFailure* failure,
             std::uint64_t storedSize) {
  static constexpr TModelFormatReader kMD3{kFileHeaderSize, "IDP3", kVersion, "MD3 Header Error", ReadFileHeader,
                                           ReadModelBody};
  return LoadModelBytes(model, std::move(bytes), fileName, failure, kMD3, storedSize);
}
