// What a .glb holds, read back and compared with the decoder's own results for the same model:
// positions of every frame (first frame plus the target's differences), unit normals, texture
// coordinates as stored, the winding, the animation of the weights and of the tag.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "../model/SkeletalFixtures.h"
#include "assembly/ModelFile.h"
#include "export/GltfAxes.h"
#include "export/GltfExport.h"
#include "ExportFixtures.h"
#include "GltfRead.h"
#include "formats/MD3Writer.h"

namespace {

// The export's unit normal: one without a direction (two stored normals that cancel) is +Y.
TVec3 Unit(const TVec3& v) {
  // Widening to double before squaring keeps the sum from overflowing or vanishing for large or
  // tiny float components.
  const double l = std::sqrt(double{v.x} * v.x + double{v.y} * v.y + double{v.z} * v.z);
  // Tested before the division, so a zero-length normal yields the fixed +Y instead of NaN.
  if (l < 1e-6) return TVec3{0.0f, 1.0f, 0.0f};
  return TVec3{static_cast<float>(v.x / l), static_cast<float>(v.y / l), static_cast<float>(v.z / l)};
}

// The primitive of the mesh named name.
const nlohmann::json& Primitive(const TGltfRead& r, const std::string& name) {
  // Returns a reference into r.Json, so r must outlive the result. With two meshes of one name the
  // first wins, and only its primitive 0 is looked at.
  for (const auto& mesh : r.Json["meshes"])
    if (mesh["name"] == name) return mesh["primitives"][0];
  ADD_FAILURE() << "no mesh " << name;
  // Static because the function returns a reference: a local null value would be gone by the time
  // the caller reads it.
  static const nlohmann::json none;
  return none;
}

// Uses EXPECT rather than ASSERT, because gtest's ASSERT macros need a function that returns void.
// The copy for the validator is written before parsing, so it is there even when the container
// turns out malformed.
TGltfRead Export(TMDCFile& model, const TGltfExportRequest& request, const std::string& keepAs) {
  std::vector<std::uint8_t> glb;
  std::string error;
  EXPECT_TRUE(ExportGlb(model, request, glb, &error)) << error;
  KeepForValidator(keepAs, glb);
  return ParseGlb(glb);
}

// The target that key k of the animation shows on the node of mesh name: the one of weight 1,
// -1 for none (the first frame's vertices).
int KeyTarget(const TGltfRead& r, const std::string& name, std::size_t key) {
  const nlohmann::json& nodes = r.Json["nodes"];
  // A single exported frame has no animation, and the mesh then stands in its base vertices, which
  // is what -1 tells the caller.
  if (!r.Json.contains("animations")) return -1;
  const nlohmann::json& animation = r.Json["animations"][0];
  for (const auto& channel : animation["channels"]) {
    // Channels name their node by index, so the match goes through that node's name. This relies
    // on a mesh and its node sharing the surface's name.
    if (channel["target"]["path"] != "weights" || nodes[channel["target"]["node"].get<int>()]["name"] != name) continue;
    const std::vector<double> out = r.Values(animation["samplers"][channel["sampler"].get<int>()]["output"]);
    const std::size_t keys = r.Json["accessors"][animation["samplers"][channel["sampler"].get<int>()]["input"].get<int>()]["count"];
    // A weights output holds one number per target for every key, so the target count is a
    // quotient. With 12 outputs and 4 keys there are 3 targets, and key 2 reads out[6] to out[8];
    // the values 0, 1, 0 there mean target 1.
    const std::size_t targets = out.size() / keys;
    int shown = -1;
    for (std::size_t t = 0; t < targets; ++t) {
      const double w = out[key * targets + t];
      // Exact comparison is right here, as 0 and 1 have exact float values. A weight in between
      // would mean that a key shows a blend of frames.
      EXPECT_TRUE(w == 0.0 || w == 1.0) << name << " key " << key;
      if (w == 1.0) {
        EXPECT_EQ(shown, -1) << name << " key " << key << ": one weight 1 per key";
        shown = static_cast<int>(t);
      }
    }
    return shown;
  }
  // The mesh has no weights channel, so it shows its base vertices at every key and any movement
  // comes from its node's translation alone.
  return -1;
}

// The translation of the node named name at key: its translation channel's, else its own.
std::vector<double> NodeTranslation(const TGltfRead& r, const std::string& name, std::size_t key) {
  const nlohmann::json& nodes = r.Json["nodes"];
  if (r.Json.contains("animations")) {
    const nlohmann::json& animation = r.Json["animations"][0];
    for (const auto& channel : animation["channels"]) {
      if (channel["target"]["path"] != "translation" || nodes[channel["target"]["node"].get<int>()]["name"] != name) continue;
      const std::vector<double> out = r.Values(animation["samplers"][channel["sampler"].get<int>()]["output"]);
      // Three floats per key: key 2 takes out[6], out[7] and out[8].
      return {out[3 * key], out[3 * key + 1], out[3 * key + 2]};
    }
  }
  // Without a translation channel the node stands still. A node that stores no translation has
  // glTF's default of zero.
  for (const auto& node : nodes)
    if (node["name"] == name) return node.value("translation", std::vector<double>{0, 0, 0});
  ADD_FAILURE() << "no node " << name;
  return {0, 0, 0};
}

// Every written frame of every surface against SelectFrame's decode of that frame: the first
// frame's vertices plus the differences of the target its key shows, moved by the node's
// translation at that key. targets, when not -1, is the number of targets each mesh has.
void ExpectFramesAsDecoded(TMDCFile& model, const TGltfRead& r, std::uint32_t first, std::uint32_t last,
                           int targets = -1) {
  for (const TMDCSurface& surface : model.Surfaces) {
    // The exported mesh is looked up by the surface's name, so a surface that the export left out
    // fails here.
    const std::string name = MDCNameToString(surface.Name);
    const nlohmann::json& p = Primitive(r, name);
    const std::vector<double> basePositions = r.Values(p["attributes"]["POSITION"]);
    const std::vector<double> baseNormals = r.Values(p["attributes"]["NORMAL"]);
    // A mesh without targets has no "targets" member at all, and the empty array given as default
    // makes that count as 0.
    if (targets >= 0) {
      ASSERT_EQ(p.value("targets", nlohmann::json::array()).size(), static_cast<std::size_t>(targets)) << name;
    }
    // f is the model's frame number, while keys count from the start of the exported range: with
    // frames 1-3, frame 3 is key 2.
    for (std::uint32_t f = first; f <= last; ++f) {
      std::vector<double> positions = basePositions, normals = baseNormals;
      const int shown = KeyTarget(r, name, f - first);
      // The first frame is the base mesh itself, so no target may be switched on at its key.
      if (f == first) {
        EXPECT_EQ(shown, -1);
      }
      if (shown >= 0) {
        const nlohmann::json& target = p["targets"][shown];
        // Values expands a sparse accessor to its full count, so dp and dn line up with the base
        // arrays index by index.
        const std::vector<double> dp = r.Values(target["POSITION"]), dn = r.Values(target["NORMAL"]);
        for (std::size_t k = 0; k < positions.size(); ++k) {
          positions[k] += dp[k];
          normals[k] += dn[k];
        }
      }
      // A translation moves points but not directions, so it is added to the positions and the
      // normals stay as they are. k % 3 picks x, y or z.
      const std::vector<double> moved = NodeTranslation(r, name, f - first);
      for (std::size_t k = 0; k < positions.size(); ++k) positions[k] += moved[k % 3];
      // SelectFrame rewrites the model's CurVerts, so the expected vertices are read after it. On
      // return the model is left at frame last, not at the frame the caller had selected.
      SelectFrame(model, static_cast<std::int32_t>(f));
      ASSERT_EQ(positions.size(), 3 * surface.CurVerts.size());
      for (std::size_t v = 0; v < surface.CurVerts.size(); ++v) {
        // Positions are turned into glTF's axes before comparing; the decoder's normals are
        // compared in the axes they already have, only brought to unit length.
        const TVec3 want = FileToGltf(surface.CurVerts[v].Position);
        const TVec3 normal = Unit(surface.CurVerts[v].Normal);
        EXPECT_NEAR(positions[3 * v], want.x, 1e-4) << name << " frame " << f << " vertex " << v;
        EXPECT_NEAR(positions[3 * v + 1], want.y, 1e-4) << name << " frame " << f << " vertex " << v;
        EXPECT_NEAR(positions[3 * v + 2], want.z, 1e-4) << name << " frame " << f << " vertex " << v;
        EXPECT_NEAR(normals[3 * v], normal.x, 1e-5) << name << " frame " << f << " vertex " << v;
        EXPECT_NEAR(normals[3 * v + 1], normal.y, 1e-5) << name << " frame " << f << " vertex " << v;
        EXPECT_NEAR(normals[3 * v + 2], normal.z, 1e-5) << name << " frame " << f << " vertex " << v;
      }
    }
  }
}

TEST(GltfContent, FramesNormalsTexCoordsAndWindingAsTheDecoderHasThem) {
  TGameFolder folder;
  TMDCFile model;
  ASSERT_TRUE(LoadFixture(folder, "models/test/animated.mdc", AnimatedModel(), model));
  SelectFrame(model, 2);  // the view shows frame 2 and 3; the export must leave them so
  // Copies, not references, as the export may decode other frames into the same vectors while it
  // runs.
  const std::vector<TMDCVertex> shown = model.Surfaces[0].CurVerts, next = model.Surfaces[0].NextVerts;
  const TGltfRead r = Export(model, WholeModelRequest(model, "animated"), "animated");
  // This check has to come before ExpectFramesAsDecoded, which selects frames itself and would
  // overwrite the state being compared.
  for (std::size_t v = 0; v < shown.size(); ++v) {
    EXPECT_EQ(model.Surfaces[0].CurVerts[v].Position.x, shown[v].Position.x);
    EXPECT_EQ(model.Surfaces[0].NextVerts[v].Position.z, next[v].Position.z);
  }

  EXPECT_EQ(r.Json["asset"]["version"], "2.0");
  const nlohmann::json& root = r.Json["nodes"][r.Json["scenes"][0]["nodes"][0].get<int>()];
  EXPECT_EQ(root["name"], "animated");
  ASSERT_EQ(root["children"].size(), 3u);  // two surfaces and the tag
  EXPECT_EQ(r.Json["nodes"][root["children"][0].get<int>()]["name"], "body");
  EXPECT_EQ(r.Json["nodes"][root["children"][1].get<int>()]["name"], "head");
  EXPECT_EQ(r.Json["nodes"][root["children"][2].get<int>()]["name"], "tag_head");
  // Frame 0 has no name in the list because it is the base mesh; target k holds frame k + 1.
  EXPECT_EQ(r.Json["meshes"][0]["extras"]["targetNames"], nlohmann::json({"frame 1", "frame 2", "frame 3"}));
  // All default weights are 0, so a viewer that plays no animation shows frame 0.
  EXPECT_EQ(r.Json["meshes"][0]["weights"], nlohmann::json({0.0, 0.0, 0.0}));

  // No target count is passed, since the two meshes differ in it.
  ExpectFramesAsDecoded(model, r, 0, 3);
  // The body's four frames name four blocks; the head's name one, under moving origins (the
  // node's translation): it needs no target at all.
  EXPECT_EQ(Primitive(r, "body")["targets"].size(), 3u);
  EXPECT_FALSE(Primitive(r, "head").contains("targets"));

  // Texture coordinates as stored; triangles turned round; the one that names a vertex twice
  // is gone; 16-bit indices.
  for (const TMDCSurface& surface : model.Surfaces) {
    const nlohmann::json& p = Primitive(r, MDCNameToString(surface.Name));
    // Stored floats widen to double without loss, so the comparisons below can be exact.
    const std::vector<double> st = r.Values(p["attributes"]["TEXCOORD_0"]);
    for (std::size_t v = 0; v < surface.TexCoords.size(); ++v) {
      EXPECT_EQ(st[2 * v], surface.TexCoords[v].S);
      EXPECT_EQ(st[2 * v + 1], surface.TexCoords[v].T);
    }
    EXPECT_EQ(r.Json["accessors"][p["indices"].get<int>()]["componentType"], 5123);
  }
  EXPECT_EQ(r.Values(Primitive(r, "body")["indices"]), std::vector<double>({0, 2, 1, 0, 3, 2, 0, 4, 3}));
  EXPECT_EQ(r.Values(Primitive(r, "head")["indices"]), std::vector<double>({0, 2, 1}));
}

TEST(GltfContent, ASkeletalModelBakedIsWrittenWithItsPosesAsFrames) {
  TTempDir dir;
  TMDCFile model;
  ASSERT_TRUE(LoadModelFile(model, dir.Write("body.mds", WriteMDS(TwoBoneMDS()))));
  TGltfExportRequest request = WholeModelRequest(model, "body");
  // Without this the skeleton would be exported as a skin; baked, its poses become morph targets
  // that ExpectFramesAsDecoded can read.
  request.Baked = true;
  const TGltfRead r = Export(model, request, "skeletal");
  // Two frames, 0 and 1, need one target: frame 0 is the base and frame 1 the difference from it.
  ExpectFramesAsDecoded(model, r, 0, 1, 1);
}

TEST(GltfContent, TheAnimationStepsThroughTheFramesAtTenASecond) {
  TGameFolder folder;
  TMDCFile model;
  ASSERT_TRUE(LoadFixture(folder, "models/test/animated.mdc", AnimatedModel(), model));
  const TGltfRead r = Export(model, WholeModelRequest(model, "animated"), "animated-animation");
  ASSERT_EQ(r.Json["animations"].size(), 1u);
  const nlohmann::json& animation = r.Json["animations"][0];
  EXPECT_EQ(animation["name"], "frames");
  int weightChannels = 0, meshTranslations = 0;
  for (const auto& channel : animation["channels"]) {
    const nlohmann::json& sampler = animation["samplers"][channel["sampler"].get<int>()];
    // glTF takes a missing interpolation as LINEAR, so leaving it out passes as well.
    EXPECT_EQ(sampler.value("interpolation", "LINEAR"), "LINEAR");
    const std::vector<double> times = r.Values(sampler["input"]);
    // An ASSERT, because the loops below index the keys up to 3.
    ASSERT_EQ(times.size(), 4u);
    for (int f = 0; f < 4; ++f) EXPECT_FLOAT_EQ(times[f], 0.1f * f);
    const std::vector<double> out = r.Values(sampler["output"]);
    const std::string path = channel["target"]["path"];
    const nlohmann::json& node = r.Json["nodes"][channel["target"]["node"].get<int>()];
    if (path == "weights") {
      ++weightChannels;
      // Key f: weight 1 on frame f's own target (f - 1), 0 elsewhere; key 0 is the first frame.
      ASSERT_EQ(out.size(), 4u * 3u);
      for (int f = 0; f < 4; ++f)
        for (int k = 0; k < 3; ++k) EXPECT_EQ(out[3 * f + k], f > 0 && k == f - 1 ? 1.0 : 0.0) << f << " " << k;
      continue;
    }
    if (node.contains("mesh")) {
      // A mesh node follows the frames' origins.
      ASSERT_EQ(path, "translation");
      ++meshTranslations;
      for (std::size_t f = 0; f < 4; ++f) {
        const TVec3 want = FileToGltf(model.Frames[f].LocalOrigin);
        EXPECT_FLOAT_EQ(out[3 * f], want.x);
        EXPECT_FLOAT_EQ(out[3 * f + 1], want.y);
        EXPECT_FLOAT_EQ(out[3 * f + 2], want.z);
      }
      continue;
    }
    // Weights and mesh nodes have been dealt with above, so any channel that gets here must belong
    // to the tag.
    ASSERT_EQ(node["name"], "tag_head");
    for (std::size_t f = 0; f < 4; ++f) {
      const TMDCTag& tag = model.Tags[0][f];
      if (path == "translation") {
        const TVec3 want = FileToGltf(tag.Origin);
        EXPECT_FLOAT_EQ(out[3 * f], want.x);
        EXPECT_FLOAT_EQ(out[3 * f + 1], want.y);
        EXPECT_FLOAT_EQ(out[3 * f + 2], want.z);
      } else {
        ASSERT_EQ(path, "rotation");
        const std::array<float, 4> want = GltfTagTransform(TagAxes(tag, model.Format)).Rotation;
        // The dot product of two unit quaternions is the cosine of half the angle between their
        // rotations. The tolerance of 1e-6 therefore lets through a difference of about 0.16
        // degrees.
        const double dot = out[4 * f] * want[0] + out[4 * f + 1] * want[1] + out[4 * f + 2] * want[2] +
                           out[4 * f + 3] * want[3];
        EXPECT_NEAR(std::fabs(dot), 1.0, 1e-6) << "frame " << f;  // q and -q are one rotation
      }
    }
  }
  EXPECT_EQ(weightChannels, 1);  // the head has no targets
  EXPECT_EQ(meshTranslations, 2);
  // One weights channel and two mesh translations leave two for the tag, its translation and its
  // rotation.
  EXPECT_EQ(animation["channels"].size(), 5u);
}

TEST(GltfContent, AFrameRangeStartsAtItsFirstFrame) {
  TGameFolder folder;
  TMDCFile model;
  ASSERT_TRUE(LoadFixture(folder, "models/test/animated.mdc", AnimatedModel(), model));
  TGltfExportRequest request = WholeModelRequest(model, "animated");
  request.FirstFrame = 1;
  request.LastFrame = 3;
  const TGltfRead r = Export(model, request, "animated-frames-1-3");
  // Targets are named after the model's frame numbers, not their place in the range; frame 1 is
  // the base here and so has no target.
  EXPECT_EQ(r.Json["meshes"][0]["extras"]["targetNames"], nlohmann::json({"frame 2", "frame 3"}));
  ExpectFramesAsDecoded(model, r, 1, 3);
  EXPECT_EQ(Primitive(r, "body")["targets"].size(), 2u);

  // One frame: no targets, no animation; the tag stands as in that frame.
  request.FirstFrame = request.LastFrame = 3;
  const TGltfRead still = Export(model, request, "animated-frame-3");
  EXPECT_FALSE(still.Json.contains("animations"));
  ExpectFramesAsDecoded(model, still, 3, 3, 0);
  const TVec3 origin = FileToGltf(model.Tags[0][3].Origin);
  // Index 3 counts the root, the two surface nodes and then the tag.
  EXPECT_EQ(still.Json["nodes"][3]["translation"], nlohmann::json({origin.x, origin.y, origin.z}));

  std::vector<std::uint8_t> glb;
  std::string error;
  // FirstFrame is still 3, so only the end lies beyond the four frames. The export must refuse,
  // and its message must give the valid range.
  request.LastFrame = 4;
  EXPECT_FALSE(ExportGlb(model, request, glb, &error));
  EXPECT_NE(error.find("0-3"), std::string::npos) << error;
}

TEST(GltfContent, IndicesWiderThan16BitsWhereTheVerticesNeedThem) {
  TGameFolder folder;
  // The two sides of the limit: 65535 vertices have 65534 as highest index, while 65536 would need
  // index 65535, which glTF reserves in 16 bits as the primitive restart value.
  for (const std::uint32_t numVerts : {65535u, 65536u}) {
    TMDCWriterSurface s = StillTriangle("wide", "");
    s.NumVerts = numVerts;
    s.TexCoords.assign(numVerts, {0.0f, 0.0f});
    s.BaseBlocks[0].resize(numVerts);
    // Spreads the vertices over a grid whose coordinates fit 16 bits: vertex 65535 lands at (535,
    // 65).
    for (std::uint32_t v = 0; v < numVerts; ++v)
      s.BaseBlocks[0][v] = {static_cast<std::int16_t>(v % 1000), static_cast<std::int16_t>(v / 1000), 0, 0};
    // The second triangle names the last vertex, so the highest index really passes through the
    // index buffer.
    s.Triangles = {{0, 1, 2}, {0, static_cast<std::int32_t>(numVerts - 1), 1}};
    TMDCWriterModel m;
    m.FrameOrigins = {{0, 0, 0}};
    m.Surfaces = {s};
    TMDCFile model;
    ASSERT_TRUE(LoadFixture(folder, "models/test/wide.mdc", m, model));
    const TGltfRead r = Export(model, WholeModelRequest(model, "wide"), "wide-" + std::to_string(numVerts));
    const nlohmann::json& p = r.Json["meshes"][0]["primitives"][0];
    EXPECT_EQ(r.Json["accessors"][p["indices"].get<int>()]["componentType"], numVerts <= 65535 ? 5123 : 5125);
    // The first corner stays and the other two swap: (0, 1, 2) becomes (0, 2, 1), and (0, last, 1)
    // becomes (0, 1, last).
    EXPECT_EQ(r.Values(p["indices"]), std::vector<double>({0, 2, 1, 0, 1, static_cast<double>(numVerts - 1)}));
  }
}

TEST(GltfContent, HostileValuesAndNamesStayValid) {
  TGameFolder folder;
  TMDCWriterModel m = AnimatedModel();
  // JSON has no notation for NaN or infinity, and glTF forbids both in accessors, so the export
  // has to replace them.
  m.FrameOrigins[1] = {std::numeric_limits<float>::quiet_NaN(), 0.0f, std::numeric_limits<float>::infinity()};
  m.Surfaces[0].TexCoords[2] = {std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::infinity()};
  m.Surfaces[0].Name = "b\xE9ody\xFF";  // Latin-1 bytes, not UTF-8
  m.Surfaces[1].Triangles = {{1, 1, 2}};  // nothing left to draw: the surface is left out
  TMDCFile model;
  ASSERT_TRUE(LoadFixture(folder, "models/test/hostile.mdc", m, model));
  const TGltfRead r = Export(model, WholeModelRequest(model, "hostile"), "hostile");
  ASSERT_EQ(r.Json["meshes"].size(), 1u);
  // JSON text must be UTF-8, so each byte above 0x7F is expected as the two-byte form of its
  // Latin-1 character: E9 becomes C3 A9 and FF becomes C3 BF.
  EXPECT_EQ(r.Json["meshes"][0]["name"], "b\xC3\xA9ody\xC3\xBF");
  for (std::size_t a = 0; a < r.Json["accessors"].size(); ++a) {
    // Integer accessors cannot hold NaN or infinity, so only float ones (5126) are checked.
    if (r.Json["accessors"][a]["componentType"] != 5126) continue;
    for (const double v : r.Values(static_cast<int>(a))) EXPECT_TRUE(std::isfinite(v)) << "accessor " << a;
  }
}

// Tag axes that are finite but whose lengths no float holds (3e38 along each axis, measured in
// double: 5e38): the tag is placed unturned and unscaled, counted, and no accessor or node
// holds a value the validator refuses.
TEST(GltfContent, TagAxesTooLongForAFloatArePlacedAsIdentity) {
  TGameFolder folder;
  TMD3WriterModel m;
  m.Name = "huge";
  TMD3WriterSurface s;
  s.Name = "s";
  s.NumVerts = 3;
  s.Triangles = {{0, 1, 2}};
  s.TexCoords = {{0, 0}, {1, 0}, {0, 1}};
  const std::vector<TMD3WriterVertex> frame = {{0, 0, 0, 0, 0}, {64, 0, 0, 0, 0}, {0, 64, 0, 0, 0}};
  s.Frames = {frame, frame};
  m.Surfaces = {s};
  m.Frames.resize(2);
  const float huge = 3e38f;
  TMD3WriterTag wild{"tag_huge", {1, 2, 3}, {{{huge, huge, huge}, {-huge, huge, 0}, {0, huge, -huge}}}};
  TMD3WriterTag sound{"tag_huge", {1, 2, 3}, {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}};
  m.Tags = {{wild}, {sound}};
  TMDCFile model;
  ASSERT_TRUE(LoadModelFile(model, folder.Write("models/test/huge.md3", WriteMD3(m))));
  std::vector<std::uint8_t> glb;
  std::string error;
  TGltfExportReport report;
  ASSERT_TRUE(ExportGlb(model, WholeModelRequest(model, "huge"), glb, &error, &report)) << error;
  KeepForValidator("huge-tag-axes", glb);
  EXPECT_EQ(report.UnplacedTagPoses, 2u);  // the node's first pose and the animation's first key
  const TGltfRead r = ParseGlb(glb);
  for (const nlohmann::json& node : r.Json["nodes"]) {
    for (const char* key : {"scale", "rotation", "translation"}) {
      if (!node.contains(key)) continue;
      for (const nlohmann::json& v : node[key]) EXPECT_TRUE(v.is_number()) << node.dump();
    }
  }
  for (std::size_t a = 0; a < r.Json["accessors"].size(); ++a) {
    if (r.Json["accessors"][a]["componentType"] != 5126) continue;
    for (const double v : r.Values(static_cast<int>(a))) EXPECT_TRUE(std::isfinite(v)) << "accessor " << a;
  }
}

}  // namespace
