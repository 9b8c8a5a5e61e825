/*
 * Streams the report of a skeletal model through a JSON writer. WriteSkeletalDocument writes each
 * key, and a helper then writes exactly one complete value for it, so every Begin in a helper
 * needs its End or the rest of the document nests wrongly. Skeleton and mesh fields come from
 * m.Skeletal, while triangles and texture coordinates come from the surface records of m itself.
 */
#include "SkeletalReport.h"

#include <string>

#include "ModelJson.h"

#include "files/GameFileIndex.h"
#include "files/GameFileLookup.h"
#include "model/SkeletalFrames.h"

namespace {

void WriteHeader(TJsonWriter& w, const TMDCFile& m) {
  const TSkeletalPart& part = m.Skeletal;
  // Paired must be a valid index whenever Skeletons is not empty. An empty list gives null, and
  // the header then leaves out the skeleton's fields.
  const TSkeleton* sk = part.Skeletons.empty() ? nullptr : part.Skeletons[static_cast<std::size_t>(part.Paired)].get();
  const TSkeletalMesh* mesh = part.Mesh.get();
  w.BeginObject();
  // The length is given because the four characters need no terminating zero.
  w.Key("ident").String(std::string(m.Ident, 4));
  w.Key("version").Int(static_cast<std::int32_t>(m.Version));
  w.Key("name").String(MDCNameToString(m.Name));
  const bool mds = m.Format == TModelFormat::MDS;
  if (mesh != nullptr) {
    w.Key("lodScale").Float(mesh->LodScale);
    w.Key("lodBias").Float(mesh->LodBias);
  }
  // For an MDM these fields are left out even when it is posed on a skeleton, since they belong to
  // the skeleton's file and not to its own.
  if ((m.Format == TModelFormat::MDX || mds) && sk != nullptr) {
    w.Key("numFrames").Int(sk->NumFrames);
    w.Key("numBones").Int(sk->NumBones);
    w.Key("ofsFrames").Int(sk->OfsFrames);
    w.Key("ofsBones").Int(sk->OfsBones);
    w.Key("torsoParent").Int(sk->TorsoParent);
  }
  // The mesh's end offset wins over the skeleton's, so "ofsEnd" is written at most once, also for
  // an MDS, which may have both.
  if (mesh != nullptr) {
    w.Key("numSurfaces").Int(mesh->NumSurfaces);
    w.Key("ofsSurfaces").Int(mesh->OfsSurfaces);
    w.Key("numTags").Int(mesh->NumTags);
    w.Key("ofsTags").Int(mesh->OfsTags);
    w.Key("ofsEnd").Int(mesh->OfsEnd);
  } else if (sk != nullptr) {
    w.Key("ofsEnd").Int(sk->OfsEnd);
  }
  w.EndObject();
}

// Without a skeleton the value is an empty array, not null.
void WriteBones(TJsonWriter& w, const TMDCFile& m) {
  const TSkeletalPart& part = m.Skeletal;
  w.BeginArray();
  if (!part.Skeletons.empty() && part.Skeletons[static_cast<std::size_t>(part.Paired)] != nullptr) {
    for (const TSkeletalBone& b : part.Skeletons[static_cast<std::size_t>(part.Paired)]->Bones) {
      w.BeginObject();
      w.Key("name").String(MDCNameToString(b.Name));
      w.Key("parent").Int(b.Parent);
      w.Key("torsoWeight").Float(b.TorsoWeight);
      w.Key("parentDist").Float(b.ParentDist);
      w.Key("flags").Int(b.Flags);
      w.EndObject();
    }
  }
  w.EndArray();
}

void WriteSurfaces(TJsonWriter& w, const TMDCFile& m) {
  w.BeginArray();
  const TSkeletalMesh* mesh = m.Skeletal.Mesh.get();
  // Two lists run in parallel, the skeletal surface for names and bones and the plain record for
  // triangles. The loop ends with the shorter one, so 3 and 2 entries write 2 surfaces, and a null
  // mesh writes none.
  for (std::size_t i = 0; mesh != nullptr && i < mesh->Surfaces.size() && i < m.Surfaces.size(); ++i) {
    const TSkeletalSurface& s = mesh->Surfaces[i];
    const TMDCSurface& r = m.Surfaces[i];
    w.BeginObject();
    w.Key("name").String(MDCNameToString(s.Name));
    w.Key("shader").String(MDCNameToString(s.Shader));
    w.Key("numVerts").Int(s.NumVerts);
    w.Key("numTriangles").Int(s.NumTriangles);
    w.Key("minLod").Int(s.MinLod);
    w.Key("boneReferences").BeginArray();
    for (std::int32_t b : s.BoneReferences) w.Int(b);
    w.EndArray();
    WriteTrianglesAndTexCoords(w, r);
    w.EndObject();
  }
  w.EndArray();
}

void WriteTags(TJsonWriter& w, const TMDCFile& m, const std::vector<long long>& frames) {
  w.BeginArray();
  // Bounded by the count and by the names held, so a count above the list's size cannot read past
  // its end.
  for (std::uint32_t t = 0; t < m.NumTags && t < m.TagNames.size(); ++t) {
    w.BeginObject();
    w.Key("name").String(MDCNameToString(m.TagNames[t]));
    w.Key("frames").BeginArray();
    for (long long f : frames) {
      // Zeroed anew for each frame, so nothing of the previous frame's pose can carry over.
      TMDCTag tag{};
      // Frames must already be within the model's range here: the cast narrows to 32 bits, while
      // ParseFrameList lets through values up to 9999999999.
      SkeletalTagPose(m, t, static_cast<std::int32_t>(f), tag);
      w.BeginObject();
      w.Key("origin").Vec3(tag.Origin);
      w.Key("axis").BeginArray().Vec3(tag.Axis[0]).Vec3(tag.Axis[1]).Vec3(tag.Axis[2]).EndArray();
      w.EndObject();
    }
    w.EndArray();
    w.EndObject();
  }
  w.EndArray();
}

}  // namespace

void WriteSkeletalDocument(TJsonWriter& w, TMDCFile& m, const std::vector<long long>& frames, const TGameFileIndex* files) {
  w.Key("header");
  WriteHeader(w, m);
  const TSkeletalPart& part = m.Skeletal;
  w.Key("skeleton");
  if (part.Mesh != nullptr && part.Paired >= 0 && static_cast<std::size_t>(part.Paired) < part.SkeletonFiles.size()) {
    const std::string& locator = part.SkeletonFiles[static_cast<std::size_t>(part.Paired)];
    // Without an index, or when the locator is not found in it, e is null and the locator itself
    // is written.
    const TGameFileEntry* e = files != nullptr ? FindGameFileLocator(*files, locator) : nullptr;
    w.String(e != nullptr ? std::string(e->Name) : locator);
  } else {
    w.Value(TJson());
  }
  w.Key("animation");
  // A negative or too large index means that no named animation plays, and null is written.
  const std::int32_t legs = part.Legs.Animation;
  if (legs >= 0 && static_cast<std::size_t>(legs) < part.Animations.size()) {
    w.String(part.Animations[static_cast<std::size_t>(legs)].Anim.Name);
  } else {
    w.Value(TJson());
  }
  w.Key("bones");
  WriteBones(w, m);
  w.Key("surfaces");
  WriteSurfaces(w, m);
  w.Key("decoded").BeginArray();
  for (long long f : frames) WriteDecodedFrame(w, m, static_cast<std::int32_t>(f), ENormalAxes::View);
  w.EndArray();
  w.Key("tags");
  WriteTags(w, m, frames);
}
