/*
 * Walks a mesh's chain of surfaces and stores each one twice at the same index: as a
 * TSkeletalSurface with weights, collapse map and bone references, and as a TMDCSurface with the
 * arrays drawing uses. ReadMeshSurfaces steps along the chain, ReadSurface checks a header and its
 * blocks before sizing arrays, and ReadVertices fills arrays ReadSurface has sized. Hard faults
 * leave by exception, while oddities become warnings and the data stays as stored.
 * StartRecordHeader zeroes the record's counts, so it has to run before ReadMeshSurfaces and
 * SetRecordTags set them.
 */
#include "model/SkeletalRead.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <utility>

namespace {

// The last header field, OfsEnd, sits at 172 and takes four bytes, which gives 176.
constexpr std::size_t kSurfaceHeaderSize = 176;
// 4 bytes of bone, 4 of weight and 12 of offset. Bounds are checked with this size but ReadWeights
// copies sizeof(TBoneWeight) per weight, so the two must stay equal.
constexpr std::size_t kWeightSize = 20;
// Soft checks: how far a real file's sums and lengths may stray from 1 before they are reported.
constexpr float kWeightSumSlack = 1e-3f;
// Applied to the length, not its square: 0.995 passes, 0.98 is counted.
constexpr float kNormalLengthSlack = 1e-2f;
// Warnings kept per file; a hostile file could otherwise make one per vertex.
constexpr std::size_t kMaxWarnings = 64;

// The weights of one vertex, stored as the record keeps them (bone i32, weight f32, offset 3 x
// f32), appended to out; the caller has checked that count of them lie inside in at off.
void ReadWeights(const TBinaryReader& in, std::size_t off, std::size_t count, std::vector<TBoneWeight>& out) {
  const std::size_t first = out.size();
  out.resize(first + count);
  // On a little-endian host the stored bytes already match the struct, so one copy does. Other
  // hosts build each weight field by field, and a change to TBoneWeight has to be made in both
  // branches.
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(static_cast<void*>(out.data() + first), in.Data + off, count * sizeof(TBoneWeight));
  } else {
    for (std::size_t k = 0; k < count; ++k) {
      const std::size_t w = off + 20 * k;
      out[first + k] = TBoneWeight{in.I32(w), in.F32(w + 4), TVec3{in.F32(w + 8), in.F32(w + 12), in.F32(w + 16)}};
    }
  }
}

// The cap covers the whole mesh, not one surface; messages past it are dropped without a trace.
void Warn(TSkeletalMesh& mesh, std::string text) {
  if (mesh.Warnings.size() < kMaxWarnings) mesh.Warnings.push_back(std::move(text));
}

}  // namespace

namespace {

// The vertices of one surface, walked one after the other from ofsVerts: each its header, then
// its weights, all inside the surface.
void ReadVertices(const TBinaryReader& in, std::uint64_t pos, std::uint64_t end, TSkeletalSurface& s, TMDCSurface& r,
                  TMemoryBudget& budget, const TMeshLayout& layout, TSkeletalMesh& mesh, const std::string& label) {
  const auto nv = static_cast<std::size_t>(s.NumVerts);
  budget.Charge(nv, sizeof(TSkeletalVertex) + sizeof(std::int32_t), "vertices");
  s.Vertices.assign(nv, TSkeletalVertex{});
  // Vertices vary in size with their weight counts, so vertex v can only be found by walking all
  // before it. With a 24-byte header and 2 weights, a vertex takes 24 + 2 * 20 = 64 bytes.
  std::uint64_t at = At(pos, s.OfsVerts);
  // The weights can be no more than the surface's bytes after the vertices' start hold, a bound
  // the file's own size gives; reserved once rather than grown vertex by vertex.
  if (at < end) s.Weights.reserve(static_cast<std::size_t>((end - at) / kWeightSize));
  // Counted over the surface and reported once after the loop, so a bad surface adds at most two
  // warnings here instead of one per vertex.
  std::size_t badSums = 0, badNormals = 0;
  for (std::size_t v = 0; v < nv; ++v) {
    // Named only when something is wrong: a label per vertex would cost more than the reading.
    const auto where = [&label, v] { return label + "vertex " + std::to_string(v); };
    // The surface may end well before the file does, so fitting in the file is not enough: without
    // the second test a vertex could be read from the next surface's bytes.
    if (!in.SpanFits(at, 1, layout.VertexHeaderSize) || at + layout.VertexHeaderSize > end) {
      FailLoad(where() + " lies outside its surface");
    }
    const auto off = static_cast<std::size_t>(at);
    TSkeletalVertex& vert = s.Vertices[v];
    vert.Normal = ReadVec3(in, off);
    r.TexCoords[v] = TTexCoord{in.F32(off + 12), in.F32(off + 16)};
    const std::int32_t numWeights = in.I32(off + 20);
    if (!Finite(vert.Normal)) CheckFinite(false, where() + ": the normal");
    // At least one weight is required because SkinSurface turns the normal by the first weight's
    // bone.
    if (numWeights < 1 || numWeights > kMaxBoneWeights) {
      FailLoad(where() + ": its weight count " + std::to_string(numWeights) + " lies outside 1 to " +
               std::to_string(kMaxBoneWeights));
    }
    at += layout.VertexHeaderSize;
    const auto nw = static_cast<std::uint64_t>(numWeights);
    if (!in.SpanFits(at, nw, kWeightSize) || at + nw * kWeightSize > end) FailLoad(where() + ": its weights lie outside its surface");
    budget.Charge(nw, sizeof(TBoneWeight), "weights");
    // Taken before ReadWeights appends, while the array's size is still this vertex's start.
    // Vertices with 2, 1 and 3 weights get FirstWeight 0, 2 and 3.
    vert.FirstWeight = static_cast<std::uint32_t>(s.Weights.size());
    vert.NumWeights = static_cast<std::uint32_t>(numWeights);
    float sum = 0.0f;
    ReadWeights(in, static_cast<std::size_t>(at), static_cast<std::size_t>(nw), s.Weights);
    for (std::size_t k = vert.FirstWeight; k < s.Weights.size(); ++k) {
      const TBoneWeight& weight = s.Weights[k];
      if (weight.Bone < 0 || weight.Bone >= layout.BoneLimit) CheckBone(weight.Bone, layout.BoneLimit, layout.BoneLimitText, where() + ": a weight");
      if (!Finite(weight.Weight) || !Finite(weight.Offset)) CheckFinite(false, where() + ": a weight");
      // A running maximum over the weights and bone references of every surface. Nothing here
      // resets it, so its starting value is the caller's.
      if (weight.Bone > mesh.HighestBone) mesh.HighestBone = weight.Bone;
      sum += weight.Weight;
    }
    at += nw * kWeightSize;
    // A sum of 0.9995 passes and 0.998 is counted; the weights are not rescaled in either case.
    if (std::fabs(sum - 1.0f) > kWeightSumSlack) ++badSums;
    const float len = std::sqrt(vert.Normal.x * vert.Normal.x + vert.Normal.y * vert.Normal.y + vert.Normal.z * vert.Normal.z);
    if (std::fabs(len - 1.0f) > kNormalLengthSlack) ++badNormals;
  }
  if (badSums > 0) Warn(mesh, label + std::to_string(badSums) + " vertices whose weights do not sum to 1");
  if (badNormals > 0) Warn(mesh, label + std::to_string(badNormals) + " vertices whose normals are not of unit length");
}

// Expects the 176 header bytes at pos to be checked already, since the fields are read before any
// test. All offsets in the header count from pos, not from the file's start.
void ReadSurface(const TBinaryReader& in, std::uint64_t pos, TSkeletalSurface& s, TMDCSurface& r,
                 TMemoryBudget& budget, const TMeshLayout& layout, TSkeletalMesh& mesh, const std::string& label) {
  const auto p = static_cast<std::size_t>(pos);
  s.Ident = in.I32(p);
  ReadName(in, p + 4, s.Name);
  ReadName(in, p + 68, s.Shader);
  s.ShaderIndex = in.I32(p + 132);
  s.MinLod = in.I32(p + 136);
  s.OfsHeader = in.I32(p + 140);
  s.NumVerts = in.I32(p + 144);
  s.OfsVerts = in.I32(p + 148);
  s.NumTriangles = in.I32(p + 152);
  s.OfsTriangles = in.I32(p + 156);
  s.OfsCollapseMap = in.I32(p + 160);
  s.NumBoneReferences = in.I32(p + 164);
  s.OfsBoneReferences = in.I32(p + 168);
  s.OfsEnd = in.I32(p + 172);

  // A surface at byte 400 must hold -400. Both sides are widened to 64 bits so that neither the
  // negation nor a large pos can overflow.
  if (static_cast<std::int64_t>(s.OfsHeader) != -static_cast<std::int64_t>(pos)) {
    FailLoad(label + "its header offset " + std::to_string(s.OfsHeader) + " does not lead back to the file's start");
  }
  // Compared as signed, so a negative end fails here instead of turning into a huge unsigned one
  // below. It also means each surface moves the chain on by at least 176 bytes.
  if (s.OfsEnd < static_cast<std::int32_t>(kSurfaceHeaderSize)) FailLoad(label + "its end lies inside its header");
  const std::uint64_t end = pos + static_cast<std::uint64_t>(s.OfsEnd);
  if (end > in.Size) FailLoad(label + "its end lies past the end of the file");
  CheckCountLimit(s.NumVerts, kMaxSkeletalVerts, label + "the vertex count");
  CheckCountLimit(s.NumTriangles, kMaxSkeletalTriangles, label + "the triangle count");
  if (s.NumBoneReferences < 0) FailLoad(label + "the bone reference count is negative");
  const auto nv = static_cast<std::uint64_t>(s.NumVerts);
  const auto nt = static_cast<std::uint64_t>(s.NumTriangles);
  const auto nr = static_cast<std::uint64_t>(s.NumBoneReferences);
  // The vertices have no such check here because their total size is unknown until the weight
  // counts are read; ReadVertices tests them one at a time.
  CheckBlock(in, pos, end, s.OfsTriangles, nt, 12, label + "triangles");
  CheckBlock(in, pos, end, s.OfsCollapseMap, nv, 4, label + "the collapse map entries");
  CheckBlock(in, pos, end, s.OfsBoneReferences, nr, 4, label + "bone references");

  // The record's side: one shader reference holding the stored shader field (empty in the
  // game's files: the skin names the shader), so the surface is bound and drawn like any other.
  r.Ident = static_cast<std::uint32_t>(s.Ident);
  r.Name = s.Name;
  r.NumShaders = 1;
  r.NumVerts = static_cast<std::uint32_t>(s.NumVerts);
  r.NumTriangles = static_cast<std::uint32_t>(s.NumTriangles);
  r.OfsTriangles = static_cast<std::uint32_t>(s.OfsTriangles);
  r.OfsEnd = static_cast<std::uint32_t>(s.OfsEnd);
  r.FileOffset = AsFileOffset(pos);
  // These charges come before the arrays they account for are allocated, so keep them in step with
  // the assigns below: two vertex arrays, and three draw vertices per triangle.
  budget.Charge(1, sizeof(TMDCShaderRef) + sizeof(TMDCTexture), "shader references");
  budget.Charge(nv, 2 * sizeof(TMDCVertex) + sizeof(TTexCoord), "vertices");
  budget.Charge(nt, sizeof(TMDCTriangle) + 3 * sizeof(TDrawVertex), "triangles");
  budget.Charge(nv + nr, sizeof(std::int32_t), "collapse maps");
  r.ShaderRefs.assign(1, TMDCShaderRef{});
  r.ShaderRefs[0].Name = s.Shader;
  r.Textures.assign(1, TMDCTexture{});
  // Only sized and zeroed: the file stores no positions, just weighted offsets, so these have no
  // real content until the mesh is skinned on a pose.
  r.CurVerts.assign(nv, TMDCVertex{});
  r.NextVerts.assign(nv, TMDCVertex{});
  r.TexCoords.assign(nv, TTexCoord{});
  r.Triangles.assign(nt, TMDCTriangle{});
  r.DrawVerts.assign(static_cast<std::size_t>(nt) * 3, TDrawVertex{});

  // Has to follow the sizing of TexCoords above, which it writes by index.
  ReadVertices(in, pos, end, s, r, budget, layout, mesh, label);

  // Degenerate triangles are counted but kept, so NumTriangles still matches the array.
  std::size_t degenerate = 0;
  for (std::uint64_t t = 0; t < nt; ++t) {
    const auto off = static_cast<std::size_t>(At(pos, s.OfsTriangles) + 12 * t);
    TMDCTriangle& tri = r.Triangles[static_cast<std::size_t>(t)];
    for (int k = 0; k < 3; ++k) {
      const std::int32_t index = in.I32(off + 4 * static_cast<std::size_t>(k));
      if (index < 0 || index >= s.NumVerts) {
        FailLoad(label + "triangle " + std::to_string(t) + " names vertex " + std::to_string(index) + " of " +
                 std::to_string(s.NumVerts));
      }
      tri.Indices[k] = index;
    }
    if (tri.Indices[0] == tri.Indices[1] || tri.Indices[1] == tri.Indices[2] || tri.Indices[0] == tri.Indices[2]) {
      ++degenerate;
    }
  }
  if (degenerate > 0) Warn(mesh, label + std::to_string(degenerate) + " degenerate triangles");

  s.CollapseMap.assign(static_cast<std::size_t>(nv), 0);
  std::size_t forward = 0;
  for (std::uint64_t v = 0; v < nv; ++v) {
    const std::int32_t to = in.I32(static_cast<std::size_t>(At(pos, s.OfsCollapseMap) + 4 * v));
    if (to < 0 || to >= s.NumVerts) {
      FailLoad(label + "collapse map entry " + std::to_string(v) + " names vertex " + std::to_string(to) + " of " +
               std::to_string(s.NumVerts));
    }
    // Vertex 0 is exempt, having no earlier vertex to go to. For vertex 5 an entry of 2 is fine,
    // while 5 or 7 is counted: CollapseTriangles follows the map in increasing order, so a later
    // target has not been redirected yet.
    if (v > 0 && static_cast<std::uint64_t>(to) >= v) ++forward;
    s.CollapseMap[static_cast<std::size_t>(v)] = to;
  }
  if (forward > 0) Warn(mesh, label + std::to_string(forward) + " collapse map entries that do not point to an earlier vertex");
  // A warning is enough because LodVertexCount caps its result at the vertex count and never goes
  // below 0.
  if (s.MinLod > s.NumVerts || s.MinLod < 0) {
    Warn(mesh, label + "its fewest vertices for detail, " + std::to_string(s.MinLod) + ", lie outside 0 to " +
                   std::to_string(s.NumVerts));
  }

  s.BoneReferences.assign(static_cast<std::size_t>(nr), 0);
  for (std::uint64_t i = 0; i < nr; ++i) {
    const std::int32_t bone = in.I32(static_cast<std::size_t>(At(pos, s.OfsBoneReferences) + 4 * i));
    // A bone listed here raises HighestBone even if no weight uses it.
    if (bone < 0 || bone >= layout.BoneLimit) CheckBone(bone, layout.BoneLimit, layout.BoneLimitText, label + "a bone reference");
    if (bone > mesh.HighestBone) mesh.HighestBone = bone;
    s.BoneReferences[static_cast<std::size_t>(i)] = bone;
  }
  if (s.Ident != layout.SurfaceIdent) {
    Warn(mesh, label + "its identifier is " + std::to_string(s.Ident) + ", not " + std::to_string(layout.SurfaceIdent));
  }
}

}  // namespace

void ReadMeshSurfaces(const TBinaryReader& in, TSkeletalMesh& mesh, TMDCFile& m, TMemoryBudget& budget,
                      const TMeshLayout& layout) {
  CheckCountLimit(mesh.NumSurfaces, kMaxSkeletalSurfaces, "the surface count");
  std::uint64_t pos = At(0, mesh.OfsSurfaces);
  budget.Charge(static_cast<std::uint64_t>(mesh.NumSurfaces), sizeof(TSkeletalSurface) + sizeof(TMDCSurface),
                "surfaces");
  mesh.Surfaces.reserve(static_cast<std::size_t>(mesh.NumSurfaces));
  for (std::int32_t i = 0; i < mesh.NumSurfaces; ++i) {
    const std::string label = "surface " + std::to_string(i) + ": ";
    // ReadSurface reads the whole header unchecked, so this test must come first.
    if (!in.SpanFits(pos, 1, kSurfaceHeaderSize)) FailLoad(label + "its header lies outside the file");
    TSkeletalSurface s;
    TMDCSurface r;
    ReadSurface(in, pos, s, r, budget, layout, mesh, label);
    // OfsEnd counts from the surface's own start: one at 400 with an end of 1000 puts the next at
    // 1400.
    pos += static_cast<std::uint64_t>(s.OfsEnd);
    mesh.Surfaces.push_back(std::move(s));
    AddSurface(m, std::move(r), static_cast<std::uint32_t>(i));
  }
  m.NumSurfaces = static_cast<std::uint32_t>(mesh.Surfaces.size());
}

// ident is exactly four characters with no terminator, so a four-letter string literal, which has
// five, does not bind. Only header fields are set; the record's arrays are left as they are.
void StartRecordHeader(TMDCFile& m, const char (&ident)[4], std::int32_t version, const TMDCName& name,
                       TModelFormat format) {
  std::memcpy(m.Ident, ident, 4);
  m.Version = static_cast<std::uint32_t>(version);
  m.Name = name;
  m.Flags = 0;
  m.NumFrames = 0;
  m.NumTags = 0;
  m.NumSurfaces = 0;
  m.NumSkins = 0;
  m.OfsFrames = 0;
  m.OfsTagNames = 0;
  m.OfsTags = 0;
  m.OfsSurfaces = 0;
  m.OfsEnd = 0;
  m.Format = format;
}

// Names and frame lists are both replaced, so index i means the same tag in mesh.Tags, TagNames
// and Tags.
void SetRecordTags(TMDCFile& m, const TSkeletalMesh& mesh, TMemoryBudget& budget) {
  budget.Charge(mesh.Tags.size(), sizeof(TMDCName) + sizeof(std::vector<TMDCTag>), "tag names");
  m.NumTags = static_cast<std::uint32_t>(mesh.Tags.size());
  m.TagNames.clear();
  for (const TSkeletalTag& t : mesh.Tags) m.TagNames.push_back(t.Name);
  m.Tags.assign(mesh.Tags.size(), std::vector<TMDCTag>());
}
