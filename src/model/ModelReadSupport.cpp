/*
 * Carries a model load from raw bytes to a playable record, with each format supplying its own
 * header and body readers. LoadModelBytes resets the playback state, checks identifier and
 * version, then runs the body reader under one memory budget. The other functions are building
 * blocks for such a body: arrays are charged and sized first, then filled, and AddSurface takes
 * over each finished surface. Loaded turns true only at the very end, so a reported failure at any
 * step leaves it false.
 */
#include "model/ModelReadSupport.h"

#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "engine/Messages.h"
#include "engine/PrintableText.h"
#include "engine/Random.h"


namespace {

// A reference is a 64-byte name and 4 bytes kept as Unused; a triangle is three 4-byte indices, a
// texture coordinate two 4-byte floats.
constexpr std::size_t kShaderRefSize = 68;
constexpr std::size_t kTriangleSize = 12;
constexpr std::size_t kTexCoordSize = 8;

std::string HeaderErrorText(const TMDCFile& m, const std::string& fileName) {
  // The length is passed explicitly because the four identifier bytes carry no terminating zero of
  // their own.
  return "Header Error:\r\rFilename: " + fileName + "\rID: " + PrintableText(std::string_view(m.Ident, 4)) +
         "\rVersion: " + std::to_string(m.Version);
}

}  // namespace

void SizeModelArrays(TMDCFile& m, TMemoryBudget& budget) {
  budget.Charge(m.NumFrames, sizeof(TMDCFrame), "frame records");
  budget.Charge(m.NumTags, sizeof(TMDCName) + sizeof(std::vector<TMDCTag>), "tag names");
  // The product is taken in 64 bits: 65536 tags by 65536 frames would wrap to 0 in 32 bits and be
  // charged as nothing.
  budget.Charge(std::uint64_t{m.NumTags} * m.NumFrames, sizeof(TMDCTag), "tag frames");
  m.Frames.assign(m.NumFrames, TMDCFrame{});
  m.TagNames.assign(m.NumTags, TMDCName{});
  m.Tags.assign(m.NumTags, std::vector<TMDCTag>(m.NumFrames));
  // A model of one frame has no frame 1, so it blends frame 0 with itself.
  m.NextFrame = m.NumFrames > 1 ? 1 : 0;
  m.BlinkSurface = -1;
}

void ReadFrameRecords(TMDCFile& m, const TBinaryReader& in) {
  for (std::uint32_t f = 0; f < m.NumFrames; ++f) {
    const std::size_t off = static_cast<std::size_t>(m.OfsFrames + std::uint64_t{f} * kFrameRecordSize);
    TMDCFrame& fr = m.Frames[f];
    for (int k = 0; k < 6; ++k) fr.Unnamed1[k] = in.F32(off + 4 * k);
    fr.LocalOrigin = TVec3{in.F32(off + 24), in.F32(off + 28), in.F32(off + 32)};
    // 24 bytes of floats, 12 of origin and these 20 add up to kFrameRecordSize, 56.
    in.Bytes(off + 36, fr.Unnamed2, 20);
  }
}

void ReadCommonSurfaceSections(TMDCSurface& s, std::uint64_t pos, const TBinaryReader& in, TMemoryBudget& budget,
                               std::uint32_t numFrames, const std::string& label) {
  // The counts come from the file, so the spans are checked and the sizes charged before any array
  // is allocated from them.
  CheckSpan(in, pos + s.OfsShaders, s.NumShaders, kShaderRefSize, label + "shader references");
  CheckSpan(in, pos + s.OfsTriangles, s.NumTriangles, kTriangleSize, label + "triangles");
  CheckSpan(in, pos + s.OfsTexCoords, s.NumVerts, kTexCoordSize, label + "texture coordinates");

  budget.CountGeometry(s.NumTriangles, s.NumVerts);
  budget.Charge(s.NumShaders, sizeof(TMDCShaderRef) + sizeof(TMDCTexture), "shader references");
  budget.Charge(numFrames, 2 * sizeof(std::uint16_t) + sizeof(TBaseFrame) + sizeof(TCompFrame), "frame tables");
  budget.Charge(s.NumVerts, 2 * sizeof(TMDCVertex) + sizeof(TTexCoord), "vertices");
  // Each triangle also pays for the three draw vertices that DrawVerts gets below.
  budget.Charge(s.NumTriangles, sizeof(TMDCTriangle) + 3 * sizeof(TDrawVertex), "triangles");

  s.ShaderRefs.assign(s.NumShaders, TMDCShaderRef{});
  s.Textures.assign(s.NumShaders, TMDCTexture{});
  s.BaseFrameIndex.assign(numFrames, 0);
  s.CompFrameIndex.assign(numFrames, 0);
  s.CurVerts.assign(s.NumVerts, TMDCVertex{});
  s.NextVerts.assign(s.NumVerts, TMDCVertex{});
  s.Triangles.assign(s.NumTriangles, TMDCTriangle{});
  s.TexCoords.assign(s.NumVerts, TTexCoord{});
  s.BaseFrames.assign(numFrames, TBaseFrame{});
  s.CompFrames.assign(numFrames, TCompFrame{});
  s.DrawVerts.assign(static_cast<std::size_t>(s.NumTriangles) * 3, TDrawVertex{});

  for (std::uint32_t i = 0; i < s.NumShaders; ++i) {
    const std::size_t off = static_cast<std::size_t>(pos + s.OfsShaders + std::uint64_t{i} * kShaderRefSize);
    ReadName(in, off, s.ShaderRefs[i].Name);
    in.Bytes(off + 64, s.ShaderRefs[i].Unused, 4);
  }
  for (std::uint32_t t = 0; t < s.NumTriangles; ++t) {
    const std::size_t off = static_cast<std::size_t>(pos + s.OfsTriangles + std::uint64_t{t} * kTriangleSize);
    for (int k = 0; k < 3; ++k) {
      const std::int32_t index = in.I32(off + 4 * k);
      // Drawing indexes the vertex arrays with these freely, so a bad one rejects the file here.
      if (index < 0 || static_cast<std::uint32_t>(index) >= s.NumVerts) {
        // With 40 vertices, indices 0 to 39 pass and 40 stops the load.
        FailLoad(label + "triangle " + std::to_string(t) + " names vertex " + std::to_string(index) + " of " +
                 std::to_string(s.NumVerts));
      }
      s.Triangles[t].Indices[k] = index;
    }
  }
  for (std::uint32_t v = 0; v < s.NumVerts; ++v) {
    const std::size_t off = static_cast<std::size_t>(pos + s.OfsTexCoords + std::uint64_t{v} * kTexCoordSize);
    s.TexCoords[v] = TTexCoord{in.F32(off), in.F32(off + 4)};
  }
}

void CheckSurfaceEnd(const TMDCSurface& s, std::uint32_t headerSize, bool last, std::uint32_t index) {
  // An end equal to headerSize passes, and the last surface may even have an end of 0.
  if (s.OfsEnd < headerSize && !last) {
    FailLoad("surface " + std::to_string(index) + ": its end lies inside its own header");
  }
}

void AddSurface(TMDCFile& m, TMDCSurface&& surface, std::uint32_t i) {
  if (MDCNameToString(surface.Name) != "h_blink") {
    surface.Visible = true;
  } else {
    surface.Visible = false;
    // i must be the position the surface is about to take in Surfaces. If several surfaces are
    // named h_blink, the last one's index stands, though the earlier ones start hidden too.
    m.BlinkSurface = static_cast<std::int32_t>(i);
    m.BlinkTime = static_cast<float>(RandomInt(3) + 2);
  }
  m.Surfaces.push_back(std::move(surface));
}

bool LoadModelBytes(TMDCFile& m, std::vector<std::uint8_t>&& bytes, const std::string& fileName,
                    TMDCLoadFailure* failure, const TModelFormatReader& format, std::uint64_t storedSize) {
  auto failed = [failure](const std::string& why, bool shown = false) {
    if (failure) *failure = TMDCLoadFailure{why, shown};
    return false;
  };
  const TBinaryReader in{bytes.data(), bytes.size()};
  m.Loaded = false;
  m.CurrentFrame = 0;
  m.Named.reset();  // a new file plays all its frames until an animation is chosen
  m.NamedSeconds = 0.0;
  m.FrameTime = 0.0f;
  if (!in.SpanFits(0, 1, format.HeaderSize)) {
    return failed("the file is shorter than its " + std::to_string(format.HeaderSize) + "-byte header");
  }
  format.ReadHeader(in, m);
  m.Frames.clear();
  m.Surfaces.clear();
  m.TagNames.clear();
  m.Tags.clear();
  m.Skeletal = TSkeletalPart{};
  // Clearing keeps the capacity; this asks for the previous model's memory back before the new
  // arrays are allocated.
  m.Frames.shrink_to_fit();
  m.Surfaces.shrink_to_fit();
  // Nothing views the previous file's bytes any more. The new ones are kept where they are
  // (moving a vector keeps its buffer), so the reader's view stays valid.
  m.FileBytes.reset();

  // ReadHeader has already filled Ident and Version, so the message can quote what the file holds.
  if (std::memcmp(m.Ident, format.Ident, 4) != 0 || m.Version != format.Version) {
    const std::string text = HeaderErrorText(m, fileName);
    ShowMessageBox(format.HeaderCaption, text);
    return failed(text, true);
  }
  try {
    TMemoryBudget budget(in.Size, storedSize);
    // The file itself is charged first, so the body's arrays have to fit in what remains.
    budget.Charge(in.Size, 1, "file's bytes");
    m.FileBytes = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
    format.ReadBody(m, in, budget, fileName);
  } catch (const TLoadFailure& f) {
    // The arrays may be partly filled at this point; Loaded, cleared above, is what marks the
    // record as unusable.
    return failed(f.Reason);
  } catch (const std::bad_alloc&) {
    return failed("out of memory");
  }
  UpdateFrames(m);
  // Indices 0, 5, 10 and 15 are the diagonal of the 4 by 4 matrix.
  for (int i = 0; i < 16; ++i) m.Matrix[i] = (i % 5 == 0) ? 1.0f : 0.0f;
  m.Loaded = true;
  return true;
}
