// The front of an exported triangle is the side the viewer shows. The viewer is asked itself:
// velkor-render draws a triangle wound one way and then the other, seen from the camera's side,
// and the export must wind counter-clockwise (glTF's front) exactly the one that shows.
#include <gtest/gtest.h>

#include <cstdlib>

#include "ExportFixtures.h"
#include "GltfRead.h"
#include "export/GltfExport.h"
#include "shaders/Torvik_Shader_System.h"
#include "textures/ImageWriters.h"
#include "textures/PNGFile.h"

namespace {

// Red pixels of a picture velkor-render draws of the model (default camera: on the view's +z
// side, looking towards -z).
std::size_t RedPixels(const TGameFolder& folder, const std::string& model) {
  const std::string out = (folder.Path() / "render.png").string();
  const std::string command = std::string(VELKOR_RENDER) + " --game " + (folder.Path() / kGameFolderName).string() +
                              " --no-overlay --size 160x120 " + model + " " + out + " 2>/dev/null";
  EXPECT_EQ(std::system(command.c_str()), 0);
  TDecodedImage picture;
  EXPECT_TRUE(ReadPNGFile(out, picture));
  std::size_t red = 0;
  for (std::size_t i = 0; i + 3 < picture.Pixels.size(); i += 4)
    if (picture.Pixels[i] > 200 && picture.Pixels[i + 1] < 60 && picture.Pixels[i + 2] < 60) ++red;
  return red;
}

// True when the exported triangle is counter-clockwise seen from the camera's side (+z).
bool ExportedFacesTheCamera(const TGameFolder& folder, TMDCFile& model) {
  TShaderManager manager = folder.Manager();
  TGltfExportRequest request = WholeModelRequest(model, "triangle");
  request.Looks = ResolveModelLooks(model, manager);
  std::vector<std::uint8_t> glb;
  EXPECT_TRUE(ExportGlb(model, request, glb, nullptr));
  KeepForValidator("winding", glb);
  const TGltfRead r = ParseGlb(glb);
  const nlohmann::json& p = r.Json["meshes"][0]["primitives"][0];
  const std::vector<double> pos = r.Values(p["attributes"]["POSITION"]);
  const std::vector<double> idx = r.Values(p["indices"]);
  auto at = [&](int corner, int k) { return pos[3 * static_cast<std::size_t>(idx[corner]) + k]; };
  const double ax = at(1, 0) - at(0, 0), ay = at(1, 1) - at(0, 1);
  const double bx = at(2, 0) - at(0, 0), by = at(2, 1) - at(0, 1);
  return ax * by - ay * bx > 0.0;
}

TEST(GltfWinding, TheSideTheViewerShowsIsTheFront) {
  TGameFolder folder;
  folder.WriteText("scripts/test.shader", "models/test/red\n{\n{\nmap models/test/red.tga\n}\n}\n");
  TDecodedImage red{2, 2, 3, std::vector<std::uint8_t>(12, 0)};
  for (int i = 0; i < 12; i += 3) red.Pixels[static_cast<std::size_t>(i)] = 255;
  folder.Write("models/test/red.tga", WriteTGA(red, false));
  // A triangle upright in the file's x-z plane, which faces the camera; wound both ways.
  for (const bool reversed : {false, true}) {
    TMDCWriterModel m;
    m.FrameOrigins = {{0, 0, 0}};
    TMDCWriterSurface s = StillTriangle("triangle", "models/test/red");
    s.BaseBlocks = {{{-1024, 0, -1024, 0}, {1024, 0, -1024, 0}, {0, 0, 1024, 0}}};
    if (reversed) s.Triangles = {{0, 2, 1}};
    m.Surfaces = {s};
    const std::string name = reversed ? "models/test/b.mdc" : "models/test/a.mdc";
    TMDCFile model;
    ASSERT_TRUE(LoadFixture(folder, name, m, model));
    const bool shown = RedPixels(folder, (folder.Path() / kGameFolderName / name).string()) > 100;
    EXPECT_EQ(ExportedFacesTheCamera(folder, model), shown) << (reversed ? "reversed" : "as written");
  }
}

}  // namespace
