// glTF files as other tools write them, made here through tinygltf: a static scene, morph
// targets, node animation and a skin, each imported and compared with the values worked out by
// hand from glTF's rules (and the skin's description posed by linear blend skinning again).
#include <gtest/gtest.h>

#include <cmath>

#include "GltfBuilder.h"

namespace {

const float kHalf = std::sqrt(0.5f);

void ExpectNear(const TVec3& a, const TVec3& b, const std::string& what, float tolerance = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tolerance) << what;
  EXPECT_NEAR(a.y, b.y, tolerance) << what;
  EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

TConvertModel ImportModel(const TGltfBuilder& b, const TGltfImportOptions& options = {}) {
  TConvertModel out;
  std::string error;
  EXPECT_TRUE(ImportGltfModel(b.Input(), options, out, &error)) << error;
  return out;
}

}  // namespace

TEST(GltfImport, StaticSceneWithTransformsStripsAndShaders) {
  TGltfBuilder b;
  const int quad = b.Mesh("quad", {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}, {0, 1, 2, 0, 2, 3});
  b.Primitive(quad).attributes["NORMAL"] = b.Floats({0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1}, TINYGLTF_TYPE_VEC3);
  b.Primitive(quad).attributes["TEXCOORD_0"] = b.Floats({0, 0, 1, 0, 1, 1, 0.25f, 2}, TINYGLTF_TYPE_VEC2);
  tinygltf::Material named;
  named.name = "models/props/crate.tga";
  b.Doc.materials.push_back(named);
  b.Primitive(quad).material = 0;
  // An unindexed strip without normals, its material's picture a side file.
  const int strip = b.Mesh("", {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0}, {}, TINYGLTF_MODE_TRIANGLE_STRIP);
  tinygltf::Image image;
  image.uri = "textures/wood%20dark.png";
  b.Doc.images.push_back(image);
  tinygltf::Texture texture;
  texture.source = 0;
  b.Doc.textures.push_back(texture);
  tinygltf::Material pictured;
  pictured.pbrMetallicRoughness.baseColorTexture.index = 0;
  b.Doc.materials.push_back(pictured);
  b.Primitive(strip).material = 1;

  const int a = b.Node("a", quad);
  b.Doc.nodes[static_cast<std::size_t>(a)].translation = {1, 2, 3};
  const int turned = b.Node("b", quad);
  b.Doc.nodes[static_cast<std::size_t>(turned)].rotation = {0, kHalf, 0, kHalf};  // 90 degrees about +Y
  b.Doc.nodes[static_cast<std::size_t>(turned)].scale = {2, 2, 2};
  b.Node("flat", strip);
  tinygltf::Camera camera;
  camera.type = "perspective";
  camera.perspective.yfov = 1.0;
  camera.perspective.znear = 0.1;
  b.Doc.cameras.push_back(camera);

  TGltfImportOptions options;
  options.ModelFolder = "models/props/";
  const TConvertModel m = ImportModel(b, options);
  ASSERT_EQ(m.Surfaces.size(), 3u);
  EXPECT_EQ(m.NumFrames, 1u);
  EXPECT_EQ(m.Surfaces[0].Name, "quad");
  EXPECT_EQ(m.Surfaces[1].Name, "quad_2");  // the mesh once per node that draws it
  EXPECT_EQ(m.Surfaces[2].Name, "flat");
  EXPECT_EQ(m.Surfaces[0].Shader, "models/props/crate");
  EXPECT_EQ(m.Surfaces[0].ShaderSource, TShaderSource::MaterialName);
  EXPECT_EQ(m.Surfaces[2].Shader, "models/props/wood dark");
  EXPECT_EQ(m.Surfaces[2].ShaderSource, TShaderSource::PictureName);
  // glTF (x, y, z) is the game's (x, -z, y); node a moves by (1, 2, 3).
  ExpectNear(m.Surfaces[0].Positions[0][2], TVec3{2, -3, 3}, "a's vertex 2");
  // Node b: (x, y, z) turned to (z, y, -x), doubled.
  ExpectNear(m.Surfaces[1].Positions[0][1], TVec3{0, 2, 0}, "b's vertex 1");
  ExpectNear(m.Surfaces[1].Positions[0][2], TVec3{0, 2, 2}, "b's vertex 2");
  ExpectNear(m.Surfaces[1].Normals[0][0], TVec3{1, 0, 0}, "b's normal");
  ExpectNear(m.Surfaces[0].Normals[0][3], TVec3{0, -1, 0}, "a's normal");
  EXPECT_EQ(m.Surfaces[0].TexCoords[3], (std::array<float, 2>{0.25f, 2.0f}));
  // The game's files wind the other way round from glTF's front.
  EXPECT_EQ(m.Surfaces[0].Triangles, (std::vector<std::array<std::uint32_t, 3>>{{0, 2, 1}, {0, 3, 2}}));
  // The strip's second triangle is turned to face as the first; smooth normals face glTF's +Z.
  EXPECT_EQ(m.Surfaces[2].Triangles, (std::vector<std::array<std::uint32_t, 3>>{{0, 2, 1}, {2, 3, 1}}));
  for (const TVec3& n : m.Surfaces[2].Normals[0]) ExpectNear(n, TVec3{0, -1, 0}, "smooth normal");
  bool cameraNoted = false;
  for (const std::string& note : m.Notes) cameraNoted = cameraNoted || note == "1 camera left out";
  EXPECT_TRUE(cameraNoted);
}

TEST(GltfImport, MorphTargetsSampledAtKeysOrTwentyFps) {
  TGltfBuilder b;
  const int mesh = b.Mesh("blob", {0, 0, 0, 1, 0, 0, 0, 1, 0});
  b.Primitive(mesh).targets.push_back({{"POSITION", b.Floats({0, 1, 0, 0, 0, 0, 0, 0, 0}, TINYGLTF_TYPE_VEC3)}});
  b.Primitive(mesh).targets.push_back({{"POSITION", b.Floats({0, 0, 0, 0, 0, 2, 0, 0, 0}, TINYGLTF_TYPE_VEC3)}});
  b.Doc.meshes[0].weights = {0, 0};
  const int node = b.Node("blob", mesh);
  b.Channel(0, node, "weights", {0, 1, 3}, {0, 0, 1, 0, 0, 1}, TINYGLTF_TYPE_SCALAR);     // uneven keys
  b.Channel(1, node, "weights", {0, 0.5f, 1}, {1, 1, 0, 0, 0, 1}, TINYGLTF_TYPE_SCALAR);  // even keys
  const TConvertModel m = ImportModel(b);
  ASSERT_EQ(m.Animations.size(), 2u);
  EXPECT_EQ(m.Animations[0].Frames, 61u);  // 3 s at 20 fps
  EXPECT_FLOAT_EQ(m.Animations[0].Fps, 20.0f);
  EXPECT_EQ(m.Animations[1].FirstFrame, 61u);
  EXPECT_EQ(m.Animations[1].Frames, 3u);
  EXPECT_FLOAT_EQ(m.Animations[1].Fps, 2.0f);
  ASSERT_EQ(m.NumFrames, 64u);
  const auto& p = m.Surfaces[0].Positions;
  ExpectNear(p[10][0], TVec3{0, 0, 0.5f}, "t 0.5: target 0 at half");
  ExpectNear(p[40][0], TVec3{0, 0, 0.5f}, "t 2: half of each");
  ExpectNear(p[40][1], TVec3{1, -1, 0}, "t 2: half of each");
  ExpectNear(p[61][0], TVec3{0, 0, 1}, "second animation's first key");
  ExpectNear(p[63][1], TVec3{1, -2, 0}, "second animation's last key");

  TGltfImportOptions chosen;
  chosen.Animations = {"anim1"};
  const TConvertModel one = ImportModel(b, chosen);
  ASSERT_EQ(one.Animations.size(), 1u);
  EXPECT_EQ(one.Animations[0].Name, "anim1");
  EXPECT_EQ(one.NumFrames, 3u);
}

TEST(GltfImport, NodeAnimationMovesSurfacesAndTags) {
  TGltfBuilder b;
  const int mesh = b.Mesh("arm", {1, 0, 0, 0, 0, 1, 0, 1, 0});
  const int node = b.Node("arm", mesh);
  const int tag = b.Node("tag_top", -1, node);
  b.Doc.nodes[static_cast<std::size_t>(tag)].translation = {0, 1, 0};
  b.Channel(0, node, "rotation", {0, 1}, {0, 0, 0, 1, 0, kHalf, 0, kHalf}, TINYGLTF_TYPE_VEC4);
  b.Channel(0, node, "translation", {0, 1}, {0, 0, 0, 5, 0, 0}, TINYGLTF_TYPE_VEC3, "STEP");
  TGltfImportOptions options;
  options.Fps = 4;
  const TConvertModel m = ImportModel(b, options);
  ASSERT_EQ(m.NumFrames, 5u);
  const float c = std::cos(0.25f * 3.14159265f), s = std::sin(0.25f * 3.14159265f);
  // t 0.5: turned 45 degrees about glTF's +Y, not yet moved (STEP).
  ExpectNear(m.Surfaces[0].Positions[2][0], TVec3{c, s, 0}, "t 0.5");
  ExpectNear(m.Surfaces[0].Positions[4][0], TVec3{5, 1, 0}, "t 1");
  ASSERT_EQ(m.Tags.size(), 1u);
  ExpectNear(m.Tags[0].Origins[2], TVec3{0, 0, 1}, "tag origin");
  ExpectNear(m.Tags[0].Axes[2][0], TVec3{c, s, 0}, "tag forward");
  ExpectNear(m.Tags[0].Axes[2][1], TVec3{-s, c, 0}, "tag left");
  ExpectNear(m.Tags[0].Axes[2][2], TVec3{0, 0, 1}, "tag up");
}

namespace {

// Three joints in a chain up glTF's +Y (root at 0, arm at 1, tip at 2), listed child first; a
// surface of three vertices, the third weighted on two joints and a negligible third in
// WEIGHTS_1; a tag on the arm; the arm turning 90 degrees about glTF's +Z in "wave".
TGltfBuilder SkinnedChain() {
  TGltfBuilder b;
  const int mesh = b.Mesh("body", {0, 0, 0, 0, 2, 0, 1, 1, 0});
  const std::vector<std::uint8_t> joints0{1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0}, joints1{0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0};
  auto& p = b.Primitive(mesh);
  p.attributes["JOINTS_0"] = b.Accessor(b.View(joints0.data(), joints0.size()), TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, TINYGLTF_TYPE_VEC4, 3);
  p.attributes["WEIGHTS_0"] = b.Floats({1, 0, 0, 0, 1, 0, 0, 0, 0.6f, 0.39995f, 0, 0}, TINYGLTF_TYPE_VEC4);
  p.attributes["JOINTS_1"] = b.Accessor(b.View(joints1.data(), joints1.size()), TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, TINYGLTF_TYPE_VEC4, 3);
  p.attributes["WEIGHTS_1"] = b.Floats({0, 0, 0, 0, 0, 0, 0, 0, 0.00005f, 0, 0, 0}, TINYGLTF_TYPE_VEC4);
  const int root = b.Node("root");
  const int arm = b.Node("arm", -1, root);
  b.Doc.nodes[static_cast<std::size_t>(arm)].translation = {0, 1, 0};
  b.Doc.nodes[static_cast<std::size_t>(arm)].extras =
      tinygltf::Value(tinygltf::Value::Object{{"torsoWeight", tinygltf::Value(0.5)}, {"flags", tinygltf::Value(1)}});
  const int tip = b.Node("tip", -1, arm);
  b.Doc.nodes[static_cast<std::size_t>(tip)].translation = {0, 1, 0};
  const int hand = b.Node("tag_hand", -1, arm);
  b.Doc.nodes[static_cast<std::size_t>(hand)].translation = {1, 0, 0};
  tinygltf::Skin skin;
  skin.joints = {arm, root, tip};
  skin.inverseBindMatrices = b.Floats({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -1, 0, 1,  //
                                       1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1,   //
                                       1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -2, 0, 1},
                                      TINYGLTF_TYPE_MAT4);
  b.Doc.skins.push_back(skin);
  const int body = b.Node("body", mesh);
  b.Doc.nodes[static_cast<std::size_t>(body)].skin = 0;
  b.Channel(0, arm, "rotation", {0, 1}, {0, 0, 0, 1, 0, 0, kHalf, kHalf}, TINYGLTF_TYPE_VEC4);
  b.Doc.animations[0].name = "wave";
  return b;
}

// A vertex of skin posed at key k of animation a by linear blend skinning.
TVec3 Pose(const TConvertSkin& skin, const TConvertSkinVertex& vertex, std::size_t a, std::size_t k) {
  TVec3 out{0, 0, 0};
  for (const TConvertWeight& w : vertex.Weights) {
    const TConvertPose& bind = skin.Joints[static_cast<std::size_t>(w.Joint)].Bind;
    const TConvertPose& pose = skin.Animations[a].Keys[k][static_cast<std::size_t>(w.Joint)];
    const TVec3 d{vertex.Position.x - bind.Origin.x, vertex.Position.y - bind.Origin.y, vertex.Position.z - bind.Origin.z};
    // Into the joint's space (the transpose of its rotation), then out by the key's pose.
    const float local[3] = {bind.Rows[0].x * d.x + bind.Rows[1].x * d.y + bind.Rows[2].x * d.z,
                            bind.Rows[0].y * d.x + bind.Rows[1].y * d.y + bind.Rows[2].y * d.z,
                            bind.Rows[0].z * d.x + bind.Rows[1].z * d.y + bind.Rows[2].z * d.z};
    for (int r = 0; r < 3; ++r) {
      const TVec3& row = pose.Rows[static_cast<std::size_t>(r)];
      const float v = (r == 0 ? pose.Origin.x : r == 1 ? pose.Origin.y : pose.Origin.z) + row.x * local[0] + row.y * local[1] + row.z * local[2];
      (r == 0 ? out.x : r == 1 ? out.y : out.z) += w.Weight * v;
    }
  }
  return out;
}

}  // namespace

TEST(GltfImport, SkinPosedByJointMatrices) {
  const TConvertModel m = ImportModel(SkinnedChain());
  ASSERT_EQ(m.NumFrames, 2u);
  EXPECT_FLOAT_EQ(m.Animations[0].Fps, 1.0f);
  ExpectNear(m.Surfaces[0].Positions[1][0], TVec3{0, 0, 0}, "root's vertex");
  ExpectNear(m.Surfaces[0].Positions[1][1], TVec3{-1, 0, 1}, "arm's vertex turned");
  ExpectNear(m.Surfaces[0].Positions[1][2], TVec3{0.39995f, 0, 1.60005f}, "blended vertex");
  ExpectNear(m.Tags[0].Origins[1], TVec3{0, 0, 2}, "tag on the turned arm");
}

TEST(GltfImport, SkinDescribedParentsFirstWithBindPosesWeightsAndTags) {
  TConvertSkin skin;
  std::string error;
  ASSERT_TRUE(ImportGltfSkin(SkinnedChain().Input(), {}, skin, &error)) << error;
  ASSERT_EQ(skin.Joints.size(), 3u);
  EXPECT_EQ(skin.Joints[0].Name, "root");
  EXPECT_EQ(skin.Joints[1].Name, "arm");
  EXPECT_EQ(skin.Joints[2].Name, "tip");
  EXPECT_EQ(skin.Joints[0].Parent, -1);
  EXPECT_EQ(skin.Joints[1].Parent, 0);
  EXPECT_EQ(skin.Joints[2].Parent, 1);
  bool reorderNoted = false;
  for (const std::string& note : skin.Notes) reorderNoted = reorderNoted || note == "joints reordered parents first: root, arm, tip";
  EXPECT_TRUE(reorderNoted);
  ExpectNear(skin.Joints[2].Bind.Origin, TVec3{0, 0, 2}, "tip's bind origin");
  EXPECT_TRUE(skin.Joints[1].HasTorsoWeight);
  EXPECT_FLOAT_EQ(skin.Joints[1].TorsoWeight, 0.5f);
  EXPECT_TRUE(skin.Joints[1].HasFlags);
  EXPECT_EQ(skin.Joints[1].Flags, 1);
  EXPECT_FALSE(skin.Joints[0].HasTorsoWeight);

  ASSERT_EQ(skin.Surfaces.size(), 1u);
  const TConvertSkinVertex& blended = skin.Surfaces[0].Vertices[2];
  ASSERT_EQ(blended.Weights.size(), 2u);  // the tip's 5e-5 dropped, the rest summing to 1
  EXPECT_EQ(blended.Weights[0].Joint, 0);
  EXPECT_NEAR(blended.Weights[0].Weight, 0.39995 / 0.99995, 1e-6);
  EXPECT_EQ(blended.Weights[1].Joint, 1);
  EXPECT_NEAR(blended.Weights[1].Weight, 0.6 / 0.99995, 1e-6);

  ASSERT_EQ(skin.Tags.size(), 1u);
  EXPECT_EQ(skin.Tags[0].Joint, 1);
  ExpectNear(skin.Tags[0].Offset, TVec3{1, 0, 0}, "tag offset in the arm's space");

  // Posed again by linear blend skinning, the description gives the glTF's own skinning.
  const TConvertModel m = ImportModel(SkinnedChain());
  ASSERT_EQ(skin.Animations.size(), 1u);
  ASSERT_EQ(skin.Animations[0].Keys.size(), 2u);
  for (std::size_t k = 0; k < 2; ++k)
    for (std::size_t v = 0; v < 2; ++v)  // the vertices whose weights were not cut
      ExpectNear(Pose(skin, skin.Surfaces[0].Vertices[v], 0, k), m.Surfaces[0].Positions[k][v], "key " + std::to_string(k));
  ExpectNear(Pose(skin, blended, 0, 1), m.Surfaces[0].Positions[1][2], "blended", 1e-3f);
}
