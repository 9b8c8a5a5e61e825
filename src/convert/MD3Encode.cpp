/*
 * Converts the model to the MD3 writer's description, encodes it, and can work out the encoded
 * size without building any of it. The description and the size walk the same frames, tags and
 * surfaces, so a change to what one includes must be made in the other.
 */
#include "convert/MD3Encode.h"

#include "convert/StoredFrames.h"

TMD3WriterModel MD3Description(const TConvertModel& m) {
  TMD3WriterModel out;
  out.Name = m.Name;
  for (std::uint32_t f = 0; f < m.NumFrames; ++f) {
    const TMDCWriterFrameBounds r = StoredFrameRecord(m, f);
    out.Frames.push_back(TMD3WriterFrame{r.Min, r.Max, TVec3{}, r.Radius, r.Name});
    std::vector<TMD3WriterTag> tags;
    for (const TConvertTag& t : m.Tags) {
      const TStoredTagPose pose = TagPoseInFrame(t, f);
      tags.push_back(TMD3WriterTag{t.Name, pose.Origin, pose.Axes});
    }
    // Pushed even when empty, so the tag lists stay parallel to the frames.
    out.Tags.push_back(std::move(tags));
  }
  for (const TConvertSurface& s : m.Surfaces) {
    TMD3WriterSurface w = StoredSurface<TMD3WriterSurface>(s);
    // A surface with fewer position frames than the model gets only those it has.
    for (std::uint32_t f = 0; f < m.NumFrames && f < s.Positions.size(); ++f) {
      std::vector<TMD3WriterVertex> frame;
      frame.reserve(s.Positions[f].size());
      for (std::size_t v = 0; v < s.Positions[f].size(); ++v)
        frame.push_back(StoredVertex(s.Positions[f][v], f < s.Normals.size() && v < s.Normals[f].size() ? s.Normals[f][v] : TVec3{0, 0, 1}));
      w.Frames.push_back(std::move(frame));
    }
    out.Surfaces.push_back(std::move(w));
  }
  return out;
}

std::vector<std::uint8_t> MD3Encode(const TConvertModel& model) { return WriteMD3(MD3Description(model)); }

std::uint64_t MD3EncodedSize(const TConvertModel& m) {
  // The layout WriteMD3 writes: the header, a frame record per frame, every tag in every frame,
  // then per surface its header, shader references, triangles, texture coordinates and the
  // vertices of each of its frames.
  constexpr std::uint64_t kHeader = 108, kFrame = 56, kTag = 112, kSurfaceHeader = 108, kShader = 68, kTriangle = 12,
                          kTexCoord = 8, kVertex = 8;
  // With 2 frames and 1 tag this is 108 + 2 * (56 + 112) = 444 bytes before any surface.
  std::uint64_t bytes = kHeader + m.NumFrames * (kFrame + m.Tags.size() * kTag);
  for (const TConvertSurface& s : m.Surfaces) {
    bytes += kSurfaceHeader + (s.Shader.empty() ? 0 : kShader) + s.Triangles.size() * kTriangle + s.TexCoords.size() * kTexCoord;
    // Stops at the same bound as MD3Description, so absent frames add no bytes.
    for (std::uint32_t f = 0; f < m.NumFrames && f < s.Positions.size(); ++f) bytes += s.Positions[f].size() * kVertex;
  }
  return bytes;
}
