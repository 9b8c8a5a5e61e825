/*
 * Builds an MDC file front to back in one byte sink, leaving a gap for each header and filling it
 * once the offsets and counts are known. WriteMDC handles the model level and calls WriteSurface
 * for each surface, which records its section offsets in the layout entry it is handed.
 * WriteBaseVertices and WriterVertex are also part of the interface, because MD3 files store the
 * same eight-byte vertex.
 */
#include "formats/MDCWriter.h"

#include <cstring>

#include "formats/UnitMDC_Normals.h"

namespace {

void WriteSurface(TByteSink& out, const TMDCWriterSurface& s, TMDCWriterSurfaceLayout& lay) {
  TSurfaceSectionOffsets first;
  // 124 is the size of the header built below: 4 for the ident, 64 for the name, 24 for flags and
  // five counts, 32 for eight offsets. A field added there must be added here too, or the header
  // would overrun the first section.
  const std::size_t headerAt = StartSurface(out, 124, s.Shaders, s.Triangles, s.TexCoords, &first);
  lay.Start = static_cast<std::uint32_t>(headerAt);
  lay.OfsShaders = first.Shaders;
  lay.OfsTriangles = first.Triangles;
  lay.OfsTexCoords = first.TexCoords;
  auto rel = [&] { return out.Pos() - lay.Start; };
  lay.OfsBaseVerts = rel();
  WriteBaseVertices(out, s.BaseBlocks);
  lay.OfsCompVerts = rel();
  for (const auto& block : s.CompBlocks)
    for (const auto& v : block) {
      out.U8(v.X);
      out.U8(v.Y);
      out.U8(v.Z);
      out.U8(v.Normal);
    }
  lay.OfsBaseFrameIndex = rel();
  for (std::uint16_t i : s.BaseFrameIndex) out.U16(i);
  lay.OfsCompFrameIndex = rel();
  for (std::uint16_t i : s.CompFrameIndex) out.U16(i);
  while (out.Bytes.size() % 4) out.U8(0);
  // Taken after the padding, so the end offset includes it: index lists of 3 and 2 entries take 10
  // bytes, and from an aligned start two zero bytes follow.
  lay.OfsEnd = rel();

  TByteSink header;
  header.U32(s.Ident);
  header.Name(s.Name);
  header.U32(0);  // flags
  header.U32(static_cast<std::uint32_t>(s.CompBlocks.size()));
  header.U32(static_cast<std::uint32_t>(s.BaseBlocks.size()));
  header.U32(static_cast<std::uint32_t>(s.Shaders.size()));
  header.U32(s.NumVerts);
  header.U32(static_cast<std::uint32_t>(s.Triangles.size()));
  for (std::uint32_t v : {lay.OfsTriangles, lay.OfsShaders, lay.OfsTexCoords, lay.OfsBaseVerts, lay.OfsCompVerts,
                          lay.OfsBaseFrameIndex, lay.OfsCompFrameIndex, lay.OfsEnd})
    header.U32(v);
  out.Place(headerAt, header);
}

}  // namespace

std::vector<std::uint8_t> WriteMDC(const TMDCWriterModel& m, TMDCWriterLayout* layoutOut) {
  TMDCWriterLayout lay;
  TByteSink out;
  out.Reserve(112);

  lay.OfsFrames = out.Pos();
  // FrameOrigins alone sets the number of frames; surplus FrameBounds entries are ignored.
  for (std::size_t f = 0; f < m.FrameOrigins.size(); ++f) {
    const TMDCWriterFrameBounds b = f < m.FrameBounds.size() ? m.FrameBounds[f] : TMDCWriterFrameBounds{};
    WriteFrameRecord(out, b.Min, b.Max, m.FrameOrigins[f], b.Radius, b.Name);
  }
  lay.OfsTagNames = out.Pos();
  for (const std::string& n : m.TagNames) out.Name(n);
  lay.OfsTags = out.Pos();
  // The header's tag count comes from TagNames, so each frame here needs as many tags as there are
  // names for the file to be consistent.
  for (const auto& frame : m.TagFrames)
    for (const auto& tag : frame)
      for (std::int16_t v : tag) out.U16(static_cast<std::uint16_t>(v));
  lay.OfsSurfaces = out.Pos();
  for (const TMDCWriterSurface& s : m.Surfaces) {
    // The layout entry is added first so that WriteSurface can fill it in place; the reference is
    // used up before the next emplace_back could move the entries.
    lay.Surfaces.emplace_back();
    WriteSurface(out, s, lay.Surfaces.back());
  }
  lay.OfsEnd = out.Pos();

  TByteSink header;
  WriteModelHeaderStart(header, m.Ident, m.Version, m.Name, m.FrameOrigins.size(), m.TagNames.size(), m.Surfaces.size());
  for (std::uint32_t v : {lay.OfsFrames, lay.OfsTagNames, lay.OfsTags, lay.OfsSurfaces, lay.OfsEnd}) header.U32(v);
  out.Place(0, header);

  if (layoutOut) *layoutOut = lay;
  return std::move(out.Bytes);
}

void WriteBaseVertices(TByteSink& out, const std::vector<std::vector<TMDCWriterBaseVertex>>& blocks) {
  for (const auto& block : blocks)
    for (const TMDCWriterBaseVertex& v : block) {
      // The cast keeps the two's complement bits, so -64 (one unit below zero) is stored as
      // 0xFFC0.
      out.U16(static_cast<std::uint16_t>(v.X));
      out.U16(static_cast<std::uint16_t>(v.Y));
      out.U16(static_cast<std::uint16_t>(v.Z));
      out.U8(v.Longitude);
      out.U8(v.Latitude);
    }
}

// Only the normal is converted. Positions must already be in stored units: 1.5 units is passed as
// 96.
TMDCWriterBaseVertex WriterVertex(std::int16_t x, std::int16_t y, std::int16_t z, const TVec3& normal) {
  const TLatLng n = EncodeLatLng(normal);
  return TMDCWriterBaseVertex{x, y, z, n.Longitude, n.Latitude};
}
