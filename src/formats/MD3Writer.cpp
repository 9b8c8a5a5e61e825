/*
 * Appends the sections of an MD3 file to one byte sink and fills in the headers last, since they
 * hold offsets known only once the data is written. WriteMD3 reserves the file header, writes
 * frames, tags and surfaces while noting each position in the layout, then places the header at 0.
 * WriteSurface does the same one level down, with offsets counted from the surface's own start.
 */
#include "formats/MD3Writer.h"

#include "formats/WriterBytes.h"

namespace {

constexpr std::size_t kHeaderSize = 108;
constexpr std::size_t kSurfaceHeaderSize = 108;

void WriteSurface(TByteSink& out, const TMD3WriterSurface& s, TMD3WriterSurfaceLayout& lay) {
  TSurfaceSectionOffsets first;
  const std::size_t headerAt = StartSurface(out, kSurfaceHeaderSize, s.Shaders, s.Triangles, s.TexCoords, &first);
  lay.Start = static_cast<std::uint32_t>(headerAt);
  lay.OfsShaders = first.Shaders;
  lay.OfsTriangles = first.Triangles;
  lay.OfsSt = first.TexCoords;
  // Reads lay.Start at each call, so that has to be set first: in a surface starting at 1000, data
  // at 1300 gets offset 300.
  auto rel = [&] { return out.Pos() - lay.Start; };
  lay.OfsXyzNormals = rel();
  WriteBaseVertices(out, s.Frames);
  lay.OfsEnd = rel();

  TByteSink header;
  for (char c : s.Ident) header.U8(static_cast<std::uint8_t>(c));
  header.Name(s.Name);
  header.U32(0);  // flags
  header.U32(static_cast<std::uint32_t>(s.Frames.size()));
  header.U32(static_cast<std::uint32_t>(s.Shaders.size()));
  // Taken as given, not from a list, so it can disagree with TexCoords and Frames.
  header.U32(s.NumVerts);
  header.U32(static_cast<std::uint32_t>(s.Triangles.size()));
  for (std::uint32_t v : {lay.OfsTriangles, lay.OfsShaders, lay.OfsSt, lay.OfsXyzNormals, lay.OfsEnd}) header.U32(v);
  out.Place(headerAt, header);
}

}  // namespace

std::vector<std::uint8_t> WriteMD3(const TMD3WriterModel& m, TMD3WriterLayout* layoutOut) {
  TMD3WriterLayout lay;
  TByteSink out;
  out.Reserve(kHeaderSize);

  lay.OfsFrames = out.Pos();
  for (const TMD3WriterFrame& f : m.Frames) WriteFrameRecord(out, f.Min, f.Max, f.LocalOrigin, f.Radius, f.Name);
  lay.OfsTags = out.Pos();
  for (const auto& frame : m.Tags)
    for (const TMD3WriterTag& t : frame) {
      out.Name(t.Name);
      for (const TVec3& v : {t.Origin, t.Axis[0], t.Axis[1], t.Axis[2]}) {
        out.F32(v.x);
        out.F32(v.y);
        out.F32(v.z);
      }
    }
  lay.OfsSurfaces = out.Pos();
  for (const TMD3WriterSurface& s : m.Surfaces) {
    lay.Surfaces.emplace_back();
    WriteSurface(out, s, lay.Surfaces.back());
  }
  lay.OfsEnd = out.Pos();

  TByteSink header;
  WriteModelHeaderStart(header, m.Ident, m.Version, m.Name, m.Frames.size(), m.Tags.empty() ? 0 : m.Tags[0].size(),
                        m.Surfaces.size());
  // These four offsets are the last 16 of the header's 108 bytes; WriteModelHeaderStart has to
  // supply the 92 before them.
  for (std::uint32_t v : {lay.OfsFrames, lay.OfsTags, lay.OfsSurfaces, lay.OfsEnd}) header.U32(v);
  out.Place(0, header);

  if (layoutOut) *layoutOut = lay;
  // Bytes is a member of a local, which return does not move by itself; without std::move the
  // whole file would be copied.
  return std::move(out.Bytes);
}
