/*
 * Writes the records and surface sections that the model writers share, and overwrites integers in
 * bytes already written. A surface starts with a reserved gap for its header, because the section
 * offsets that go there are known only once the sections have been appended.
 */
#include "formats/WriterBytes.h"

void WriteFrameRecord(TByteSink& out, const TVec3& min, const TVec3& max, const TVec3& origin, float radius,
                      const std::string& name) {
  // Nine floats, the radius and the name make 36 + 4 + 16 = 56 bytes; a 20-character name loses
  // its last four.
  for (const TVec3& v : {min, max, origin}) {
    out.F32(v.x);
    out.F32(v.y);
    out.F32(v.z);
  }
  out.F32(radius);
  out.Name(name, 16);
}

void WriteModelHeaderStart(TByteSink& header, const std::array<char, 4>& ident, std::uint32_t version,
                           const std::string& name, std::size_t frames, std::size_t tags, std::size_t surfaces) {
  for (char c : ident) header.U8(static_cast<std::uint8_t>(c));
  header.U32(version);
  header.Name(name);
  header.U32(0);  // flags
  header.U32(static_cast<std::uint32_t>(frames));
  header.U32(static_cast<std::uint32_t>(tags));
  header.U32(static_cast<std::uint32_t>(surfaces));
  header.U32(0);  // skins
}

namespace {

void WriteShaderRefs(TByteSink& out, const std::vector<std::string>& names) {
  for (std::size_t i = 0; i < names.size(); ++i) {
    out.Name(names[i]);
    out.U32(static_cast<std::uint32_t>(i));
  }
}

void WriteTriangles(TByteSink& out, const std::vector<std::array<std::int32_t, 3>>& triangles) {
  for (const auto& t : triangles)
    for (std::int32_t i : t) out.U32(static_cast<std::uint32_t>(i));
}

void WriteTexCoords(TByteSink& out, const std::vector<std::array<float, 2>>& texCoords) {
  for (const auto& tc : texCoords) {
    out.F32(tc[0]);
    out.F32(tc[1]);
  }
}

}  // namespace

std::size_t StartSurface(TByteSink& out, std::size_t headerSize, const std::vector<std::string>& shaders,
                         const std::vector<std::array<std::int32_t, 3>>& triangles,
                         const std::vector<std::array<float, 2>>& texCoords, TSurfaceSectionOffsets* offsets) {
  const std::size_t start = out.Reserve(headerSize);
  // Offsets count from the surface, not the file: a 100-byte header, two shaders and one triangle
  // give 100, 100 + 2 * 68 = 236 and 236 + 12 = 248.
  auto rel = [&] { return static_cast<std::uint32_t>(out.Pos() - start); };
  offsets->Shaders = rel();
  WriteShaderRefs(out, shaders);
  offsets->Triangles = rel();
  WriteTriangles(out, triangles);
  offsets->TexCoords = rel();
  WriteTexCoords(out, texCoords);
  return start;
}

void PutU32(std::vector<std::uint8_t>& bytes, std::size_t off, std::uint32_t v) {
  // The low byte goes first: 0x01020304 is stored as 04 03 02 01. at throws for an offset past the
  // end instead of growing the vector.
  for (int i = 0; i < 4; ++i) bytes.at(off + i) = static_cast<std::uint8_t>(v >> (8 * i));
}

void PutU16(std::vector<std::uint8_t>& bytes, std::size_t off, std::uint16_t v) {
  bytes.at(off) = static_cast<std::uint8_t>(v);
  bytes.at(off + 1) = static_cast<std::uint8_t>(v >> 8);
}
