// What an export may cost and what its scene holds: frames that share their vertex blocks
// written once, a budget in proportion to the model, weights that grow with the frames, the
// format's size limit, tag nodes whose matrix is the stored axes (mirrored and scaled), a model
// of tags only, unique node names and one material per look.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "export/GltfAxes.h"
#include "export/GltfExport.h"
#include "ExportFixtures.h"
#include "formats/MD3Writer.h"
#include "GltfRead.h"
#include "model/UnitMD3.h"
#include "textures/ImageWriters.h"

namespace {

// surfaces surfaces of verts vertices each, every one of frames frames naming the surface's one
// base block (no compressed block); origins set, every frame its own origin, else all at 0.
TMDCWriterModel SharedBlockModel(std::uint32_t surfaces, std::uint32_t verts, std::uint32_t frames, bool origins) {
  TMDCWriterModel m;
  for (std::uint32_t f = 0; f < frames; ++f)
    m.FrameOrigins.push_back({origins ? static_cast<float>(f) : 0.0f, 0.0f, 0.0f});
  for (std::uint32_t s = 0; s < surfaces; ++s) {
    TMDCWriterSurface surface = StillTriangle("s" + std::to_string(s), "", frames);
    surface.NumVerts = verts;
    surface.TexCoords.assign(verts, {0.5f, 0.5f});
    surface.BaseBlocks[0].resize(verts);
    for (std::uint32_t v = 0; v < verts; ++v)
      surface.BaseBlocks[0][v] = {static_cast<std::int16_t>(v), static_cast<std::int16_t>(s), 0, 0};
    m.Surfaces.push_back(surface);
  }
  return m;
}

TEST(GltfLimits, FramesThatShareTheirBlocksAreWrittenOnce) {
  // Before, every frame was a target of its own: 20 surfaces x 300 vertices x 24 bytes x 1 999
  // targets = 288 MB, and 16 MB of weights, from a file of about 440 KB; the frames' origins
  // move, which the nodes' translation carries.
  TGameFolder folder;
  TMDCFile model;
  ASSERT_TRUE(LoadFixture(folder, "models/test/shared.mdc", SharedBlockModel(20, 300, 2000, true), model));
  const std::uint64_t fileBytes = model.FileBytes->size();
  std::vector<std::uint8_t> glb;
  std::string error;
  TGltfExportReport report;
  ASSERT_TRUE(ExportGlb(model, WholeModelRequest(model, "shared"), glb, &error, &report)) << error;
  KeepForValidator("shared-blocks", glb);
  EXPECT_EQ(report.BytesWritten, glb.size());
  EXPECT_LT(report.BufferBytes, fileBytes);  // the first frame's vertices, and no targets at all
  const TGltfRead r = ParseGlb(glb);
  EXPECT_EQ(r.Bin.size(), report.BufferBytes);
  for (const auto& mesh : r.Json["meshes"]) EXPECT_FALSE(mesh["primitives"][0].contains("targets"));
  // The frames' moving origins are the nodes' translation, one accessor for all 20.
  std::set<int> outputs;
  for (const auto& channel : r.Json["animations"][0]["channels"]) {
    EXPECT_EQ(channel["target"]["path"], "translation");
    outputs.insert(r.Json["animations"][0]["samplers"][channel["sampler"].get<int>()]["output"].get<int>());
  }
  EXPECT_EQ(r.Json["animations"][0]["channels"].size(), 20u);
  EXPECT_EQ(outputs.size(), 1u);
}

TEST(GltfLimits, AnExportPastItsBudgetIsRefusedBeforeAnythingIsWritten) {
  // 40 base and 40 compressed blocks of 2 000 vertices, and 1 600 frames each naming another pair
  // of them: a file of about 1 MB whose frames all differ, which would write 1 599 targets of
  // 48 000 bytes, 77 MB.
  TMDCWriterModel m = SharedBlockModel(1, 2000, 1600, false);
  TMDCWriterSurface& s = m.Surfaces[0];
  s.BaseBlocks.assign(40, s.BaseBlocks[0]);
  for (std::size_t b = 0; b < 40; ++b) s.BaseBlocks[b][0].Z = static_cast<std::int16_t>(b);
  s.CompBlocks.assign(40, std::vector<TMDCWriterCompVertex>(2000, TMDCWriterCompVertex{127, 127, 127, 0}));
  for (std::size_t c = 0; c < 40; ++c) s.CompBlocks[c][0].X = static_cast<std::uint8_t>(c);
  for (std::uint16_t f = 0; f < 1600; ++f) {
    s.BaseFrameIndex[f] = static_cast<std::uint16_t>(f / 40);
    s.CompFrameIndex[f] = static_cast<std::uint16_t>(f % 40);
  }
  TGameFolder folder;
  TMDCFile model;
  ASSERT_TRUE(LoadFixture(folder, "models/test/moving.mdc", m, model));
  const TGltfExportBudget budget = ExportBudget(model);
  EXPECT_EQ(budget.GeometryBytes, kGltfGeometryFloor + kGltfGeometryPerModelByte * model.FileBytes->size());
  const std::filesystem::path out = folder.Path() / "moving.glb";
  std::string error;
  EXPECT_FALSE(ExportGltf(model, WholeModelRequest(model, "moving"), out.string(), &error));
  EXPECT_NE(error.find("budget"), std::string::npos) << error;
  EXPECT_FALSE(std::filesystem::exists(out));
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
    EXPECT_EQ(entry.path().filename().string().find(".moving.glb.tmp"), std::string::npos) << entry.path();
  // Fewer frames fit.
  TGltfExportRequest some = WholeModelRequest(model, "moving");
  some.LastFrame = 99;
  std::vector<std::uint8_t> glb;
  EXPECT_TRUE(ExportGlb(model, some, glb, &error)) << error;

  EXPECT_EQ(ExportBudget(TMDCFile{}).GeometryBytes, kGltfGeometryFloor);
  TMDCFile huge;
  huge.FileBytes = std::make_shared<std::vector<std::uint8_t>>(std::size_t{64} << 20);
  EXPECT_EQ(ExportBudget(huge).GeometryBytes, kGltfGeometryCap);
  EXPECT_EQ(ExportBudget(huge).Accessors, kGltfAccessorCap);
}

TEST(GltfLimits, WeightsGrowWithTheFramesNotTheirSquare) {
  // One MD3 surface of 3 vertices through 1 024 frames, each frame its own: the weights are
  // keys x targets = 1 047 552 values, of which 1 023 are stored (an index and a 1 each).
  constexpr std::uint32_t kFrames = 1024;
  TMD3WriterModel m;
  TMD3WriterSurface s;
  s.Name = "s";
  s.NumVerts = 3;
  s.Triangles = {{0, 1, 2}};
  s.TexCoords = {{0, 0}, {1, 0}, {0, 1}};
  for (std::uint32_t f = 0; f < kFrames; ++f) {
    m.Frames.push_back({});
    const auto z = static_cast<std::int16_t>(f);
    s.Frames.push_back({{0, 0, z, 0}, {64, 0, z, 0}, {0, 64, z, 0}});
  }
  m.Surfaces = {s};
  TGameFolder folder;
  TMDCFile model;
  ASSERT_TRUE(LoadMD3(model, folder.Write("models/test/long.md3", WriteMD3(m))));
  std::vector<std::uint8_t> glb;
  std::string error;
  TGltfExportReport report;
  ASSERT_TRUE(ExportGlb(model, WholeModelRequest(model, "long"), glb, &error, &report)) << error;
  KeepForValidator("long-weights", glb);
  // Per frame: a target (3 positions, 3 normals), a time, a sparse index and a 1; and the first
  // frame's vertices, texture coordinates and indices.
  const std::uint64_t perFrame = 3 * 12 * 2 + 4 + 4 + 4;
  EXPECT_LE(report.BufferBytes, kFrames * perFrame + 256);
  const TGltfRead r = ParseGlb(glb);
  const nlohmann::json& animation = r.Json["animations"][0];
  const nlohmann::json& weights = r.Json["accessors"][animation["samplers"][0]["output"].get<int>()];
  EXPECT_EQ(weights["count"], std::uint64_t{kFrames} * (kFrames - 1));
  EXPECT_EQ(weights["sparse"]["count"], kFrames - 1);
  const std::vector<double> out = r.Values(animation["samplers"][0]["output"]);
  for (std::uint32_t key : {1u, 500u, kFrames - 1}) {
    for (std::uint32_t t = 0; t < kFrames - 1; ++t)
      EXPECT_EQ(out[std::size_t{key} * (kFrames - 1) + t], t == key - 1 ? 1.0 : 0.0) << key << " " << t;
  }
}

TEST(GltfLimits, AGlbTheFormatCannotHoldIsRefused) {
  const struct {
    std::uint64_t Json, Buffer;
    bool Fits;
  } cases[] = {
      {1024, 0, true},
      {1024, (std::uint64_t{1} << 32) - 1024 - 29, true},  // 2^32 - 1 bytes in all
      {1024, (std::uint64_t{1} << 32) - 1024 - 28, false},
      {std::uint64_t{1} << 32, 0, false},
      {8, std::uint64_t{5} << 30, false},
  };
  for (const auto& c : cases) {
    std::uint64_t total = 0;
    EXPECT_EQ(GlbCanHold(c.Json, c.Buffer, &total), c.Fits) << c.Json << " " << c.Buffer;
    EXPECT_EQ(total, 12 + 8 + c.Json + (c.Buffer > 0 ? 8 + c.Buffer : 0));
  }
}

// The node's matrix: rotation times scale of its stored values.
std::array<std::array<double, 3>, 3> NodeMatrix(const nlohmann::json& node) {
  const std::vector<double> q = node.value("rotation", std::vector<double>{0, 0, 0, 1});
  const std::vector<double> s = node.value("scale", std::vector<double>{1, 1, 1});
  const double x = q[0], y = q[1], z = q[2], w = q[3];
  const double r[3][3] = {{1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w)},
                          {2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w)},
                          {2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y)}};
  std::array<std::array<double, 3>, 3> m{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) m[i][j] = r[i][j] * s[static_cast<std::size_t>(j)];
  return m;
}

TEST(GltfLimits, ATagsNodeCarriesItsStoredAxesMirroredAndScaled) {
  // Real tags: tag_turret mirrored (determinant -1), a satchel scaled by 0.394.
  TMD3WriterModel m;
  m.Frames = {{}, {}};
  const TVec3 mirrored[3] = {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}};
  const float k = 0.394f;
  const TVec3 scaled[3] = {{0, 0, k}, {0, k, 0}, {-k, 0, 0}};
  TMD3WriterTag turret{"tag_turret", {1, 2, 3}, {mirrored[0], mirrored[1], mirrored[2]}};
  TMD3WriterTag satchel{"tag_satchel", {0, 0, 8}, {scaled[0], scaled[1], scaled[2]}};
  TMD3WriterTag turned = turret;
  turned.Axis = {TVec3{-1, 0, 0}, TVec3{0, 1, 0}, TVec3{0, 0, 1}};  // mirrored another way in frame 1
  m.Tags = {{turret, satchel}, {turned, satchel}};
  TGameFolder folder;
  TMDCFile model;
  ASSERT_TRUE(LoadMD3(model, folder.Write("models/test/tags.md3", WriteMD3(m))));
  std::vector<std::uint8_t> glb;
  std::string error;
  ASSERT_TRUE(ExportGlb(model, WholeModelRequest(model, "tags"), glb, &error)) << error;
  KeepForValidator("tags-mirrored-scaled", glb);
  const TGltfRead r = ParseGlb(glb);
  for (std::size_t t = 0; t < 2; ++t) {
    const nlohmann::json& node = r.Json["nodes"][1 + t];
    const auto want = GltfTagMatrix(TagAxes(model.Tags[t][0], model.Format));
    const auto got = NodeMatrix(node);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) EXPECT_NEAR(got[i][j], want[i][j], 1e-6) << node["name"] << " " << i << j;
  }
  // The animation keys the scale too, and frame 1's matrix is frame 1's axes.
  const nlohmann::json& animation = r.Json["animations"][0];
  nlohmann::json frame1 = nlohmann::json::object();
  for (const auto& channel : animation["channels"]) {
    if (channel["target"]["node"] != 1) continue;
    const std::vector<double> out = r.Values(animation["samplers"][channel["sampler"].get<int>()]["output"]);
    const std::string path = channel["target"]["path"];
    const std::size_t n = path == "rotation" ? 4 : 3;
    frame1[path] = std::vector<double>(out.begin() + static_cast<std::ptrdiff_t>(n), out.begin() + static_cast<std::ptrdiff_t>(2 * n));
  }
  ASSERT_TRUE(frame1.contains("scale"));
  const auto want = GltfTagMatrix(TagAxes(model.Tags[0][1], model.Format));
  const auto got = NodeMatrix(frame1);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(got[i][j], want[i][j], 1e-6) << "frame 1 " << i << j;
}

TEST(GltfLimits, AModelOfTagsOnlyAndOneFrameWritesNoBuffer) {
  TMD3WriterModel m;
  m.Frames = {{}};
  TMD3WriterTag tag;
  tag.Name = "tag_only";
  tag.Origin = {1, 2, 3};
  m.Tags = {{tag}};
  TGameFolder folder;
  TMDCFile model;
  ASSERT_TRUE(LoadMD3(model, folder.Write("models/test/tagonly.md3", WriteMD3(m))));
  std::vector<std::uint8_t> glb;
  std::string error;
  TGltfExportReport report;
  ASSERT_TRUE(ExportGlb(model, WholeModelRequest(model, "tagonly"), glb, &error, &report)) << error;
  KeepForValidator("tags-only", glb);
  EXPECT_EQ(report.BufferBytes, 0u);
  const TGltfRead r = ParseGlb(glb);  // no binary chunk
  EXPECT_FALSE(r.Json.contains("buffers"));
  EXPECT_EQ(r.Json["nodes"][1]["name"], "tag_only");

  // As a .gltf: no .bin beside it.
  const std::filesystem::path out = folder.Path() / "out" / "tagonly.gltf";
  std::filesystem::create_directories(out.parent_path());
  ASSERT_TRUE(ExportGltf(model, WholeModelRequest(model, "tagonly"), out.string(), &error, &report)) << error;
  KeepFolderForValidator("tags-only-gltf", out.parent_path());
  EXPECT_EQ(report.Files, std::vector<std::string>{out.string()});
  EXPECT_FALSE(std::filesystem::exists(out.parent_path() / "tagonly.bin"));
}

TEST(GltfLimits, NodeNamesAreUniqueAndLooksShareTheirMaterial) {
  TGameFolder folder;
  folder.WriteText("scripts/test.shader", "models/test/skin\n{\n{\nmap models/test/skin.tga\n}\n}\n");
  TDecodedImage picture{2, 2, 4, std::vector<std::uint8_t>(16, 200)};
  folder.Write("models/test/skin.tga", WriteTGA(picture, false));
  TMDCWriterModel m;
  m.FrameOrigins = {{0, 0, 0}};
  m.Surfaces = {StillTriangle("head", "models/test/skin"), StillTriangle("body", "models/test/skin"),
                StillTriangle("body", "models/test/other"), StillTriangle("head.1", ""), StillTriangle("arm", "")};
  m.TagNames = {"head"};
  m.TagFrames = {{{0, 0, 0, 0, 0, 0}}};
  TMDCFile model;
  ASSERT_TRUE(LoadFixture(folder, "models/test/head.mdc", m, model));
  TShaderManager manager = folder.Manager();
  TGltfExportRequest request = WholeModelRequest(model, "head");
  request.Looks = ResolveModelLooks(model, manager);
  std::vector<std::uint8_t> glb;
  std::string error;
  ASSERT_TRUE(ExportGlb(model, request, glb, &error)) << error;
  KeepForValidator("unique-names", glb);
  const TGltfRead r = ParseGlb(glb);
  std::vector<std::string> names;
  for (const auto& node : r.Json["nodes"]) names.push_back(node["name"]);
  // The root keeps the model's name; a surface or tag of a name given already takes the next free
  // suffix.
  EXPECT_EQ(names, (std::vector<std::string>{"head", "head.1", "body", "body.1", "head.1.1", "arm", "head.2"}));
  // The two surfaces of one shader share its material; the two without a shader share white.
  ASSERT_EQ(r.Json["materials"].size(), 3u);
  std::vector<int> used;
  for (const auto& mesh : r.Json["meshes"]) used.push_back(mesh["primitives"][0]["material"]);
  EXPECT_EQ(used, (std::vector<int>{0, 0, 1, 2, 2}));
  EXPECT_EQ(r.Json["images"].size(), 1u);
}

TEST(GltfLimits, DegenerateTrianglesAreLeftOutAndCounted) {
  TGameFolder folder;
  TMDCFile model;
  ASSERT_TRUE(LoadFixture(folder, "models/test/animated.mdc", AnimatedModel(), model));
  std::vector<std::uint8_t> glb;
  std::string error;
  TGltfExportReport report;
  ASSERT_TRUE(ExportGlb(model, WholeModelRequest(model, "animated"), glb, &error, &report)) << error;
  EXPECT_EQ(report.DegenerateTriangles, 1u);  // head's triangle that names vertex 1 twice
}

}  // namespace
