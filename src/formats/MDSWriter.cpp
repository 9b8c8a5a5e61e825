/*
 * Puts a skeleton and its mesh into one file by running the MDX writer's section code and then the
 * MDM writer's on the same byte sink. Since both append, the order of the calls is the order of
 * the sections, and positions are noted between them. The header goes into its reserved gap last.
 */
#include "formats/MDSWriter.h"

namespace {

constexpr std::size_t kHeaderSize = 120;

void I32(TByteSink& out, std::int32_t v) { out.U32(static_cast<std::uint32_t>(v)); }

}  // namespace

std::vector<std::uint8_t> WriteMDS(const TMDSWriterModel& m, TMDSWriterLayout* layoutOut) {
  TMDSWriterLayout lay;
  TByteSink out;
  out.Reserve(kHeaderSize);
  const TSkeletonSectionOffsets skeleton = WriteSkeletonSections(out, m.Frames, m.Bones);
  lay.OfsFrames = skeleton.Frames;
  lay.OfsBones = skeleton.Bones;
  lay.OfsSurfaces = out.Pos();
  // true selects the MDS vertex record, with its fixed parent and distance.
  WriteMeshSurfaces(out, m.Surfaces, true, &lay.Surfaces);
  lay.OfsTags = out.Pos();
  for (const TMDSWriterTag& t : m.Tags) {
    out.Name(t.Name);
    out.F32(t.TorsoWeight);
    I32(out, t.Bone);
  }
  lay.OfsEnd = out.Pos();

  TByteSink header;
  WriteMeshHeaderStart(header, m.Ident, m.Version, m.Name, m.LodScale, m.LodBias);
  // Ten 4-byte values after the 80 bytes of WriteMeshHeaderStart make up kHeaderSize, 120.
  for (std::uint32_t v : {static_cast<std::uint32_t>(m.Frames.size()), static_cast<std::uint32_t>(m.Bones.size()),
                          lay.OfsFrames, lay.OfsBones, static_cast<std::uint32_t>(m.TorsoParent),
                          static_cast<std::uint32_t>(m.Surfaces.size()), lay.OfsSurfaces,
                          static_cast<std::uint32_t>(m.Tags.size()), lay.OfsTags, lay.OfsEnd}) {
    header.U32(v);
  }
  out.Place(0, header);
  if (layoutOut) *layoutOut = lay;
  return std::move(out.Bytes);
}
