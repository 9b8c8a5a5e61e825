// The files of an export: a .gltf with its .bin and PNG pictures beside it, the materials the
// looks become, a model without pictures, and velkor-export as a user runs it.
#include <gtest/gtest.h>

#include <cstdlib>

#include "../common/CharacterFixture.h"
#include "ExportFixtures.h"
#include "GltfRead.h"
#include "export/GltfExport.h"
#include "shaders/Torvik_Shader_System.h"
#include "textures/ImageWriters.h"
#include "textures/PNGFile.h"
#include "textures/TGADecode.h"

namespace {

// A picture whose rows all differ, so that a picture turned upside down shows.
TDecodedImage Gradient(std::uint32_t w, std::uint32_t h) {
  // Four bytes a pixel: the first tells the row, the second the column, and the fourth is 0 in
  // rows 0 and 1 and 255 below. Nothing wraps round a byte up to 7 rows and 9 columns (40 * 6 and
  // 30 * 8 are both 240); the 4 by 6 picture peaks at 200 and 90.
  TDecodedImage img{w, h, 4, {}};
  for (std::uint32_t y = 0; y < h; ++y)
    for (std::uint32_t x = 0; x < w; ++x)
      img.Pixels.insert(img.Pixels.end(), {static_cast<std::uint8_t>(40 * y), static_cast<std::uint8_t>(30 * x),
                                           static_cast<std::uint8_t>(255 - 20 * y), static_cast<std::uint8_t>(y < 2 ? 0 : 255)});
  return img;
}

// One shader for each surface of the animated model, chosen to differ in every material setting
// checked below: the body is uncullled, clamped and alpha tested, the head is culled as usual,
// repeated and blended.
const char* kScript =
    "models/test/body\n{\ncull none\n{\nclampmap models/test/body_pic.tga\nalphafunc ge128\n}\n}\n"
    "models/test/head\n{\n{\nmap models/test/glow.tga\nblendfunc add\n}\n}\n";

TEST(GltfFiles, AGltfWithItsBinAndPicturesBeside) {
  TGameFolder folder;
  // The script and both pictures are in the folder before the manager is made and the looks are
  // resolved through it.
  folder.WriteText("scripts/test.shader", kScript);
  const TDecodedImage body = Gradient(4, 6), glow = Gradient(2, 3);
  folder.Write("models/test/body_pic.tga", WriteTGA(body, true));
  folder.Write("models/test/glow.tga", WriteTGA(glow, false));
  TMDCFile model;
  ASSERT_TRUE(LoadFixture(folder, "models/test/animated.mdc", AnimatedModel(), model));
  TShaderManager manager = folder.Manager();
  TGltfExportRequest request = WholeModelRequest(model, "animated");
  // ExportGltf gets no shader manager, so the looks in the request are its source for shaders,
  // pictures and material settings.
  request.Looks = ResolveModelLooks(model, manager);

  // The space in the stem is deliberate: it makes the name on disk and the name in a URI differ.
  const std::filesystem::path out = folder.Path() / "out" / "my model.gltf";
  std::filesystem::create_directories(out.parent_path());
  std::string error;
  ASSERT_TRUE(ExportGltf(model, request, out.string(), &error)) << error;
  KeepFolderForValidator("gltf-side-files", out.parent_path());
  // Reads the export back from disk, so the checks cover the written files and the links between
  // them.
  const TGltfRead r = ReadGltf(out);
  // The side files keep the output's stem as it is; the URIs percent-encode it.
  EXPECT_EQ(r.Json["buffers"][0]["uri"], "my%20model.bin");
  EXPECT_TRUE(std::filesystem::exists(out.parent_path() / "my model.bin"));
  EXPECT_EQ(r.Json["buffers"][0]["byteLength"], r.Bin.size());
  ASSERT_EQ(r.Json["images"].size(), 2u);

  // Each picture as PNG, top row first: read back (bottom row first) it is the decoded TGA.
  const TDecodedImage* sources[] = {&body, &glow};
  // Pictures are numbered in the order of the surfaces that use them, body then head. DecodeUri
  // turns my%20model_0.png back into my model_0.png, the name to open on disk.
  for (int i = 0; i < 2; ++i) {
    const std::string uri = DecodeUri(r.Json["images"][i]["uri"]);
    EXPECT_EQ(r.Json["images"][i]["uri"], "my%20model_" + std::to_string(i) + ".png");
    TDecodedImage png;
    ASSERT_TRUE(ReadPNGFile((out.parent_path() / uri).string(), png)) << uri;
    EXPECT_EQ(png.Width, sources[i]->Width);
    // Comparing all bytes catches a flip, since no two rows are alike. With equal widths, equal
    // byte counts also mean equal heights, so the height needs no check of its own.
    EXPECT_EQ(png.Pixels, sources[i]->Pixels) << uri;
  }

  const nlohmann::json& materials = r.Json["materials"];
  ASSERT_EQ(materials.size(), 2u);
  const nlohmann::json& bodyMaterial = materials[0];
  EXPECT_EQ(bodyMaterial["name"], "models/test/body");
  EXPECT_EQ(bodyMaterial["alphaMode"], "MASK");
  // glTF takes 0.5 for a cutoff that is left out, so both ways of writing it pass. The script's
  // ge128 is 128 of 255, about 0.502.
  EXPECT_EQ(bodyMaterial.value("alphaCutoff", 0.5), 0.5);
  EXPECT_EQ(bodyMaterial["doubleSided"], true);
  EXPECT_EQ(bodyMaterial["extras"]["shader"], "models/test/body");
  EXPECT_EQ(bodyMaterial["extras"]["picture"], "models/test/body_pic.tga");
  // The wrap mode is two steps from the material: its texture index leads to a texture, whose
  // sampler index leads to the sampler.
  const nlohmann::json& bodyTexture = r.Json["textures"][bodyMaterial["pbrMetallicRoughness"]["baseColorTexture"]["index"].get<int>()];
  EXPECT_EQ(r.Json["samplers"][bodyTexture["sampler"].get<int>()]["wrapS"], 33071);  // clamp to edge
  const nlohmann::json& headMaterial = materials[1];
  EXPECT_EQ(headMaterial["alphaMode"], "BLEND");
  // An absent doubleSided means false in glTF, which is what a shader without a cull line should
  // give.
  EXPECT_FALSE(headMaterial.contains("doubleSided"));
  const nlohmann::json& headTexture = r.Json["textures"][headMaterial["pbrMetallicRoughness"]["baseColorTexture"]["index"].get<int>()];
  EXPECT_EQ(r.Json["samplers"][headTexture["sampler"].get<int>()]["wrapT"], 10497);  // repeat
  EXPECT_EQ(r.Json["meshes"][0]["primitives"][0]["material"], 0);
}

// Neither a script nor a picture is written to the folder here, so the looks resolve to shader
// names alone.
TEST(GltfFiles, AModelWithoutPicturesIsPlainWhite) {
  TGameFolder folder;
  TMDCFile model;
  ASSERT_TRUE(LoadFixture(folder, "models/test/animated.mdc", AnimatedModel(), model));
  TShaderManager manager = folder.Manager();
  TGltfExportRequest request = WholeModelRequest(model, "animated");
  request.Looks = ResolveModelLooks(model, manager);
  request.Surfaces = {false, true};  // the body switched off, as in "Visible Surfaces"
  std::vector<std::uint8_t> glb;
  std::string error;
  ASSERT_TRUE(ExportGlb(model, request, glb, &error)) << error;
  KeepForValidator("no-pictures", glb);
  const TGltfRead r = ParseGlb(glb);
  EXPECT_FALSE(r.Json.contains("images"));
  EXPECT_FALSE(r.Json.contains("textures"));
  ASSERT_EQ(r.Json["meshes"].size(), 1u);
  // Meshes and materials are numbered after the body is dropped, so the head, second in the model,
  // is first in both lists.
  EXPECT_EQ(r.Json["meshes"][0]["name"], "head");
  ASSERT_EQ(r.Json["materials"].size(), 1u);
  const nlohmann::json& material = r.Json["materials"][0];
  EXPECT_FALSE(material["pbrMetallicRoughness"].contains("baseColorTexture"));
  EXPECT_FALSE(material.contains("alphaMode"));
  // Compares the whole object: a picture entry beside the shader would fail it too.
  EXPECT_EQ(material["extras"], nlohmann::json({{"shader", "models/test/head"}}));
}

// Runs the exporter through the shell, which splits args at spaces, and returns its exit status. A
// run ended by a signal gives -1, which no expected status equals, so a crash can't pass for a
// refusal.
int RunExport(const std::string& args) {
  const int status = std::system((std::string(VELKOR_EXPORT) + " " + args + " >/dev/null 2>&1").c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A surface name made to drive a terminal (clear it, set its title) reaches stderr with its
// control bytes spelled out: none of them is written as itself.
TEST(GltfFiles, VelkorExportSpellsOutControlBytesOfNames) {
  TGameFolder folder;
  TMDCWriterModel model = AnimatedModel();
  // Holds ESC and BEL bytes. Each hex escape ends at the next character that is no hex digit, here
  // a bracket or a backslash.
  model.Surfaces[0].Name = "b\x1B]0;owned\x07\x1B[2J";
  folder.Write("models/test/animated.mdc", WriteMDC(model));
  const std::string errors = (folder.Path() / "stderr.txt").string();
  // RunExport throws stderr away, so this command is built by hand to keep it in a file.
  const std::string command = std::string(VELKOR_EXPORT) + " --game " + (folder.Path() / kGameFolderName).string() +
                              " models/test/animated.mdc " + (folder.Path() / "out.glb").string() + " 2>" + errors;
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  std::vector<std::uint8_t> said;
  ReadFileBytes(errors, said);
  const std::string text(said.begin(), said.end());
  EXPECT_NE(text.find("surface b\\x1B]0;owned\\x07\\x1B[2J: "), std::string::npos) << text;
  std::size_t controls = 0;
  // Adds 1 for each byte below 0x20 except the newlines that end the messages. The bytes are
  // unsigned, so those from 0x80 up don't count as negative and slip in.
  for (const std::uint8_t b : said) controls += b < 0x20 && b != '\n';
  EXPECT_EQ(controls, 0u);
}

// The successful runs all write to the same path, so the file is read again after each one before
// its contents are checked.
TEST(GltfFiles, VelkorExportAsAUserRunsIt) {
  TGameFolder folder;
  folder.Write("models/test/animated.mdc", WriteMDC(AnimatedModel()));
  const std::string game = "--game " + (folder.Path() / kGameFolderName).string() + " ";
  const std::string out = (folder.Path() / "out.glb").string();
  EXPECT_EQ(RunExport(game + "models/test/animated.mdc " + out), 0);  // a game path
  std::vector<std::uint8_t> glb;
  ReadFileBytes(out, glb);
  EXPECT_EQ(ParseGlb(glb).Json["meshes"].size(), 2u);
  EXPECT_EQ(RunExport(game + "--frames 1-2 models/test/animated.mdc " + out), 0);
  ReadFileBytes(out, glb);
  EXPECT_EQ(ParseGlb(glb).Json["meshes"][0]["weights"].size(), 1u);  // one frame after the first

  // --skin, a game path: the materials show the skin's shaders, the surfaces it leaves out their own.
  folder.WriteText("models/test/animated_red.skin", "BODY,\t\"models/test/red.tga\"\n");
  // The skin says BODY where the surface is body, and names red.tga where the material shows
  // models/test/red: case doesn't matter in the match, and the extension is dropped.
  EXPECT_EQ(RunExport(game + "--skin models/test/animated_red.skin models/test/animated.mdc " + out), 0);
  ReadFileBytes(out, glb);
  std::vector<std::string> shaders;
  const nlohmann::json skinned = ParseGlb(glb).Json;
  for (const auto& material : skinned["materials"]) shaders.push_back(material["extras"]["shader"]);
  EXPECT_EQ(shaders, (std::vector<std::string>{"models/test/red", "models/test/head"}));

  // --attach, a game path on the model's tag: a child of the tag's node, with its own meshes.
  EXPECT_EQ(RunExport(game + "--attach tag_head=models/test/animated.mdc models/test/animated.mdc " + out), 0);
  ReadFileBytes(out, glb);
  const nlohmann::json attached = ParseGlb(glb).Json;
  // The model is attached to itself: two meshes of its own and two of the copy.
  EXPECT_EQ(attached["meshes"].size(), 4u);
  bool under = false;
  // The copy's root is named animated.1, apart from the main root animated. Names and children are
  // optional in glTF, so both are read with a default.
  for (const auto& node : attached["nodes"])
    if (node.value("name", "") == "tag_head")
      for (const auto& c : node.value("children", nlohmann::json::array()))
        under = under || attached["nodes"][c.get<int>()]["name"] == "animated.1";
  EXPECT_TRUE(under);

  // A character: the body with its parts under its tag nodes; one the game lacks a body for fails.
  for (const TMemoryGameFile& f : MedicGame()) folder.Write(f.Name, f.Bytes);
  EXPECT_EQ(RunExport(game + kMedicChar + " " + out), 0);
  ReadFileBytes(out, glb);
  const nlohmann::json character = ParseGlb(glb).Json;
  std::vector<std::string> names;
  for (const auto& node : character["nodes"]) names.push_back(node.value("name", ""));
  for (const char* part : {"head", "helmet", "backpack", "tag_mouth"})
    EXPECT_NE(std::find(names.begin(), names.end(), part), names.end()) << part;
  EXPECT_EQ(RunExport(game + "characters/none.char " + out), 1);

  // Two hundred bytes of 1 don't form a model header. This run passes the path that Write returned
  // instead of a game path.
  const std::string bad = folder.Write("models/test/bad.mdc", std::vector<std::uint8_t>(200, 1));
  // Status 2 answers a command line that can't be carried out as given: a missing argument, an
  // unknown output extension, an option without its value, a bad range. Status 1 answers a
  // well-formed one whose skin, model, tag or output folder fails. The range 0-4 gets 2 although
  // only the model shows it to be wrong, as its frames are 0 to 3.
  const struct {
    std::string Args;
    int Status;
  } runs[] = {
      {"", 2},
      {game + "models/test/animated.mdc", 2},
      {game + "models/test/animated.mdc out.obj", 2},
      {game + "--frames 2-1 models/test/animated.mdc " + out, 2},
      {game + "--frames 0-4 models/test/animated.mdc " + out, 2},
      {game + "--skin x.skin models/test/animated.mdc " + out, 1},  // no such skin
      {game + "models/test/animated.mdc " + out + " --skin", 2},
      {game + "models/test/missing.mdc " + out, 1},
      {game + "--attach tag_none=models/test/animated.mdc models/test/animated.mdc " + out, 1},
      {game + "--attach tag_head=models/test/missing.mdc models/test/animated.mdc " + out, 1},
      {game + "--attach tag_head models/test/animated.mdc " + out, 2},
      {game + bad + " " + out, 1},
      {game + "models/test/animated.mdc " + (folder.Path() / "no" / "such" / "x.glb").string(), 1},
  };
  for (const auto& run : runs) EXPECT_EQ(RunExport(run.Args), run.Status) << run.Args;
}

}  // namespace
