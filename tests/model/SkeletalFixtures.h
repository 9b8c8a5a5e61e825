// Skeletal fixtures built with our own MDX, MDM and MDS writers: a two-bone skeleton whose
// poses are known by hand, and a mesh weighted to it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "formats/MDMWriter.h"
#include "formats/MDSWriter.h"
#include "formats/MDXWriter.h"

inline constexpr std::int16_t kYaw90 = 16384;  // a short angle of +90 degrees

// One bone frame: angles (pitch, yaw, roll) and the direction to the bone from its parent.
inline TMDXWriterBoneFrame BoneFrame(std::int16_t pitch, std::int16_t yaw, std::int16_t roll, std::int16_t dirPitch = 0,
                                     std::int16_t dirYaw = 0) {
  TMDXWriterBoneFrame b;
  b.Angles = {pitch, yaw, roll};
  b.OfsAngles = {dirPitch, dirYaw};
  return b;
}

// Two bones, the root at parentOffset (0, 0, 10) and a child 5 units away, each with the given
// torso weight. Frame 0: both turned yaw +90 and the child's direction yaw +90, so the child lies
// at (0, 5, 10). Frame 1: nothing turned (the child at (5, 0, 10)), the root at (0, 0, 20).
inline TMDXWriterModel TwoBoneSkeleton(float rootTorso = 0.0f, float childTorso = 0.0f) {
  TMDXWriterModel m;
  m.Name = "test\\two.mdx";
  m.Bones = {{"root", -1, rootTorso, 0.0f, 0}, {"child", 0, childTorso, 5.0f, 0}};
  TMDXWriterFrame f0;
  f0.ParentOffset = {0, 0, 10};
  f0.Bones = {BoneFrame(0, kYaw90, 0), BoneFrame(0, kYaw90, 0, 0, kYaw90)};
  TMDXWriterFrame f1;
  f1.ParentOffset = {0, 0, 20};
  f1.Bones = {BoneFrame(0, 0, 0), BoneFrame(0, 0, 0)};
  m.Frames = {f0, f1};
  return m;
}

// A weight and a vertex of the writer.
inline TMDMWriterWeight Weight(std::int32_t bone, float weight, TVec3 offset = {}) { return {bone, weight, offset}; }

inline TMDMWriterVertex Vertex(std::vector<TMDMWriterWeight> weights, TVec3 normal = {1, 0, 0}) {
  TMDMWriterVertex v;
  v.Normal = normal;
  v.Weights = std::move(weights);
  return v;
}

// A surface over the two bones: vertex 0 one weight on the root with offset (1, 0, 0), vertex 1
// half on each bone at their origins, vertex 2 one weight on the child with offset (0, 0, 1);
// one triangle.
inline TMDMWriterSurface TwoBoneSurface(const std::string& name = "u_body") {
  TMDMWriterSurface s;
  s.Name = name;
  s.MinLod = 2;
  s.Vertices = {Vertex({Weight(0, 1.0f, {1, 0, 0})}), Vertex({Weight(0, 0.5f), Weight(1, 0.5f)}),
                Vertex({Weight(1, 1.0f, {0, 0, 1})}, {0, 0, 1})};
  s.Triangles = {{0, 1, 2}};
  s.BoneReferences = {0, 1};
  return s;
}

// The mesh: TwoBoneSurface and a tag on the child 1 unit forward of it.
inline TMDMWriterModel TwoBoneMesh() {
  TMDMWriterModel m;
  m.Name = "test\\body.mdm";
  m.Surfaces = {TwoBoneSurface()};
  TMDMWriterTag tag;
  tag.Name = "tag_head";
  tag.Bone = 1;
  tag.Offset = {1, 0, 0};
  tag.BoneReferences = {0, 1};
  m.Tags = {tag};
  return m;
}

// The same skeleton and mesh in one MDS file; its tag is the child bone (flagged as one).
inline TMDSWriterModel TwoBoneMDS(float rootTorso = 0.0f, float childTorso = 0.0f) {
  const TMDXWriterModel sk = TwoBoneSkeleton(rootTorso, childTorso);
  TMDSWriterModel m;
  m.Name = "test\\body.mds";
  m.Bones = sk.Bones;
  m.Bones[1].Flags = 1;
  m.Frames = sk.Frames;
  m.Surfaces = {TwoBoneSurface()};
  m.Tags = {{"child", childTorso, 1}};
  return m;
}
