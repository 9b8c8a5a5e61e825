// The export's entry points: checking the request, building the document part by part, and
// writing it as a .glb or as a .gltf with its side files.
#include "export/GltfExport.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/AsciiCase.h"
#include "engine/FileData.h"
#include "export/GltfBuild.h"

namespace {

enum class TContainer { Glb, Gltf, Unknown };

TContainer ContainerOf(const std::string& path) {
  const std::string ext = LowerAscii(std::filesystem::path(path).extension().string());
  if (ext == ".glb") return TContainer::Glb;
  if (ext == ".gltf") return TContainer::Gltf;
  return TContainer::Unknown;
}

bool Fail(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}

// True when the surface has a triangle that covers something.
bool HasDrawableTriangles(const TMDCSurface& surface) {
  if (surface.NumVerts == 0) return false;
  for (const TMDCTriangle& t : surface.Triangles) {
    const auto* i = t.Indices;
    if (i[0] != i[1] && i[1] != i[2] && i[0] != i[2]) return true;
  }
  return false;
}

// The side files' stem: the output's name without extension, reduced to characters that need no
// escaping in a URI.
std::string SideStem(const std::string& path) {
  std::string stem = std::filesystem::path(path).stem().string();
  for (char& c : stem) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                       c == '_' || c == '.';
    if (!plain) c = '_';
  }
  return stem.empty() ? std::string("model") : stem;
}

// The whole document, or false with the reason. Restores the model's decoded frames.
bool Build(TMDCFile& model, const TGltfExportRequest& request, TGltfBuild& build, std::string* error) {
  if (!model.Loaded) return Fail(error, "no model is loaded");
  if (model.NumFrames == 0) return Fail(error, "the model has no frames");
  if (request.FirstFrame > request.LastFrame || request.LastFrame >= model.NumFrames) {
    return Fail(error, "frames " + std::to_string(request.FirstFrame) + "-" + std::to_string(request.LastFrame) +
                           " do not lie within the model's 0-" + std::to_string(model.NumFrames - 1));
  }
  const TFrameRange frames{request.FirstFrame, request.LastFrame};
  std::vector<std::size_t> written;
  for (std::size_t i = 0; i < model.Surfaces.size(); ++i) {
    const bool wanted = i >= request.Surfaces.size() || request.Surfaces[i];
    if (wanted && HasDrawableTriangles(model.Surfaces[i])) written.push_back(i);
  }

  tinygltf::Model& doc = build.Doc;
  doc.asset.version = "2.0";
  doc.asset.generator = "Velkor glTF export";
  doc.buffers.emplace_back();
  tinygltf::Node root;
  root.name = Utf8Name(request.Name);
  doc.nodes.push_back(root);
  build.Root = 0;
  tinygltf::Scene scene;
  scene.nodes.push_back(build.Root);
  doc.scenes.push_back(scene);
  doc.defaultScene = 0;

  const std::vector<int> materials = AddMaterials(build, model, request, written);
  build.Bytes().reserve(build.Bytes().size() + MeshBytes(model, written, frames) + 4096);
  std::vector<TMeshNode> meshNodes;
  try {
    meshNodes = AddSurfaceMeshes(build, model, request, written, materials, frames);
  } catch (...) {
    UpdateFrames(model);
    throw;
  }
  UpdateFrames(model);
  const std::vector<int> tagNodes = AddTagNodes(build, model, frames);
  AddFrameAnimation(build, model, meshNodes, tagNodes, frames);
  return true;
}

// The .glb serialised into stream; false when tinygltf fails.
bool SerialiseGlb(const TGltfBuild& build, std::ostream& stream) {
  tinygltf::TinyGLTF writer;
  return writer.WriteGltfSceneToStream(&build.Doc, stream, false, true);
}

bool WriteGlbFile(const TGltfBuild& build, const std::string& path, std::string* error) {
  bool ok = false;
  {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) return Fail(error, "cannot create " + path);
    ok = SerialiseGlb(build, file);
    file.flush();
    ok = ok && file.good();
  }
  if (!ok) {
    std::error_code ec;
    std::filesystem::remove(path, ec);
    return Fail(error, "cannot write " + path);
  }
  return true;
}

// The JSON and .bin through tinygltf's own file writer, the pictures as PNG files beside them.
// tinygltf does not check that its writes complete, so the .bin is measured afterwards.
bool WriteGltfFiles(TGltfBuild& build, const std::string& path, std::string* error) {
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  const std::string binName = build.SideStem + ".bin";
  build.Doc.buffers[0].uri = binName;
  tinygltf::TinyGLTF writer;
  writer.SetImageWriter(nullptr, nullptr);  // the images are ours, written below
  if (!writer.WriteGltfSceneToFile(&build.Doc, path, false, false, true, false))
    return Fail(error, "cannot write " + path);
  std::error_code ec;
  const std::uintmax_t binSize = std::filesystem::file_size(folder / binName, ec);
  if (ec || binSize != build.Bytes().size()) return Fail(error, "cannot write " + (folder / binName).string());
  for (const TGltfSideFile& side : build.SideFiles) {
    const std::string sidePath = (folder / side.Name).string();
    if (!SaveBytes(sidePath, side.Bytes)) return Fail(error, "cannot write " + sidePath);
  }
  return true;
}

}  // namespace

TGltfExportRequest WholeModelRequest(const TMDCFile& model, const std::string& name) {
  TGltfExportRequest request;
  request.Name = name;
  request.FirstFrame = 0;
  request.LastFrame = model.NumFrames > 0 ? model.NumFrames - 1 : 0;
  request.Surfaces.assign(model.Surfaces.size(), true);
  return request;
}

bool ExportGltf(TMDCFile& model, const TGltfExportRequest& request, const std::string& path, std::string* error) {
  const TContainer container = ContainerOf(path);
  if (container == TContainer::Unknown) return Fail(error, path + " ends in neither .glb nor .gltf");
  TGltfBuild build;
  build.Binary = container == TContainer::Glb;
  build.SideStem = SideStem(path);
  try {
    if (!Build(model, request, build, error)) return false;
    return build.Binary ? WriteGlbFile(build, path, error) : WriteGltfFiles(build, path, error);
  } catch (const std::exception& e) {
    return Fail(error, std::string("cannot export: ") + e.what());
  }
}

bool ExportGlb(TMDCFile& model, const TGltfExportRequest& request, std::vector<std::uint8_t>& out, std::string* error) {
  TGltfBuild build;
  try {
    if (!Build(model, request, build, error)) return false;
    std::ostringstream stream;
    if (!SerialiseGlb(build, stream)) return Fail(error, "cannot serialise the glTF document");
    const std::string bytes = std::move(stream).str();
    out.assign(bytes.begin(), bytes.end());
    return true;
  } catch (const std::exception& e) {
    return Fail(error, std::string("cannot export: ") + e.what());
  }
}
