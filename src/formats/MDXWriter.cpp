/*
 * Serialises a skeleton description in two passes over byte sinks. Frames and then bones go into
 * the main sink behind room kept for the header, and each section's start is read from the sink's
 * position just before it is written. The header, which needs those positions, is built in a
 * second sink and placed at offset 0 last.
 */
#include "formats/MDXWriter.h"

namespace {

// Four identifier bytes, the version, a 64-byte name and six 32-bit fields: 4 + 4 + 64 + 24 = 96.
// A header field added in WriteMDX must change this too.
constexpr std::size_t kHeaderSize = 96;

void Vec(TByteSink& out, const TVec3& v) {
  out.F32(v.x);
  out.F32(v.y);
  out.F32(v.z);
}

void WriteSkeletonFrames(TByteSink& out, const std::vector<TMDXWriterFrame>& frames) {
  for (const TMDXWriterFrame& f : frames) {
    Vec(out, f.Bounds[0]);
    Vec(out, f.Bounds[1]);
    Vec(out, f.LocalOrigin);
    out.F32(f.Radius);
    Vec(out, f.ParentOffset);
    // No bone count is stored per frame, so a list whose length differs from the model's bones
    // shifts all later frames for a reader.
    for (const TMDXWriterBoneFrame& b : f.Bones) {
      for (std::int16_t a : b.Angles) out.U16(static_cast<std::uint16_t>(a));
      out.U16(static_cast<std::uint16_t>(b.Unused));
      for (std::int16_t a : b.OfsAngles) out.U16(static_cast<std::uint16_t>(a));
    }
  }
}

void WriteSkeletonBones(TByteSink& out, const std::vector<TMDXWriterBone>& bones) {
  for (const TMDXWriterBone& b : bones) {
    out.Name(b.Name);
    out.U32(static_cast<std::uint32_t>(b.Parent));
    out.F32(b.TorsoWeight);
    out.F32(b.ParentDist);
    out.U32(static_cast<std::uint32_t>(b.Flags));
  }
}

}  // namespace

TSkeletonSectionOffsets WriteSkeletonSections(TByteSink& out, const std::vector<TMDXWriterFrame>& frames,
                                              const std::vector<TMDXWriterBone>& bones) {
  TSkeletonSectionOffsets at;
  at.Frames = out.Pos();
  WriteSkeletonFrames(out, frames);
  at.Bones = out.Pos();
  WriteSkeletonBones(out, bones);
  return at;
}

std::vector<std::uint8_t> WriteMDX(const TMDXWriterModel& m, TMDXWriterLayout* layoutOut) {
  TMDXWriterLayout lay;
  TByteSink out;
  out.Reserve(kHeaderSize);
  const TSkeletonSectionOffsets skeleton = WriteSkeletonSections(out, m.Frames, m.Bones);
  lay.OfsFrames = skeleton.Frames;
  lay.OfsBones = skeleton.Bones;
  lay.OfsEnd = out.Pos();

  TByteSink header;
  for (char c : m.Ident) header.U8(static_cast<std::uint8_t>(c));
  header.U32(static_cast<std::uint32_t>(m.Version));
  header.Name(m.Name);
  header.U32(static_cast<std::uint32_t>(m.Frames.size()));
  header.U32(static_cast<std::uint32_t>(m.Bones.size()));
  header.U32(lay.OfsFrames);
  header.U32(lay.OfsBones);
  header.U32(static_cast<std::uint32_t>(m.TorsoParent));
  header.U32(lay.OfsEnd);
  out.Place(0, header);
  if (layoutOut) *layoutOut = lay;
  // A member is not moved implicitly on return, so without the move the whole file would be
  // copied.
  return std::move(out.Bytes);
}
