// Fuzz target of the glTF import: bytes read as a .glb (or, without the "glTF" magic, as the
// JSON of a .gltf whose side files all fail) into a vertex-animated model and into a skin, in
// memory. An import may refuse, but must then say why; what it returns must hold together.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "convert/GltfImport.h"
#include "FuzzSupport.h"

namespace {


// Checks what ties an imported model together: animations, surfaces and tags must all agree with
// the one NumFrames. A surface's vertex count is taken from TexCoords, which is held once, while
// positions and normals are held per frame.
void CheckModel(const TConvertModel& m) {
  FuzzCheck(m.NumFrames >= 1, "an imported model has a frame");
  // Sum of the lengths so far, which is also where the next animation must start: lengths 10 and 5
  // need first frames 0 and 10 and a NumFrames of 15. A model without animations fails the total,
  // since NumFrames is at least 1.
  std::uint64_t frames = 0;
  for (const TConvertAnimation& a : m.Animations) {
    FuzzCheck(a.FirstFrame == frames && a.Frames >= 1, "the animations follow each other");
    frames += a.Frames;
  }
  FuzzCheck(frames == m.NumFrames, "the animations cover every frame");
  for (const TConvertSurface& s : m.Surfaces) {
    FuzzCheck(s.Positions.size() == m.NumFrames && s.Normals.size() == m.NumFrames, "a surface holds every frame");
    for (const auto& t : s.Triangles)
      for (const std::uint32_t i : t) FuzzCheck(i < s.TexCoords.size(), "a triangle names a vertex of its surface");
    // Indexing by f relies on the outer sizes checked above.
    for (std::size_t f = 0; f < m.NumFrames; ++f)
      FuzzCheck(s.Positions[f].size() == s.TexCoords.size() && s.Normals[f].size() == s.TexCoords.size(), "a frame holds every vertex");
  }
  for (const TConvertTag& t : m.Tags) FuzzCheck(t.Origins.size() == m.NumFrames && t.Axes.size() == m.NumFrames, "a tag holds every frame");
}

void CheckSkin(const TConvertSkin& s) {
  FuzzCheck(!s.Joints.empty() && s.Joints.size() <= kMaxSkinJoints, "a skin has joints, at most 128");
  // With each parent below its own index, one forward pass meets parents before children and no
  // cycle can form. Joint 0 can therefore only have a negative parent.
  for (std::size_t j = 0; j < s.Joints.size(); ++j)
    FuzzCheck(s.Joints[j].Parent < static_cast<std::int32_t>(j), "joints come parents first");
  for (const TConvertSkinSurface& surface : s.Surfaces) {
    for (const auto& t : surface.Triangles)
      for (const std::uint32_t i : t) FuzzCheck(i < surface.Vertices.size(), "a triangle names a vertex of its surface");
    for (const TConvertSkinVertex& v : surface.Vertices) {
      float sum = 0.0f;
      for (const TConvertWeight& w : v.Weights) {
        FuzzCheck(w.Joint >= 0 && static_cast<std::size_t>(w.Joint) < s.Joints.size(), "a weight names a joint");
        sum += w.Weight;
      }
      // The tolerance absorbs float rounding: three weights of 0.3333 pass, three of 0.33 do not.
      // A NaN sum fails too, as its comparison is false.
      FuzzCheck(!v.Weights.empty() && std::fabs(sum - 1.0f) < 1e-3f, "a vertex's weights sum to 1");
    }
  }
  for (const TConvertSkinTag& t : s.Tags) FuzzCheck(t.Joint >= 0 && static_cast<std::size_t>(t.Joint) < s.Joints.size(), "a tag names a joint");
  for (const TConvertSkinAnimation& a : s.Animations)
    for (const auto& key : a.Keys) FuzzCheck(key.size() == s.Joints.size(), "a key poses every joint");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SilenceMessages();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TGltfInput input;
  input.Bytes.assign(data, data + size);
  // The size test comes first, so an input under four bytes is never indexed and takes the .gltf
  // name.
  input.Name = size >= 4 && data[0] == 'g' && data[1] == 'l' && data[2] == 'T' && data[3] == 'F' ? "fuzz.glb" : "fuzz.gltf";
  // Refusing every side file makes the result depend on the input bytes alone.
  input.SideFiles = [](const std::string&, std::uint64_t, std::vector<std::uint8_t>&, std::string& error) {
    error = "no side files in the fuzzer";
    return false;
  };
  std::string error;
  TConvertModel model;
  if (ImportGltfModel(input, {}, model, &error)) CheckModel(model);
  else FuzzCheck(!error.empty(), "a refused import says why");
  TConvertSkin skin;
  // Text left by the model import would otherwise hide a skin refusal that gives no reason.
  error.clear();
  if (ImportGltfSkin(input, {}, skin, &error)) CheckSkin(skin);
  else FuzzCheck(!error.empty(), "a refused skin import says why");
  return 0;
}
