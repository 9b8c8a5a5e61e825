/*
 * Writes weighted meshes: WriteMDM produces a whole MDM file, while WriteMeshSurfaces and
 * WriteMeshHeaderStart are the parts an MDS file shares. Each surface, and the file itself, starts
 * as a reserved gap whose header is placed after its data, when the offsets are known. The mds
 * flag travels down to WriteSurface, where it changes the vertex record and the default ident.
 * Offsets inside a surface count from its header, those in the file header from the start of the
 * file.
 */
#include "formats/MDMWriter.h"

namespace {

constexpr std::size_t kHeaderSize = 100;
// Ident 4, two names of 64 each and eleven 4-byte fields: 4 + 128 + 44 = 176. It must match what
// WriteSurface puts in its header.
constexpr std::size_t kSurfaceHeaderSize = 176;

void Vec(TByteSink& out, const TVec3& v) {
  out.F32(v.x);
  out.F32(v.y);
  out.F32(v.z);
}

void I32(TByteSink& out, std::int32_t v) { out.U32(static_cast<std::uint32_t>(v)); }

void WriteSurface(TByteSink& out, const TMDMWriterSurface& s, bool mds, TMDMWriterSurfaceLayout& lay) {
  const std::size_t start = out.Reserve(kSurfaceHeaderSize);
  lay.Start = static_cast<std::uint32_t>(start);
  auto rel = [&] { return static_cast<std::uint32_t>(out.Pos() - start); };
  lay.OfsVerts = rel();
  // Vertex records vary in length, so a reader has to walk them in order. In an MDM a vertex with
  // two weights takes 24 + 2 * 20 = 64 bytes; in an MDS it takes 72.
  for (const TMDMWriterVertex& v : s.Vertices) {
    Vec(out, v.Normal);
    out.F32(v.S);
    out.F32(v.T);
    I32(out, static_cast<std::int32_t>(v.Weights.size()));
    if (mds) {
      I32(out, v.FixedParent);
      out.F32(v.FixedDist);
    }
    for (const TMDMWriterWeight& w : v.Weights) {
      I32(out, w.Bone);
      out.F32(w.Weight);
      Vec(out, w.Offset);
    }
  }
  lay.OfsTriangles = rel();
  for (const auto& t : s.Triangles)
    for (std::int32_t i : t) I32(out, i);
  lay.OfsCollapseMap = rel();
  if (s.CollapseMap.empty()) {
    // Four vertices give the map 0, 0, 1, 2. Vertex 0 maps to itself because it has no
    // predecessor.
    for (std::size_t j = 0; j < s.Vertices.size(); ++j) I32(out, j == 0 ? 0 : static_cast<std::int32_t>(j - 1));
  } else {
    for (std::int32_t c : s.CollapseMap) I32(out, c);
  }
  lay.OfsBoneReferences = rel();
  for (std::int32_t b : s.BoneReferences) I32(out, b);
  lay.OfsEnd = rel();

  TByteSink header;
  // Any negative Ident selects the default, so a negative one cannot be written to the file.
  I32(header, s.Ident >= 0 ? s.Ident : (mds ? 8 : 9));
  header.Name(s.Name);
  header.Name(s.Shader);
  I32(header, 0);  // shaderIndex
  I32(header, s.MinLod);
  // The distance from the surface back to the start of the sink, hence negative: the first surface
  // of an MDM, right after the 100-byte header, stores -100. This holds only if the sink starts at
  // the beginning of the file.
  I32(header, -static_cast<std::int32_t>(start));
  I32(header, static_cast<std::int32_t>(s.Vertices.size()));
  I32(header, static_cast<std::int32_t>(lay.OfsVerts));
  I32(header, static_cast<std::int32_t>(s.Triangles.size()));
  I32(header, static_cast<std::int32_t>(lay.OfsTriangles));
  I32(header, static_cast<std::int32_t>(lay.OfsCollapseMap));
  I32(header, static_cast<std::int32_t>(s.BoneReferences.size()));
  I32(header, static_cast<std::int32_t>(lay.OfsBoneReferences));
  I32(header, static_cast<std::int32_t>(lay.OfsEnd));
  out.Place(start, header);
}

}  // namespace

void WriteMeshSurfaces(TByteSink& out, const std::vector<TMDMWriterSurface>& surfaces, bool mds,
                       std::vector<TMDMWriterSurfaceLayout>* layouts) {
  for (const TMDMWriterSurface& s : surfaces) {
    TMDMWriterSurfaceLayout lay;
    WriteSurface(out, s, mds, lay);
    // Appended without clearing, so entries already in the list stay in front.
    if (layouts) layouts->push_back(lay);
  }
}

void WriteMeshHeaderStart(TByteSink& header, const std::array<char, 4>& ident, std::int32_t version,
                          const std::string& name, float lodScale, float lodBias) {
  for (char c : ident) header.U8(static_cast<std::uint8_t>(c));
  I32(header, version);
  header.Name(name);
  header.F32(lodScale);
  header.F32(lodBias);
}

std::vector<std::uint8_t> WriteMDM(const TMDMWriterModel& m, TMDMWriterLayout* layoutOut) {
  TMDMWriterLayout lay;
  TByteSink out;
  out.Reserve(kHeaderSize);
  lay.OfsSurfaces = out.Pos();
  WriteMeshSurfaces(out, m.Surfaces, false, &lay.Surfaces);
  lay.OfsTags = out.Pos();
  for (const TMDMWriterTag& t : m.Tags) {
    lay.Tags.push_back(out.Pos());
    out.Name(t.Name);
    for (const TVec3& a : t.Axis) Vec(out, a);
    I32(out, t.Bone);
    Vec(out, t.Offset);
    I32(out, static_cast<std::int32_t>(t.BoneReferences.size()));
    // The fixed part of a tag is 64 (name) + 36 (axis) + 4 (bone) + 12 (offset) + 12 (these three
    // integers) = 128 bytes, and the bone references follow it directly. The next field is the
    // tag's full size: with three references, 128 + 12 = 140.
    I32(out, 128);
    I32(out, static_cast<std::int32_t>(128 + 4 * t.BoneReferences.size()));
    for (std::int32_t b : t.BoneReferences) I32(out, b);
  }
  lay.OfsEnd = out.Pos();

  TByteSink header;
  WriteMeshHeaderStart(header, m.Ident, m.Version, m.Name, m.LodScale, m.LodBias);
  I32(header, static_cast<std::int32_t>(m.Surfaces.size()));
  I32(header, static_cast<std::int32_t>(lay.OfsSurfaces));
  I32(header, static_cast<std::int32_t>(m.Tags.size()));
  I32(header, static_cast<std::int32_t>(lay.OfsTags));
  I32(header, static_cast<std::int32_t>(lay.OfsEnd));
  out.Place(0, header);
  if (layoutOut) *layoutOut = lay;
  return std::move(out.Bytes);
}
