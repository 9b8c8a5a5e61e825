// The inspector as a user runs it: exit codes, the document, and messages on stderr.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/resource.h>

#include <nlohmann/json.hpp>

#include "../model/Fixtures.h"
#include "../model/SkeletalFixtures.h"
#include "../common/WeaponFixture.h"
#include "RunReportTool.h"

namespace {

// A model whose frames all share one base block of zero vertices: the frame records and the
// texture coordinates lie on that block's bytes too, so a few kilobytes per thousand vertices
// decode to a document of frames x vertices x two vectors.
std::vector<std::uint8_t> SharedBlockModel(std::uint32_t frames, std::uint32_t verts) {
  TMDCWriterModel m;
  m.Name = "shared";
  TMDCWriterSurface s;
  s.Name = "s";
  s.Shaders = {"models/test/s"};
  s.NumVerts = verts;
  // One block of default vertices serves every frame: each base index is 0, and each compressed
  // index is 0xFFFF, the value the MD3 document also shows for a surface stored as base frames
  // only.
  s.BaseBlocks = {std::vector<TMDCWriterBaseVertex>(verts)};
  s.BaseFrameIndex.assign(frames, 0);
  s.CompFrameIndex.assign(frames, 0xFFFF);
  m.Surfaces = {s};
  TMDCWriterLayout layout;
  // The offsets patched below are known only once the file has been laid out, so the model is
  // written first and its bytes are changed afterwards.
  std::vector<std::uint8_t> bytes = WriteMDC(m, &layout);
  const TMDCWriterSurfaceLayout& at = layout.Surfaces[0];
  // The model was given no frames of its own, so the count is set by hand. The borrowed bytes must
  // suffice: a frame record takes 56 bytes and a base vertex 8, so 800 frames need 44,800 of the
  // 65,536 bytes that 8192 vertices provide.
  PutU32(bytes, 76, frames);                             // numFrames
  // The header counts offsets from the start of the file, so the surface's start is added here.
  // The surface counts from its own start, so the next line stores the plain offset. Texture
  // coordinates take 8 bytes per vertex, the same as base vertices, and fill the block exactly.
  PutU32(bytes, 92, at.Start + at.OfsBaseVerts);         // ofsFrames
  PutU32(bytes, at.Start + 100, at.OfsBaseVerts);        // the surface's ofsTexCoords
  return bytes;
}

TEST(Inspect, ModelDocumentHoldsHeaderSurfacesAndDecodedFrames) {
  TTempDir dir;
  TMDCWriterModel model = SimpleModel(3, {FanSurface("body", 4, 3), FanSurface("h_blink", 3, 3)});
  // A single byte above 127, which is not valid UTF-8 by itself. The document must still be valid
  // JSON, so the name is expected as an escape.
  model.Name = std::string("caf\xE9");
  model.TagNames = {"tag_head"};
  // One entry per frame, each with one tag: three origin values, then three angles. The origin is
  // in 64ths, so 64 reads back as 1.0, and an angle of 32767 reads back as the full 360 degrees.
  model.TagFrames = {{{{64, 0, 0, 0, 0, 32767}}}, {{{0, 0, 0, 0, 0, 0}}}, {{{0, 0, 0, 0, 0, 0}}}};
  const auto path = dir.Write("m.mdc", WriteMDC(model));
  // The frames are asked for out of order, and the decoded list must keep that order: entry 0 is
  // frame 2 and entry 1 is frame 0.
  const TRun run = RunReportTool("model " + path + " --frames 2,0", dir);
  ASSERT_EQ(run.Status, 0) << run.Err;
  // Checked on the raw text, because parsing would turn the escape back into the character and
  // hide how it was written.
  EXPECT_NE(run.Out.find("\"caf\\u00e9\""), std::string::npos);
  const auto doc = nlohmann::json::parse(run.Out);
  EXPECT_TRUE(doc["loaded"].get<bool>());
  EXPECT_EQ(doc["header"]["ident"], "IDPC");
  EXPECT_EQ(doc["header"]["numFrames"], 3);
  // The MDC header is 112 bytes long, so the frame records start right behind it.
  EXPECT_EQ(doc["header"]["ofsFrames"], 112);
  // All three frame records are listed although only two frames were decoded; --frames limits the
  // decoded part alone.
  EXPECT_EQ(doc["frames"].size(), 3u);
  EXPECT_EQ(doc["frames"][2]["localOrigin"][0], 2.0);
  EXPECT_EQ(doc["tags"][0]["name"], "tag_head");
  EXPECT_EQ(doc["tags"][0]["frames"][0]["origin"][0], 1.0);
  EXPECT_EQ(doc["tags"][0]["frames"][0]["angles"][2], 360.0);
  EXPECT_EQ(doc["blinkSurface"], 1);
  EXPECT_EQ(doc["surfaces"][1]["visible"], false);
  // A fan of four vertices has two triangles around vertex 0: (0, 1, 2) and then (0, 2, 3).
  EXPECT_EQ(doc["surfaces"][0]["triangles"][1], nlohmann::json({0, 2, 3}));
  EXPECT_EQ(doc["surfaces"][0]["shaders"][0], "models/test/body");
  EXPECT_EQ(doc["surfaces"][0]["compFrameIndex"][0], 65535);
  ASSERT_EQ(doc["decoded"].size(), 2u);
  EXPECT_EQ(doc["decoded"][0]["frame"], 2);
  // Vertex 1 of frame 2: origin (2, 0, 0) + (3, 2, -1) / 64; its normal at longitude 1 and
  // latitude 0, one step from straight up towards file +x, in the view's axes.
  const auto& p = doc["decoded"][0]["surfaces"][0]["positions"][1];
  EXPECT_FLOAT_EQ(p[0].get<float>(), 2.0f + 3.0f / 64.0f);
  EXPECT_FLOAT_EQ(p[2].get<float>(), -1.0f / 64.0f);
  const auto& n = doc["decoded"][0]["surfaces"][0]["normals"][1];
  // Longitude is stored in 256 steps to a full turn, so one step is about 0.0245 radians. The
  // normal then has about 0.0245 along x and 0.9997 upwards. Up is the second component here,
  // while the positions above keep the file's order with z third.
  const double step = 2.0 * 3.14159265358979 / 256.0;
  EXPECT_NEAR(n[0].get<double>(), std::sin(step), 1e-6);
  EXPECT_NEAR(n[1].get<double>(), std::cos(step), 1e-6);
  EXPECT_NEAR(n[2].get<double>(), 0.0, 1e-6);
  EXPECT_EQ(doc["decoded"][1]["frame"], 0);
}

TEST(Inspect, MD3DocumentHoldsItsOwnHeaderAxesAndBaseFrames) {
  TTempDir dir;
  TMD3WriterModel model = SimpleMD3(3, {MD3FanSurface("body", 4, 3)});
  // MD3 stores tags frame by frame, so each pass adds a frame holding one tag. Its z is 0.5 * f,
  // which makes the origin (1, 2, 1) in frame 2.
  for (int f = 0; f < 3; ++f) model.Tags.push_back({{"tag_weapon", {1.0f, 2.0f, 0.5f * f}, {{{0, 0, 1}, {0, 1, 0}, {-1, 0, 0}}}}});
  TMD3WriterLayout lay;
  const auto path = dir.Write("m.md3", WriteMD3(model, &lay));
  const TRun run = RunReportTool("model " + path + " --frames 2", dir);
  ASSERT_EQ(run.Status, 0) << run.Err;
  const auto doc = nlohmann::json::parse(run.Out);
  const auto& h = doc["header"];
  const std::vector<std::string> keys = {"ident", "version", "name", "flags", "numFrames", "numTags", "numSurfaces",
                                         "numSkins", "ofsFrames", "ofsTags", "ofsSurfaces", "ofsEnd"};
  // The plain json type sorts its keys, so the order in which the header was printed survives only
  // in ordered_json.
  const auto ordered = nlohmann::ordered_json::parse(run.Out);
  std::vector<std::string> got;  // in the order printed
  for (const auto& item : ordered["header"].items()) got.push_back(item.key());
  EXPECT_EQ(got, keys);
  EXPECT_EQ(h["ident"], "IDP3");
  EXPECT_EQ(h["version"], 15);
  EXPECT_EQ(h["numTags"], 1);
  EXPECT_EQ(h["ofsTags"], lay.OfsTags);
  EXPECT_EQ(h["ofsEnd"], lay.OfsEnd);
  EXPECT_EQ(doc["frames"][2]["localOrigin"][0], 102.0);  // as stored, though not added
  const auto& tag = doc["tags"][0];
  EXPECT_EQ(tag["name"], "tag_weapon");
  // Numbers compare by value whether they were printed as integers or as floats, so 1 and 1.0 are
  // equal here. The MD3 tag carries three axis rows where the MDC tag carries angles.
  EXPECT_EQ(tag["frames"][2], nlohmann::json::parse(R"({"origin":[1,2,1],"axis":[[0,0,1],[0,1,0],[-1,0,0]]})"));
  const auto& surface = doc["surfaces"][0];
  EXPECT_EQ(surface["baseFrameIndex"], nlohmann::json({0, 1, 2}));
  // An MD3 surface has no compressed frames. The document shows this as 65535 in each frame, with
  // base indices that simply count up.
  EXPECT_EQ(surface["compFrameIndex"], nlohmann::json({65535, 65535, 65535}));
  // Vertex 3 of frame 2 at (3 + 2, 6, -3) / 64, without the frame's local origin.
  const auto& p = doc["decoded"][0]["surfaces"][0]["positions"][3];
  // Exact comparison works because 64ths have exact binary values, for example 5 / 64 = 0.078125.
  EXPECT_EQ(p, nlohmann::json({5.0 / 64.0, 6.0 / 64.0, -3.0 / 64.0}));
}

// The demo folder's character as the game assembles it: the body in its skin, the sentinel on
// its tag_head and the pack its skin names on tag_back, standing in its script's combat idle
// (stand_2h), which is not the first animation of its group (walk_2h).
TEST(Inspect, TheDemoCharacterAssemblesInItsScriptsCombatIdle) {
  TTempDir dir;
  const TRun run = RunReportTool("character characters/velkor/warden.char", dir);
  ASSERT_EQ(run.Status, 0) << run.Err;
  const auto doc = nlohmann::json::parse(run.Out);
  EXPECT_TRUE(doc["loaded"]);
  EXPECT_EQ(doc["animation"], "stand_2h");
  EXPECT_EQ(doc["torso"], "stand_2h");
  EXPECT_TRUE(doc["missing"].empty());
  // Each part is flattened to "model on tag" so that one comparison checks models, tags and order
  // together. The body hangs on nothing, so its tag is null and no suffix is added.
  std::vector<std::string> parts;
  for (const auto& p : doc["parts"])
    parts.push_back(p["model"].get<std::string>() + (p["tag"].is_null() ? "" : " on " + p["tag"].get<std::string>()));
  EXPECT_EQ(parts, (std::vector<std::string>{"models/players/velkor/warden/body.mdm", "models/velkor/sentinel/sentinel.mdc on tag_head",
                                             "models/players/velkor/warden/pack.md3 on tag_back"}));
  EXPECT_EQ(doc["parts"][0]["skin"], "models/players/velkor/warden/body_warden.skin");
}

// --skin adds the shader the skin names for each surface, or null; the skin is a file, or a
// game path in the default game folder (the demo folder beside the programs).
TEST(Inspect, SkinShaderPerSurface) {
  TTempDir dir;
  const auto path = dir.Write("m.mdc", WriteMDC(SimpleModel(1, {FanSurface("Body", 3, 1), FanSurface("legs", 3, 1),
                                                                FanSurface("l_stone", 3, 1)})));
  // The text covers several forms at once: a comment, Windows line ends, a tab before a quoted
  // path, a tag line, and a name without a comma. "body" must match the surface "Body" whatever
  // the case, while "legs" without a shader must give null, as does l_stone, which is not named at
  // all.
  const std::string skinText = "// team red\r\nbody,\t\"models/red/body.tga\"\r\ntag_head,x.md3\r\nlegs\r\n";
  const auto skin = dir.Write("m_red.skin", std::vector<std::uint8_t>(skinText.begin(), skinText.end()));
  TRun run = RunReportTool("model " + path + " --skin " + skin, dir);
  ASSERT_EQ(run.Status, 0) << run.Err;
  auto doc = nlohmann::json::parse(run.Out);
  EXPECT_EQ(doc["surfaces"][0]["skinShader"], "models/red/body.tga");
  EXPECT_TRUE(doc["surfaces"][1]["skinShader"].is_null());
  EXPECT_TRUE(doc["surfaces"][2]["skinShader"].is_null());
  EXPECT_EQ(doc["surfaces"][0]["shaders"][0], "models/test/Body");  // the file's own, as stored

  run = RunReportTool("model " + path + " --skin models/velkor/lantern/lantern_bronze.skin", dir);
  ASSERT_EQ(run.Status, 0) << run.Err;
  doc = nlohmann::json::parse(run.Out);
  EXPECT_EQ(doc["surfaces"][2]["skinShader"], "models/velkor/lantern/bronze");

  // Without --skin the key is absent, which a reader can tell apart from null, meaning that the
  // skin names nothing for the surface.
  EXPECT_FALSE(nlohmann::json::parse(RunReportTool("model " + path, dir).Out)["surfaces"][0].contains("skinShader"));
  run = RunReportTool("model " + path + " --skin models/nowhere.skin", dir);
  EXPECT_EQ(run.Status, 1);
  // A skin that can't be found ends the run before any part of the document is written, so
  // standard output stays empty.
  EXPECT_EQ(run.Out, "");
  EXPECT_NE(run.Err.find("models/nowhere.skin: no such skin file"), std::string::npos) << run.Err;
  // An option without its value is a usage error with status 2, whereas the missing skin file
  // above gave status 1.
  EXPECT_EQ(RunReportTool("model " + path + " --skin", dir).Status, 2);
}

// --assemble hangs a weapon's parts once each, as "Assemble Parts" does, and the document lists
// the tree in order by game paths.
TEST(Inspect, AssembledPartsAreListedAsATree) {
  TTempDir dir;
  for (const TMemoryGameFile& f : WeaponGame()) {
    // Game names contain folders, so each file's parent folder is made before the file is written.
    std::filesystem::create_directories((dir.Path / "game" / f.Name).parent_path());
    dir.Write("game/" + f.Name, f.Bytes);
  }
  // A path inside the game folder, not one on disk; the tool finds it through --game and prints
  // the parts in the same form.
  const std::string hand = std::string(kWeaponFolder) + "v_thompson_hand.mdc";
  const TRun run = RunReportTool("model --game " + (dir.Path / "game").string() + " --assemble " + hand, dir);
  ASSERT_EQ(run.Status, 0) << run.Err;
  const nlohmann::json doc = nlohmann::json::parse(run.Out);
  const std::string gun = std::string(kWeaponFolder) + "v_thompson.mdc";
  auto part = [](const std::string& model, const std::string& parent, const char* tag) {
    return nlohmann::json{{"model", std::string(kWeaponFolder) + model}, {"parent", parent}, {"tag", tag}};
  };
  // The gun hangs on the hand's tag_weapon, and the other four parts hang on the gun. A parent is
  // therefore listed before the parts that refer to it.
  EXPECT_EQ(doc["attachments"], nlohmann::json::array({part("v_thompson.mdc", hand, "tag_weapon"),
                                                       part("v_thompson_barrel.mdc", gun, "tag_barrel"),
                                                       part("v_thompson_barrel2.mdc", gun, "tag_barrel2"),
                                                       part("v_thompson_barrel3.mdc", gun, "tag_barrel3"),
                                                       part("thompson_flash.mdc", gun, "tag_flash")}));
  EXPECT_FALSE(nlohmann::json::parse(RunReportTool("model --game " + (dir.Path / "game").string() + " " + hand, dir).Out)
                   .contains("attachments"));
}

TEST(Inspect, SkeletalDocumentHoldsBonesSurfacesPosesAndTags) {
  TTempDir dir;
  const std::string skeleton = dir.Write("other.mdx", WriteMDX(TwoBoneSkeleton(0.0f, 1.0f)));
  const std::string mesh = dir.Write("body.mdm", WriteMDM(TwoBoneMesh()));
  // The mesh has no animation data of its own, so the skeleton is named explicitly. Legs and torso
  // are posed from different frames, 1 and 0, to show that the two are chosen separately.
  const TRun run = RunReportTool("model --skeleton " + skeleton + " --torso-frame 0 " + mesh + " --frames 1", dir);
  ASSERT_EQ(run.Status, 0) << run.Err;
  const nlohmann::json doc = nlohmann::json::parse(run.Out);
  EXPECT_TRUE(doc["loaded"].get<bool>());
  EXPECT_EQ(doc["header"]["ident"], "MDMW");
  EXPECT_EQ(doc["header"]["numSurfaces"], 1);
  // What it is posed with: the skeleton's file (outside any game), no named animation.
  ASSERT_TRUE(doc["skeleton"].is_string());
  EXPECT_NE(doc["skeleton"].get<std::string>().find("other.mdx"), std::string::npos);
  EXPECT_TRUE(doc["animation"].is_null());
  ASSERT_EQ(doc["bones"].size(), 2u);
  EXPECT_EQ(doc["bones"][1]["name"], "child");
  EXPECT_EQ(doc["bones"][1]["parent"], 0);
  EXPECT_EQ(doc["bones"][1]["torsoWeight"], 1.0);
  EXPECT_EQ(doc["bones"][1]["parentDist"], 5.0);
  const nlohmann::json& s = doc["surfaces"][0];
  EXPECT_EQ(s["name"], "u_body");
  EXPECT_EQ(s["shader"], "");
  EXPECT_EQ(s["numVerts"], 3);
  EXPECT_EQ(s["minLod"], 2);
  EXPECT_EQ(s["boneReferences"], nlohmann::json::array({0, 1}));
  EXPECT_EQ(s["triangles"][0], nlohmann::json::array({0, 1, 2}));
  ASSERT_EQ(doc["decoded"].size(), 1u);
  EXPECT_EQ(doc["decoded"][0]["frame"], 1);
  // Legs at frame 1 (root unturned at z 20), the child's torso weight 1 takes torso frame 0.
  const nlohmann::json& p = doc["decoded"][0]["surfaces"][0]["positions"];
  EXPECT_NEAR(p[0][0].get<double>(), 1.0, 1e-5);
  EXPECT_NEAR(p[2][1].get<double>(), 5.0, 1e-5);
  // One unit above the root's height of 20.
  EXPECT_NEAR(p[2][2].get<double>(), 21.0, 1e-5);
  // Normals in the model's axes: vertex 0's (1, 0, 0) on the unturned root.
  const nlohmann::json& n = doc["decoded"][0]["surfaces"][0]["normals"];
  EXPECT_NEAR(n[0][0].get<double>(), 1.0, 1e-5);
  EXPECT_NEAR(n[2][2].get<double>(), 1.0, 1e-5);
  ASSERT_EQ(doc["tags"].size(), 1u);
  EXPECT_EQ(doc["tags"][0]["name"], "tag_head");
  // A posed mesh lists its tags for the decoded frame only, unlike MDC and MD3, whose tags are
  // stored for each frame in the file.
  ASSERT_EQ(doc["tags"][0]["frames"].size(), 1u);
  EXPECT_NEAR(doc["tags"][0]["frames"][0]["origin"][1].get<double>(), 4.0, 1e-5);
  EXPECT_EQ(doc["tags"][0]["frames"][0]["axis"].size(), 3u);

  // A skeleton can be inspected without a mesh. Both of its frames are decoded, and the surface
  // list is there but empty.
  const TRun alone = RunReportTool("model " + skeleton + " --frames all", dir);
  ASSERT_EQ(alone.Status, 0) << alone.Err;
  const nlohmann::json sk = nlohmann::json::parse(alone.Out);
  EXPECT_EQ(sk["header"]["numBones"], 2);
  EXPECT_EQ(sk["decoded"].size(), 2u);
  EXPECT_TRUE(sk["surfaces"].empty());

  const TRun unknown = RunReportTool("model --skeleton " + skeleton + " --animation run " + mesh, dir);
  EXPECT_EQ(unknown.Status, 1);
  // The message is looked for in the document on standard output, not on stderr as with the
  // missing skin.
  EXPECT_NE(unknown.Out.find("no animation named run"), std::string::npos) << unknown.Out;
}

TEST(Inspect, FloatsCarryNineSignificantDigits) {
  TTempDir dir;
  TMDCWriterModel model = SimpleModel(1, {FanSurface("s", 3, 1)});
  // 0.1 has no exact float value; the nearest float prints as 0.100000001 with nine digits, enough
  // to read any float back unchanged. The raw text is searched because parsing would lose the
  // digits as printed.
  model.FrameOrigins[0] = {0.1f, 0.0f, 0.0f};
  const TRun run = RunReportTool("model " + dir.Write("f.mdc", WriteMDC(model)), dir);
  ASSERT_EQ(run.Status, 0);
  EXPECT_NE(run.Out.find("\"localOrigin\":[0.100000001,0,0]"), std::string::npos) << run.Out.substr(0, 600);
}

TEST(Inspect, FailuresAndUsage) {
  TTempDir dir;
  TMDCWriterModel bad = SimpleModel(1, {FanSurface("s", 3, 1)});
  bad.Version = 3;
  const auto badPath = dir.Write("bad.mdc", WriteMDC(bad));
  TRun run = RunReportTool("model " + badPath, dir);
  EXPECT_EQ(run.Status, 1);
  auto doc = nlohmann::json::parse(run.Out);
  // A model that fails to load still produces a parseable document, with loaded set to false and
  // the reason in error, while stderr carries the full message and the status is 1.
  EXPECT_FALSE(doc["loaded"].get<bool>());
  EXPECT_TRUE(doc["error"].is_string());
  EXPECT_EQ(run.Err, "MDC Header Error: Header Error:\n\nFilename: " + badPath + "\nID: IDPC\nVersion: 3\n");

  run = RunReportTool("model " + (dir.Path / "missing.mdc").string(), dir);
  EXPECT_EQ(run.Status, 1);
  EXPECT_FALSE(nlohmann::json::parse(run.Out)["loaded"].get<bool>());

  const auto good = dir.Write("good.mdc", WriteMDC(SimpleModel(2, {FanSurface("s", 3, 2)})));
  // The file has frames 0 and 1, so 2 is the first index out of range. It counts as a usage error,
  // not as a failed load.
  EXPECT_EQ(RunReportTool("model " + good + " --frames 2", dir).Status, 2);
  EXPECT_EQ(RunReportTool("model " + good + " --frames 1,x", dir).Status, 2);
  // Each value must be refused, not rounded, cut short or wrapped. 4294967296 is 2^32, which would
  // become the valid frame 0 if squeezed into 32 bits, and "0," has a valid frame followed by an
  // empty entry.
  for (const char* value : {"1e300", "1e19", "nan", "inf", "-1", "1.0", "99999999999", "4294967296", "0,", "''"})
    EXPECT_EQ(RunReportTool("model " + good + " --frames " + value, dir).Status, 2) << value;
  EXPECT_EQ(RunReportTool("", dir).Status, 2);
  EXPECT_EQ(RunReportTool("model", dir).Status, 2);
  run = RunReportTool("model " + good + " --frames all", dir);
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(nlohmann::json::parse(run.Out)["decoded"].size(), 2u);
}

// The document is written while it is produced: the inspector's peak memory stays a small
// fraction of what it writes (building the whole document first took several times its size).
TEST(Inspect, AllFramesStreamInFlatMemory) {
  TTempDir dir;
  // 800 * 8192 is 6,553,600 decoded vertices, each with a position and a normal. Even the shortest
  // vector, "[0,0,0],", takes 8 bytes, so the vectors alone come to at least 100 MiB. Fewer frames
  // or vertices could drop the output below the bound checked further down.
  const auto path = dir.Write("shared.mdc", SharedBlockModel(800, 8192));
  const std::string cmd = std::string(VELKOR_INSPECT) + " model " + path + " --frames all";
  // The pipe is read in pieces that are counted and dropped, so this process never holds the whole
  // output.
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::array<char, 1 << 16> buf;
  std::uint64_t written = 0;
  std::size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) written += n;
  // Reading to the end comes first, so the child isn't cut off while writing. Closing then waits
  // for it, which must happen before getrusage, since RUSAGE_CHILDREN covers only children that
  // have been waited for.
  ASSERT_EQ(pclose(p), 0);
  rusage usage{};
  ASSERT_EQ(getrusage(RUSAGE_CHILDREN, &usage), 0);
  // Linux gives ru_maxrss in KiB. For children it is the largest single one so far, not a sum, so
  // an earlier child of this process can raise the figure but never lower it.
  const std::uint64_t peak = static_cast<std::uint64_t>(usage.ru_maxrss) * 1024;
  EXPECT_GT(written, std::uint64_t{100} << 20);  // well above what the program itself holds, sanitizers included
  EXPECT_LT(peak, written / 2) << "peak resident memory " << peak << " bytes for " << written << " bytes written";
}

}  // namespace

namespace {

void WriteText(const std::filesystem::path& p, const std::string& text) {
  std::filesystem::create_directories(p.parent_path());
  // Binary mode keeps line ends and picture bytes as given. The stream is a temporary, so the file
  // is flushed and closed when the statement ends, before the tool is run.
  std::ofstream(p, std::ios::binary) << text;
}

TEST(InspectShaders, ListsScriptsSourcesAndParsedShaders) {
  TTempDir dir;
  const auto game = dir.Path / "RTCW";
  // The folder is spelled "Scripts" and must be found all the same. The second shader has an
  // incomplete deformvertexes line between valid ones, to show where its parsing stops.
  WriteText(game / "Scripts" / "a.shader",
            "models/a\n{\n\tcull none\n\tqer_trans 0.5\n\t{\n\t\tmap models/a.tga\n\t\tblendfunc add\n\t\tzoom\n\t}\n}\n"
            "models/broken\n{\n\tsort 3\n\tqer_trans 1\n\tdeformvertexes wave\n\tcull none\n}\n");
  WriteText(game / "materials" / "m.mtr", "table t { 0 }\nmat/x {\n\timplicitMask -\n}\n");
  WriteText(dir.Path / "scripts" / "outside.shader", "outside\n{\n}\n");  // the program folder is not scanned
  const TRun run = RunReportTool("shaders " + game.string() + " --parse", dir);
  // A shader that fails to parse is marked in the document and doesn't change the exit status.
  ASSERT_EQ(run.Status, 0) << run.Err;
  const auto doc = nlohmann::json::parse(run.Out);
  ASSERT_EQ(doc["scriptFiles"].size(), 2u);
  // Two shaders from the first script and one from the material file; the table block isn't listed
  // as a source.
  ASSERT_EQ(doc["sources"].size(), 3u);
  // Names are listed with backslashes, although the scripts write forward slashes.
  EXPECT_EQ(doc["sources"][0]["name"], "models\\a");
  EXPECT_EQ(doc["sources"][0]["file"], "a");
  EXPECT_EQ(doc["sources"][2]["name"], "mat\\x");
  const auto& shaders = doc["shaders"];
  ASSERT_EQ(shaders.size(), 3u);
  EXPECT_EQ(shaders[0]["Cull"], 0);
  EXPECT_EQ(shaders[0]["LayerCount"], 1);
  EXPECT_EQ(shaders[0]["Layers"][0]["TextureNames"][0], "models\\a.tga");
  EXPECT_EQ(shaders[0]["Layers"][0]["BlendSrc"], 1);
  // The list has its full eight slots even though the layer names a single map.
  EXPECT_EQ(shaders[0]["Layers"][0]["Textures"].size(), 8u);
  EXPECT_EQ(shaders[0]["Translucent"], true);
  EXPECT_EQ(shaders[0]["failed"], false);
  EXPECT_EQ(shaders[1]["failed"], true);
  // "cull none" gives 0, as in the first shader, so any other value here shows that the line was
  // not reached.
  EXPECT_EQ(shaders[1]["Cull"], 0x0404);  // the line after the failing one never ran
  EXPECT_EQ(shaders[1]["DeformCount"], 0);
  EXPECT_EQ(shaders[2]["failed"], false);
  EXPECT_EQ(shaders[2]["Implicit"], 2);
  // The "-" after implicitMask stands for the shader's own name, which becomes the texture name.
  EXPECT_EQ(shaders[2]["Layers"][0]["TextureNames"][0], "mat\\x");
  // Per script, the keywords its blocks skipped; a script that skipped none is left out.
  EXPECT_EQ(doc["skippedKeywords"], nlohmann::json::parse(R"([{"script":"a","skipped":[)"
                                                          R"({"keyword":"qer_trans","lines":2},{"keyword":"zoom","lines":1}]}])"));
  EXPECT_FALSE(doc.contains("error"));
}

TEST(InspectShaders, MissingFolderAndUsage) {
  TTempDir dir;
  EXPECT_EQ(RunReportTool("shaders " + (dir.Path / "nothing").string(), dir).Status, 1);
  EXPECT_EQ(RunReportTool("shaders", dir).Status, 2);
  // The folder exists here, so the status of 2 comes from the unknown option alone.
  EXPECT_EQ(RunReportTool("shaders " + dir.Path.string() + " --bogus", dir).Status, 2);
}

}  // namespace

#include "textures/ImageWriters.h"

namespace {

TDecodedImage TwoByTwo() {
  // Three bytes per pixel, twelve in all: red, green, blue, white.
  return TDecodedImage{2, 2, 3, {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255}};
}

TEST(InspectTexture, ReportsLevelZeroAndWritesItsBytes) {
  TTempDir dir;
  const auto path = dir.Write("t.tga", WriteTGA(TwoByTwo(), false));
  const std::string raw = (dir.Path / "t.rgba").string();
  TRun run = RunReportTool("texture " + path + " --nomipmaps --raw " + raw, dir);
  ASSERT_EQ(run.Status, 0) << run.Err;
  auto doc = nlohmann::json::parse(run.Out);
  EXPECT_EQ(doc["width"], 2);
  EXPECT_EQ(doc["levels"], 1);
  // SHA-256 of the RGBA bytes, bottom row first: red, green, blue, white, alpha 255.
  EXPECT_EQ(doc["sha256"], "c21b35e3f28e676cedf24c13575a7346682e101a2d26aad9598d0cdbcee9ee3b");
  std::ifstream in(raw, std::ios::binary);
  // The extra parentheses around the first argument keep the line from being read as a function
  // declaration.
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(bytes.size(), 16u);
  // Four bytes per pixel, so byte 5 is the green value of the second pixel. The cast is needed
  // because a signed char would read 255 as -1.
  EXPECT_EQ(static_cast<unsigned char>(bytes[4 + 1]), 255);  // the second pixel is green
  run = RunReportTool("texture " + path, dir);
  // Without --nomipmaps a 2 x 2 picture has two levels, 2 x 2 and 1 x 1.
  EXPECT_EQ(nlohmann::json::parse(run.Out)["levels"], 2);

  run = RunReportTool("texture " + dir.Write("bad.tga", std::vector<std::uint8_t>(30, 9)), dir);
  EXPECT_EQ(run.Status, 1);
  EXPECT_NE(run.Err.find("TGA File Error: "), std::string::npos) << run.Err;
  EXPECT_EQ(RunReportTool("texture", dir).Status, 2);
}

TEST(InspectShaders, RequestLoadsPicturesAndListsErrors) {
  TTempDir dir;
  const auto game = dir.Path / "RTCW";
  // The script defines models/b before models/a, and the request below uses the same order, so the
  // a-then-b result can come from neither.
  WriteText(game / "scripts" / "a.shader",
            "models/b\n{\n{\nmap textures/b.tga\n}\n}\nmodels/a\n{\n{\nmap textures/missing.tga\n}\n}\n");
  const auto tga = WriteTGA(TwoByTwo(), true);
  // The case differs from the map line's textures/b.tga, and the picture must still be found.
  WriteText(game / "Textures" / "B.TGA", std::string(tga.begin(), tga.end()));
  // The first name has capitals and an extension that the script's name lacks, yet it must select
  // models/b.
  const TRun run = RunReportTool("shaders " + game.string() + " --request Models/B.tga models/a", dir);
  ASSERT_EQ(run.Status, 0) << run.Err;
  const auto doc = nlohmann::json::parse(run.Out);
  EXPECT_EQ(doc["requested"], nlohmann::json({"models\\a", "models\\b"}));
  ASSERT_EQ(doc["shaders"].size(), 2u);
  EXPECT_EQ(doc["shaders"][1]["Name"], "models\\b");
  // A loaded picture has a nonzero entry; 0 marks one that could not be loaded, as in the next
  // line.
  EXPECT_NE(doc["shaders"][1]["Layers"][0]["Textures"][0], 0);
  EXPECT_EQ(doc["shaders"][0]["Layers"][0]["Textures"][0], 0);
  // Both errors come from models/a: first the missing picture with its stage, then the shader as a
  // whole, which is left without a texture. Stage 1 is the layer at index 0.
  ASSERT_EQ(doc["errors"].size(), 2u);
  EXPECT_EQ(doc["errors"][0]["Message"], "Error Loading Texture: textures\\missing.tga");
  EXPECT_EQ(doc["errors"][0]["Stage"], 1);
  EXPECT_EQ(doc["errors"][1]["Message"], "Error No Textures Loaded");
}

}  // namespace
