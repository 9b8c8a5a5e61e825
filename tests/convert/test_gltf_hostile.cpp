// Hostile glTF files: each is refused with a reason that names what is wrong, before anything
// is read out of range or allocated for it.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>

#include "../common/TempDir.h"
#include "GltfBuilder.h"

namespace {

// A sound triangle and, for the skin cases, a joint skinning it.
TGltfBuilder Triangle() {
  // The cases below change this document by index: mesh 0 is drawn by node 0, and accessor 0 and
  // view 0 hold the positions. Adding anything ahead of the mesh would make them damage the wrong
  // part.
  TGltfBuilder b;
  b.Mesh("tri", {0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, 2});
  b.Node("tri", 0);
  return b;
}

TGltfBuilder SkinnedTriangle() {
  TGltfBuilder b = Triangle();
  // Four joint slots for each of three vertices, all naming joint 0. The weights below put 1 in
  // the first slot and 0 in the rest, so each vertex follows the one joint fully.
  const std::vector<std::uint8_t> joints(12, 0);
  auto& p = b.Primitive(0);
  p.attributes["JOINTS_0"] = b.Accessor(b.View(joints.data(), joints.size()), TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, TINYGLTF_TYPE_VEC4, 3);
  p.attributes["WEIGHTS_0"] = b.Floats({1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}, TINYGLTF_TYPE_VEC4);
  const int joint = b.Node("joint");
  tinygltf::Skin skin;
  skin.joints = {joint};
  // The identity, stored column by column as glTF has it, which puts the translation in elements
  // 12 to 14.
  skin.inverseBindMatrices = b.Floats({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, TINYGLTF_TYPE_MAT4);
  b.Doc.skins.push_back(skin);
  // Node 0 is the one that draws the triangle. Without this link the skin would be listed in the
  // document but worn by no mesh.
  b.Doc.nodes[0].skin = 0;
  return b;
}

// One way to spoil a sound file. Skin picks the starting document and also the importer that reads
// it, and Change is handed a newly built document, so no case sees the damage done by another.
struct THostileCase {
  const char* Name;
  bool Skin;                                     // built on SkinnedTriangle, read as a skin
  std::function<void(TGltfBuilder&)> Change;
  const char* Error;                             // a part of the reason
};

const std::vector<THostileCase>& Cases() {
  // The early cases rest on the positions being 3 elements of 12 bytes, 36 in all: a count of 4
  // would need 48, an offset of 40 starts past the end, and a stride of 4 is shorter than one
  // element. The huge count, 3 << 31, is 6442450944 and does not fit in 32 bits. Two of the names,
  // "years of frames" and "no such animation", are also compared in the test that runs the table,
  // so renaming them here alone would drop their options.
  static const std::vector<THostileCase> cases = {
      {"accessor past its view", false, [](TGltfBuilder& b) { b.Doc.accessors[0].count = 4; }, "lie outside their view"},
      {"view past its buffer", false, [](TGltfBuilder& b) { b.Doc.bufferViews[0].byteLength = 4096; }, "lies outside its buffer"},
      {"offset past the view", false, [](TGltfBuilder& b) { b.Doc.accessors[0].byteOffset = 40; }, "lie outside their view"},
      {"stride below the element", false, [](TGltfBuilder& b) { b.Doc.bufferViews[0].byteStride = 4; }, "stride"},
      {"billions of elements", false, [](TGltfBuilder& b) { b.Doc.accessors[0].count = std::size_t{3} << 31; }, "more than any model holds"},
      {"no such accessor", false, [](TGltfBuilder& b) { b.Primitive(0).attributes["NORMAL"] = 99; }, "does not exist"},
      {"index past the vertices", false, [](TGltfBuilder& b) {
         // The first two indices are good and the last is not, since three vertices allow only 0
         // to 2. A check of the first index alone would let this through.
         const std::vector<std::uint16_t> i{0, 1, 7};
         b.Primitive(0).indices = b.Indices(i);
       }, "lies past the 3 vertices"},
      {"sparse index past the elements", false, [](TGltfBuilder& b) {
         // One sparse entry whose views are large enough, 4 bytes for the index and 12 for the
         // value. Only the index itself is wrong: 5, where the accessor has elements 0 to 2.
         const std::vector<std::uint32_t> at{5};
         const std::vector<float> v{1, 1, 1};
         auto& a = b.Doc.accessors[0];
         a.sparse.isSparse = true;
         a.sparse.count = 1;
         a.sparse.indices.bufferView = b.View(at.data(), 4);
         a.sparse.indices.componentType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT;
         a.sparse.indices.byteOffset = 0;
         a.sparse.values.bufferView = b.View(v.data(), 12);
         a.sparse.values.byteOffset = 0;
       }, "sparse index 5"},
      {"sparse count past the elements", false, [](TGltfBuilder& b) {
         auto& a = b.Doc.accessors[0];
         a.sparse.isSparse = true;
         // A sparse accessor replaces some of its own elements, so 1000 replacements for 3
         // elements cannot be right, whatever the views hold.
         a.sparse.count = 1000;
         a.sparse.indices.bufferView = 0;
         a.sparse.indices.componentType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT;
         a.sparse.indices.byteOffset = 0;
         a.sparse.values.bufferView = 0;
         a.sparse.values.byteOffset = 0;
       }, "sparse count"},
      {"points", false, [](TGltfBuilder& b) { b.Primitive(0).mode = TINYGLTF_MODE_POINTS; }, "mesh 'tri' primitive 0 draws points"},
      {"lines", false, [](TGltfBuilder& b) { b.Primitive(0).mode = TINYGLTF_MODE_LINE; }, "draws lines"},
      {"Draco required", false, [](TGltfBuilder& b) {
         // Listing an extension as used lets a reader go on without it, while listing it as
         // required does not. The required list is what must cause the refusal, and the meshopt
         // case below fills in that list alone.
         b.Doc.extensionsUsed = {"KHR_draco_mesh_compression"};
         b.Doc.extensionsRequired = {"KHR_draco_mesh_compression"};
       }, "requires the glTF extension KHR_draco_mesh_compression"},
      {"meshopt required", false, [](TGltfBuilder& b) { b.Doc.extensionsRequired = {"EXT_meshopt_compression"}; }, "EXT_meshopt_compression"},
      {"node cycle", false, [](TGltfBuilder& b) {
         // The new node is made a child of node 0 and then given node 0 as its own child, which
         // closes the loop 0, c, 0.
         const int c = b.Node("c", -1, 0);
         b.Doc.nodes[static_cast<std::size_t>(c)].children.push_back(0);
         // With the scenes gone, no list of root nodes leads into the document, so the loop has to
         // be found from the nodes themselves. The default scene is cleared as well, or it would
         // point at a scene that no longer exists.
         b.Doc.scenes[0].nodes.clear();
         b.Doc.defaultScene = -1;
         b.Doc.scenes.clear();
       }, "cycle"},
      {"node of two parents", false, [](TGltfBuilder& b) {
         b.Node("p", -1, -1);
         b.Node("q", -1, -1);
         // Nodes 1 and 2 are p and q, added after the triangle's node 0, and both now claim it as
         // a child. There is no loop here, so a check for cycles alone would not be enough.
         b.Doc.nodes[1].children.push_back(0);
         b.Doc.nodes[2].children.push_back(0);
       }, "two parents"},
      {"years of frames", false, [](TGltfBuilder& b) {
         // The test sets 30 frames a second for this case, so keys reaching 1e9 seconds ask for
         // about 3e10 frames, more than a 32-bit count can hold. The limit has to apply before
         // frames are allocated.
         b.Channel(0, 0, "translation", {0, 1e9f}, {0, 0, 0, 1, 0, 0}, TINYGLTF_TYPE_VEC3);
         b.Channel(0, 0, "scale", {0, 1, 1e9f}, {1, 1, 1, 2, 2, 2, 1, 1, 1}, TINYGLTF_TYPE_VEC3);
       }, "frames, more than the 100000"},
      {"key times running back", false, [](TGltfBuilder& b) {
         b.Channel(0, 0, "translation", {1, 0}, {0, 0, 0, 1, 0, 0}, TINYGLTF_TYPE_VEC3);
       }, "key times do not increase"},
      {"too few key values", false, [](TGltfBuilder& b) {
         // Two keys of a rotation need 2 x 4 = 8 values, and only 4 are given, enough for the
         // first key.
         b.Channel(0, 0, "rotation", {0, 1}, {0, 0, 0, 1}, TINYGLTF_TYPE_VEC4);
       }, "values for 2 keys"},
      {"tag not orthonormal", false, [](TGltfBuilder& b) {
         const int t = b.Node("tag_bent");
         // A stretch of 2 along one axis leaves the axes at right angles but no longer all of
         // length 1, which is enough to refuse a tag.
         b.Doc.nodes[static_cast<std::size_t>(t)].scale = {1, 2, 1};
       }, "tag 'tag_bent' in frame 0: its axes are not orthonormal"},
      {"no such animation", false, [](TGltfBuilder&) {}, "no animation named \"run\""},
      {"singular inverse bind matrix", true, [](TGltfBuilder& b) {
         // All zeros, so the determinant is 0 and there is no inverse from which to get the
         // joint's bind pose.
         b.Doc.skins[0].inverseBindMatrices = b.Floats(std::vector<float>(16, 0.0f), TINYGLTF_TYPE_MAT4);
       }, "joint 'joint': its inverse bind matrix is singular"},
      {"inverse bind matrix not finite", true, [](TGltfBuilder& b) {
         std::vector<float> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
         // Element 12 is the x translation. The rotation part stays the identity, so the reason
         // has to be the infinite value and not a singular matrix.
         m[12] = std::numeric_limits<float>::infinity();
         b.Doc.skins[0].inverseBindMatrices = b.Floats(m, TINYGLTF_TYPE_MAT4);
       }, "is not finite"},
      {"weights summing to zero", true, [](TGltfBuilder& b) {
         b.Primitive(0).attributes["WEIGHTS_0"] = b.Floats(std::vector<float>(12, 0.0f), TINYGLTF_TYPE_VEC4);
       }, "vertex 0: its weights sum to zero"},
      {"joint of two skins", true, [](TGltfBuilder& b) {
         // The copied skin lists the same joint. A second mesh and a node wearing skin 1 are added
         // as well, so that both skins are really in use.
         b.Doc.skins.push_back(b.Doc.skins[0]);
         b.Doc.meshes.push_back(b.Doc.meshes[0]);
         const int second = b.Node("second", 1);
         b.Doc.nodes[static_cast<std::size_t>(second)].skin = 1;
       }, "joint 'joint' belongs to two skins (0 and 1)"},
      {"joint named past the skin", true, [](TGltfBuilder& b) {
         // The first slot of vertex 0 names joint 3, and that slot has the full weight of 1, so
         // the index cannot be passed over as unused. The skin's only joint is 0.
         const std::vector<std::uint8_t> j{3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
         b.Primitive(0).attributes["JOINTS_0"] = b.Accessor(b.View(j.data(), 12), TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, TINYGLTF_TYPE_VEC4, 3);
       }, "joint 3 lies past the skin's 1"},
      {"more than 128 bones", true, [](TGltfBuilder& b) {
         std::vector<float> identity;
         // One matrix for each of the 129 joints, so the matrix count agrees with the joint count
         // and the limit on bones is the only thing broken.
         for (int j = 0; j < 129; ++j) identity.insert(identity.end(), {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
         b.Doc.skins[0].joints.clear();
         for (int j = 0; j < 129; ++j) b.Doc.skins[0].joints.push_back(b.Node("bone" + std::to_string(j)));
         b.Doc.skins[0].inverseBindMatrices = b.Floats(identity, TINYGLTF_TYPE_MAT4);
       }, "the skin has 129 joints; the game's skeletons hold at most 128"},
  };
  return cases;
}

}  // namespace

TEST(GltfHostile, EachRefusedWithItsReason) {
  for (const THostileCase& c : Cases()) {
    TGltfBuilder b = c.Skin ? SkinnedTriangle() : Triangle();
    c.Change(b);
    TGltfImportOptions options;
    // Options are picked by the case's name, because the table holds only changes to the document.
    // The animation case changes nothing in the document and fails through its option alone.
    if (std::string(c.Name) == "years of frames") options.Fps = 30;
    if (std::string(c.Name) == "no such animation") options.Animations = {"run"};
    std::string error;
    bool ok = false;
    if (c.Skin) {
      TConvertSkin skin;
      ok = ImportGltfSkin(b.Input(), options, skin, &error);
    } else {
      TConvertModel model;
      ok = ImportGltfModel(b.Input(), options, model, &error);
      // A refused import must not hand back a half-filled model. The ok in the condition keeps a
      // case that was wrongly accepted from being reported twice.
      EXPECT_TRUE(ok || model.Surfaces.empty()) << c.Name;
    }
    EXPECT_FALSE(ok) << c.Name;
    // Refusal alone is not enough: the reason must contain the expected words, or a file turned
    // down for some other fault would pass as this one.
    EXPECT_NE(error.find(c.Error), std::string::npos) << c.Name << ": " << error;
  }
}

TEST(GltfHostile, GlbContainerLengthsAreChecked) {
  const std::vector<std::uint8_t> good = Triangle().Glb();
  // Four bytes of a good file to overwrite: the version is at offset 4, the total length at 8 and
  // the length of the JSON chunk at 12.
  struct TCut {
    std::size_t At;
    std::uint32_t Value;
    const char* Error;
  };
  const TCut cuts[] = {{8, 0xFFFFFFFFu, "says it is"},                       // total length past the file
                       {12, 0x7FFFFFF0u, "JSON chunk"},                        // JSON past the file
                       {4, 1, "version 1"}};
  for (const TCut& cut : cuts) {
    std::vector<std::uint8_t> bytes = good;
    // GLB numbers are little-endian, so the low byte goes first: the version value 1 is written as
    // 1, 0, 0, 0.
    for (int k = 0; k < 4; ++k) bytes[cut.At + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(cut.Value >> (8 * k));
    TConvertModel model;
    std::string error;
    EXPECT_FALSE(ImportGltfModel(TGltfInput{"x.glb", bytes, nullptr}, {}, model, &error));
    EXPECT_NE(error.find(cut.Error), std::string::npos) << error;
  }
  // The binary chunk's length reaching past the file by its own header's 8 bytes.
  std::vector<std::uint8_t> bytes = good;
  // The JSON chunk's length, put together from its low byte up. The top byte is widened to
  // unsigned first, since shifting it by 24 as an int could reach the sign bit.
  const std::uint32_t json = bytes[12] | (bytes[13] << 8) | (bytes[14] << 16) | (static_cast<std::uint32_t>(bytes[15]) << 24);
  // What follows the 20 bytes of headers and the JSON is the binary chunk with its own 8-byte
  // header. With 500 bytes in the file and 400 of JSON this gives 80, while the chunk has room for
  // only 72 bytes of data.
  const std::uint32_t bin = static_cast<std::uint32_t>(bytes.size() - 20 - json);
  for (int k = 0; k < 4; ++k) bytes[20 + json + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(bin >> (8 * k));
  TConvertModel model;
  std::string error;
  EXPECT_FALSE(ImportGltfModel(TGltfInput{"x.glb", bytes, nullptr}, {}, model, &error));
  EXPECT_NE(error.find("binary chunk"), std::string::npos) << error;
}

TEST(GltfHostile, JsonNestedTooDeepIsRefusedBeforeTheLibraryRecursesIntoIt) {
  // The brackets are balanced and the text is valid JSON, so depth is the only ground for refusing
  // it. 100000 levels could exhaust the stack of a parser that calls itself for each one.
  const std::string json = "{\"asset\":{\"version\":\"2.0\"},\"extras\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
  TConvertModel model;
  std::string error;
  EXPECT_FALSE(ImportGltfModel(TGltfInput{"deep.gltf", std::vector<std::uint8_t>(json.begin(), json.end()), nullptr}, {}, model, &error));
  EXPECT_NE(error.find("nests deeper than 64"), std::string::npos) << error;
}

TEST(GltfHostile, SideFilesStayInTheGltfsFolder) {
  const TTempDir dir;
  const std::filesystem::path folder = dir.Path / "model";
  std::filesystem::create_directories(folder / "bin");
  TGltfBuilder b = Triangle();
  const std::vector<std::uint8_t> data(b.Doc.buffers[0].data.begin(), b.Doc.buffers[0].data.end());
  SaveBytes((folder / "bin" / "tri data.bin").string(), data);
  // The same good bytes as the file inside the folder. If a refused path were followed it would
  // import cleanly, so the failures below can come only from the path.
  SaveBytes((dir.Path / "outside.bin").string(), data);
  // The link's own name stays in the folder and has no ".." in it, so it can be caught only by
  // resolving where it leads.
  std::filesystem::create_symlink(dir.Path / "outside.bin", folder / "link.bin");

  // Writes tri.gltf anew with the given buffer URI and reads it from disk as a user's file would
  // be. Either the reading or the import may refuse it, and both report through the same error.
  // True also requires the one surface to have arrived.
  auto import = [&](const std::string& uri, std::string& error) {
    tinygltf::TinyGLTF writer;
    std::ostringstream stream;
    // The last false asks for JSON text rather than a GLB, since the buffer's URI is replaced in
    // that text next.
    writer.WriteGltfSceneToStream(&b.Doc, stream, false, false);
    nlohmann::json doc = nlohmann::json::parse(stream.str());
    doc["buffers"][0]["uri"] = uri;
    const std::string text = doc.dump();
    const std::string path = (folder / "tri.gltf").string();
    SaveBytes(path, std::vector<std::uint8_t>(text.begin(), text.end()));
    TGltfInput input;
    if (!ReadGltfInput(path, input, &error)) return false;
    TConvertModel model;
    return ImportGltfModel(input, {}, model, &error) && model.Surfaces.size() == 1;
  };
  std::string error;
  // URIs are percent-encoded, so %20 has to be decoded to reach the file named "tri data.bin".
  EXPECT_TRUE(import("bin/tri%20data.bin", error)) << error;
  const std::pair<const char*, const char*> refused[] = {{"../outside.bin", "leaves the glTF's folder"},
                                                         {"bin/../../outside.bin", "leaves the glTF's folder"},
                                                         {"link.bin", "outside the glTF's folder"},
                                                         {"missing.bin", "no such file"}};
  for (const auto& [uri, why] : refused) {
    // Emptied before each import, so a reason left by the case before cannot satisfy the search
    // below.
    error.clear();
    EXPECT_FALSE(import(uri, error)) << uri;
    EXPECT_NE(error.find(why), std::string::npos) << uri << ": " << error;
  }
  // An absolute path is refused by its name alone, whatever the file system holds.
  EXPECT_NE(SideFileNameProblem((dir.Path / "outside.bin").string()).find("absolute"), std::string::npos);
  // A drive letter is caught by its colon on every system, including those where "C:/x.bin" would
  // otherwise count as a relative path.
  EXPECT_NE(SideFileNameProblem("C:/x.bin").find(":"), std::string::npos);
}
