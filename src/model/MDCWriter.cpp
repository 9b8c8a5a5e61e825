/*
 * Builds the bytes of an MDC file in memory by appending section after section and noting where
 * each one lands. The file header and each surface header are first reserved as zero bytes and
 * copied in last, because they hold offsets known only once the sections are written. Offsets in
 * the file header count from the start of the file, those in a surface header from that surface's
 * Start. Header counts come from the containers' sizes, except NumVerts, which is written as
 * given. PutU32 and PutU16 overwrite single values in finished bytes, for example at an offset
 * taken from the layout.
 */
#include "model/MDCWriter.h"

#include <cstring>

namespace {

// Multi-byte values go in low byte first whatever the host's order: U16(0x1234) appends 34 12.
class TByteSink {
 public:
  std::vector<std::uint8_t> Bytes;
  std::uint32_t Pos() const { return static_cast<std::uint32_t>(Bytes.size()); }
  void U8(std::uint8_t v) { Bytes.push_back(v); }
  void U16(std::uint16_t v) {
    U8(static_cast<std::uint8_t>(v));
    U8(static_cast<std::uint8_t>(v >> 8));
  }
  void U32(std::uint32_t v) {
    U16(static_cast<std::uint16_t>(v));
    U16(static_cast<std::uint16_t>(v >> 16));
  }
  void F32(float f) {
    std::uint32_t v;
    std::memcpy(&v, &f, 4);
    U32(v);
  }
  // Takes exactly 64 bytes: a shorter name is padded with zeros, one of 64 or more is cut and has
  // no closing zero.
  void Name(const std::string& s) {
    for (std::size_t i = 0; i < 64; ++i) U8(i < s.size() ? static_cast<std::uint8_t>(s[i]) : 0);
  }
};

void WriteSurface(TByteSink& out, const TMDCWriterSurface& s, TMDCWriterSurfaceLayout& lay) {
  lay.Start = out.Pos();
  // Kept as an index, since the appends below can reallocate Bytes and would leave a pointer
  // dangling.
  const std::size_t headerAt = out.Bytes.size();
  out.Bytes.resize(out.Bytes.size() + 124);  // filled in once the sections are placed
  auto rel = [&] { return out.Pos() - lay.Start; };

  lay.OfsShaders = rel();
  for (const std::string& name : s.Shaders) {
    out.Name(name);
    out.U32(0);
  }
  lay.OfsTriangles = rel();
  for (const auto& t : s.Triangles)
    for (std::int32_t i : t) out.U32(static_cast<std::uint32_t>(i));
  lay.OfsTexCoords = rel();
  for (const auto& tc : s.TexCoords) {
    out.F32(tc[0]);
    out.F32(tc[1]);
  }
  lay.OfsBaseVerts = rel();
  for (const auto& block : s.BaseBlocks)
    for (const auto& v : block) {
      out.U16(static_cast<std::uint16_t>(v.X));
      out.U16(static_cast<std::uint16_t>(v.Y));
      out.U16(static_cast<std::uint16_t>(v.Z));
      out.U8(v.Normal);
      // Pads the vertex to 8 bytes: three 16-bit coordinates, the normal, this.
      out.U8(0);
    }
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
  // Taken after the padding, so the surface ends on a multiple of four in the whole file.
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
  // The header names the triangles before the shaders, though the shaders are written first.
  for (std::uint32_t v : {lay.OfsTriangles, lay.OfsShaders, lay.OfsTexCoords, lay.OfsBaseVerts, lay.OfsCompVerts,
                          lay.OfsBaseFrameIndex, lay.OfsCompFrameIndex, lay.OfsEnd})
    header.U32(v);
  // 4 + 64 + 6·4 + 8·4 = 124 bytes; a field added to the header must change this size and the
  // reserved one together.
  std::memcpy(out.Bytes.data() + headerAt, header.Bytes.data(), 124);
}

}  // namespace

std::vector<std::uint8_t> WriteMDC(const TMDCWriterModel& m, TMDCWriterLayout* layoutOut) {
  TMDCWriterLayout lay;
  TByteSink out;
  out.Bytes.resize(112);

  lay.OfsFrames = out.Pos();
  for (const TVec3& o : m.FrameOrigins) {
    for (int i = 0; i < 3; ++i) out.F32(-64.0f);  // bounds, not read by the viewer
    for (int i = 0; i < 3; ++i) out.F32(64.0f);
    out.F32(o.x);
    out.F32(o.y);
    out.F32(o.z);
    out.F32(64.0f);  // radius
    for (int i = 0; i < 16; ++i) out.U8(0);  // frame name, not read
  }
  lay.OfsTagNames = out.Pos();
  for (const std::string& n : m.TagNames) out.Name(n);
  lay.OfsTags = out.Pos();
  // Frame by frame, each with all its tags. Only the sizes of FrameOrigins and TagNames reach the
  // header, so TagFrames must match both.
  for (const auto& frame : m.TagFrames)
    for (const auto& tag : frame)
      for (std::int16_t v : tag) out.U16(static_cast<std::uint16_t>(v));
  lay.OfsSurfaces = out.Pos();
  for (const TMDCWriterSurface& s : m.Surfaces) {
    lay.Surfaces.emplace_back();
    WriteSurface(out, s, lay.Surfaces.back());
  }
  lay.OfsEnd = out.Pos();

  TByteSink header;
  for (char c : m.Ident) header.U8(static_cast<std::uint8_t>(c));
  header.U32(m.Version);
  header.Name(m.Name);
  header.U32(0);  // flags
  header.U32(static_cast<std::uint32_t>(m.FrameOrigins.size()));
  header.U32(static_cast<std::uint32_t>(m.TagNames.size()));
  header.U32(static_cast<std::uint32_t>(m.Surfaces.size()));
  header.U32(0);  // skins
  for (std::uint32_t v : {lay.OfsFrames, lay.OfsTagNames, lay.OfsTags, lay.OfsSurfaces, lay.OfsEnd}) header.U32(v);
  std::memcpy(out.Bytes.data(), header.Bytes.data(), 112);

  if (layoutOut) *layoutOut = lay;
  // A member is not moved implicitly on return; without std::move the whole file would be copied.
  return std::move(out.Bytes);
}

// Low byte first, as TByteSink writes; at() throws for an offset outside bytes.
void PutU32(std::vector<std::uint8_t>& bytes, std::size_t off, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes.at(off + i) = static_cast<std::uint8_t>(v >> (8 * i));
}

void PutU16(std::vector<std::uint8_t>& bytes, std::size_t off, std::uint16_t v) {
  bytes.at(off) = static_cast<std::uint8_t>(v);
  bytes.at(off + 1) = static_cast<std::uint8_t>(v >> 8);
}
