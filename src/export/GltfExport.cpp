// The export's entry points: checking the request and the budget, building the document twice
// (laid out and measured, then written), and writing it as a .glb or as a .gltf with its side
// files, each through the atomic file writer.
#include "export/GltfExport.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

#include "engine/AsciiCase.h"
#include "engine/FileData.h"
#include "export/GltfBuild.h"
#include "model/ModelAttachments.h"

namespace {

enum class TContainer { Glb, Gltf, Unknown };

// The .glb container: the 12-byte header, and 8 bytes before each chunk.
constexpr std::uint64_t kGlbHeaderBytes = 12;
constexpr std::uint64_t kGlbChunkHeaderBytes = 8;
constexpr std::uint32_t kGlbMagic = 0x46546C67;      // "glTF"
constexpr std::uint32_t kGlbJsonChunk = 0x4E4F534A;  // "JSON"
constexpr std::uint32_t kGlbBinChunk = 0x004E4942;   // "BIN\0"
// A .gltf named in side-file checks is read up to this size; a larger one names none.
constexpr std::uint64_t kMaxPreviousGltfBytes = std::uint64_t{256} << 20;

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

// The side files' stem: the output's name without extension, as it is.
std::string SideStem(const std::string& path) {
  const std::string stem = std::filesystem::path(path).stem().string();
  return stem.empty() ? std::string("model") : stem;
}

// Checks the request; false with the reason.
bool CheckRequest(const TMDCFile& model, const TGltfExportRequest& request, std::string* error) {
  if (!model.Loaded) return Fail(error, "no model is loaded");
  if (model.NumFrames == 0) return Fail(error, "the model has no frames");
  if (request.FirstFrame > request.LastFrame || request.LastFrame >= model.NumFrames) {
    return Fail(error, "frames " + std::to_string(request.FirstFrame) + "-" + std::to_string(request.LastFrame) +
                           " do not lie within the model's 0-" + std::to_string(model.NumFrames - 1));
  }
  return true;
}

// The surfaces of model that request writes.
// Counts one more model written and its surfaces, asked for and held.
void CountModel(TGltfBuild& build, const TMDCFile& model, const TGltfExportRequest& request) {
  ++build.Models;
  build.SurfacesHeld += model.Surfaces.size();
  for (std::size_t i = 0; i < model.Surfaces.size(); ++i)
    if (i >= request.Surfaces.size() || request.Surfaces[i]) ++build.SurfacesAsked;
}

std::vector<std::size_t> WrittenSurfaces(const TMDCFile& model, const TGltfExportRequest& request) {
  std::vector<std::size_t> written;
  for (std::size_t i = 0; i < model.Surfaces.size(); ++i) {
    const bool wanted = i >= request.Surfaces.size() || request.Surfaces[i];
    if (wanted && HasDrawableTriangles(model.Surfaces[i])) written.push_back(i);
  }
  return written;
}

// A later animation's samplers and channels moved into the first one: one animation "frames"
// holds every model's frames.
void JoinAnimations(tinygltf::Model& doc, std::size_t before) {
  if (before == 0 || doc.animations.size() <= before) return;
  tinygltf::Animation& first = doc.animations[0];
  for (std::size_t a = before; a < doc.animations.size(); ++a) {
    const int offset = static_cast<int>(first.samplers.size());
    for (tinygltf::AnimationSampler& sampler : doc.animations[a].samplers) first.samplers.push_back(std::move(sampler));
    for (tinygltf::AnimationChannel& channel : doc.animations[a].channels) {
      channel.sampler += offset;
      first.channels.push_back(std::move(channel));
    }
  }
  doc.animations.resize(before);
}

// Every model attached at model's tags, under its tag's node (tagNodes, as AddTagNodes made
// them), with its own meshes, tags, animation and attached models in turn.
void AddAttachedModels(TGltfBuild& build, TMDCFile& model, const TGltfExportRequest& request,
                       const std::vector<int>& tagNodes) {
  for (std::size_t i = 0; i < model.Attachments.size() && i < request.Attachments.size(); ++i) {
    TMDCFile& part = model.Attachments[i].Model;
    const TGltfExportRequest& sub = request.Attachments[i];
    const std::int32_t tag = FindTag(model, model.Attachments[i].Tag);
    if (!sub.Written || !part.Loaded || part.NumFrames == 0 || sub.FirstFrame > sub.LastFrame ||
        sub.LastFrame >= part.NumFrames || tag < 0 || static_cast<std::size_t>(tag) >= tagNodes.size())
      continue;
    CountModel(build, part, sub);
    tinygltf::Node node;
    node.name = build.NodeNames.Take(Utf8Name(sub.Name));
    build.Doc.nodes.push_back(std::move(node));
    const int index = static_cast<int>(build.Doc.nodes.size() - 1);
    build.Doc.nodes[static_cast<std::size_t>(tagNodes[static_cast<std::size_t>(tag)])].children.push_back(index);
    // The helpers hang what they make under build.Root: the attached model's node, for now.
    const int root = build.Root;
    build.Root = index;
    const TFrameRange frames{sub.FirstFrame, sub.LastFrame};
    const std::vector<std::size_t> written = WrittenSurfaces(part, sub);
    const std::vector<int> materials = AddMaterials(build, sub, written);
    std::vector<TMeshNode> meshNodes;
    try {
      meshNodes = AddSurfaceMeshes(build, part, sub, written, materials, frames);
    } catch (...) {
      UpdateFrames(part);
      build.Root = root;
      throw;
    }
    UpdateFrames(part);
    const std::vector<int> partTags = AddTagNodes(build, part, frames);
    const std::size_t before = build.Doc.animations.size();
    AddFrameAnimation(build, part, meshNodes, partTags, frames);
    JoinAnimations(build.Doc, before);
    AddAttachedModels(build, part, sub, partTags);
    build.Root = root;
  }
}

// The whole document, its buffer's bytes sent to build.Sink (none: measured only). Restores the
// model's decoded frames. Throws EGltfLimit past the budget, EInOutError when the sink fails.
void Build(TMDCFile& model, const TGltfExportRequest& request, TGltfBuild& build) {
  const TFrameRange frames{request.FirstFrame, request.LastFrame};
  const std::vector<std::size_t> written = WrittenSurfaces(model, request);
  CountModel(build, model, request);

  tinygltf::Model& doc = build.Doc;
  doc.asset.version = "2.0";
  doc.asset.generator = "Velkor glTF export";
  tinygltf::Node root;
  root.name = build.NodeNames.Take(Utf8Name(request.Name));
  doc.nodes.push_back(root);
  build.Root = 0;
  tinygltf::Scene scene;
  scene.nodes.push_back(build.Root);
  doc.scenes.push_back(scene);
  doc.defaultScene = 0;

  const std::vector<int> materials = AddMaterials(build, request, written);
  if (WritesSkin(model, request)) {
    const std::vector<int> tagNodes = AddSkeletalSkin(build, model, request, written, materials);
    AddAttachedModels(build, model, request, tagNodes);
    build.Pad();
    return;
  }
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
  AddAttachedModels(build, model, request, tagNodes);
  build.Pad();
}

// The document's JSON: tinygltf's, with the one buffer (when it has bytes) added, named by uri
// for a .gltf.
std::string DocumentJson(const TGltfBuild& build, const std::string& uri) {
  tinygltf::TinyGLTF writer;
  writer.SetImageWriter(nullptr, nullptr);  // the images are ours: views or side files
  std::ostringstream stream;
  if (!writer.WriteGltfSceneToStream(&build.Doc, stream, false, false))
    throw EGltfLimit("the glTF document could not be serialised");
  if (build.BufferBytes == 0) return std::move(stream).str();
  nlohmann::json doc = nlohmann::json::parse(std::move(stream).str());
  nlohmann::json buffer = {{"byteLength", build.BufferBytes}};
  if (!uri.empty()) buffer["uri"] = uri;
  doc["buffers"] = nlohmann::json::array({buffer});
  return doc.dump();
}

// Both passes: the layout measured, the JSON made from it, then checked (before anything is
// written), and the same document built again with its bytes sent to sink. start, given the
// JSON and the buffer's length, writes what comes before the buffer and says whether the output
// may be written at all (false with *error set). Fills in report's buffer and triangle counts.
template <typename TStart>
bool BuildTwice(TMDCFile& model, const TGltfExportRequest& request, bool binary, const std::string& stem,
                const std::string& bufferUri, TGltfPngCache& pngs, TGltfByteSink& sink, TStart&& start,
                std::string* error, TGltfExportReport& report, std::vector<TGltfSideFile>* sideFiles) {
  if (!CheckRequest(model, request, error)) return false;
  const TGltfExportBudget budget = ExportBudget(model);
  auto prepare = [&](TGltfBuild& build) {
    build.Binary = binary;
    build.SideStem = stem;
    build.Pngs = &pngs;
    build.GeometryBudget = budget.GeometryBytes;
    build.AccessorBudget = budget.Accessors;
  };
  std::string json;
  std::uint64_t bufferBytes = 0;
  TGltfSkinReport skin;
  {
    TGltfBuild layout;
    prepare(layout);
    Build(model, request, layout);
    json = DocumentJson(layout, bufferUri);
    bufferBytes = layout.BufferBytes;
    skin = std::move(layout.Skin);
  }
  if (!start(json, bufferBytes, error)) return false;
  TGltfBuild writing;
  prepare(writing);
  writing.Sink = &sink;
  Build(model, request, writing);
  if (writing.BufferBytes != bufferBytes) return Fail(error, "the export changed between its two passes");
  report.BufferBytes = bufferBytes;
  report.DegenerateTriangles = writing.DegenerateTriangles;
  report.Models = writing.Models;
  report.SurfacesWritten = writing.SurfacesAsked;
  report.Surfaces = writing.SurfacesHeld;
  report.UnplacedTagPoses = writing.UnplacedTagPoses;
  report.Skin = std::move(skin);
  if (sideFiles) *sideFiles = writing.SideFiles;
  return true;
}

void PutU32(std::uint8_t* at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// The .glb to sink: the header and JSON chunk once the layout is known, then the binary chunk
// as it is made. Refuses a .glb the format cannot hold (lengths are 32-bit) before any byte.
bool WriteGlb(TMDCFile& model, const TGltfExportRequest& request, TGltfByteSink& sink, std::string* error,
              TGltfExportReport& report) {
  TGltfPngCache pngs;
  std::uint64_t total = 0;
  auto start = [&](std::string& json, std::uint64_t bufferBytes, std::string* why) {
    json.append((4 - json.size() % 4) % 4, ' ');
    if (!GlbCanHold(json.size(), bufferBytes, &total))
      return Fail(why, "the .glb would take " + std::to_string(total) +
                           " bytes; the format holds less than 4 GiB (write a .gltf, or fewer frames)");
    std::uint8_t head[kGlbHeaderBytes + kGlbChunkHeaderBytes];
    PutU32(head, kGlbMagic);
    PutU32(head + 4, 2);
    PutU32(head + 8, static_cast<std::uint32_t>(total));
    PutU32(head + 12, static_cast<std::uint32_t>(json.size()));
    PutU32(head + 16, kGlbJsonChunk);
    if (!sink.Write(head, sizeof head) || !sink.Write(json.data(), json.size())) return Fail(why, sink.Error());
    if (bufferBytes > 0) {
      std::uint8_t chunk[kGlbChunkHeaderBytes];
      PutU32(chunk, static_cast<std::uint32_t>(bufferBytes));
      PutU32(chunk + 4, kGlbBinChunk);
      if (!sink.Write(chunk, sizeof chunk)) return Fail(why, sink.Error());
    }
    return true;
  };
  if (!BuildTwice(model, request, true, "", "", pngs, sink, start, error, report, nullptr)) return false;
  report.BytesWritten = total;
  return true;
}

// The sink of a file being written (the atomic writer).
class TFileSink : public TGltfByteSink {
 public:
  explicit TFileSink(TAtomicFileWriter& file) : File(file) {}
  bool Write(const void* data, std::size_t bytes) override { return File.Write(data, bytes); }
  std::string Error() const override { return File.Error(); }

 private:
  TAtomicFileWriter& File;
};

// The sink of a .glb in memory.
class TMemorySink : public TGltfByteSink {
 public:
  explicit TMemorySink(std::vector<std::uint8_t>& out) : Out(out) {}
  bool Write(const void* data, std::size_t bytes) override {
    const auto* first = static_cast<const std::uint8_t*>(data);
    Out.insert(Out.end(), first, first + bytes);
    return true;
  }
  std::string Error() const override { return ""; }

 private:
  std::vector<std::uint8_t>& Out;
};

bool WriteGlbFile(TMDCFile& model, const TGltfExportRequest& request, const std::string& path, std::string* error,
                  TGltfExportReport& report) {
  TAtomicFileWriter file;
  bool opened = false;
  // The file is created only once the layout has passed its checks: a refused export touches
  // nothing.
  class TLazyFileSink : public TGltfByteSink {
   public:
    TLazyFileSink(TAtomicFileWriter& file, const std::string& path, bool& opened) : File(file), Path(path), Opened(opened) {}
    bool Write(const void* data, std::size_t bytes) override {
      if (!Opened) {
        if (!File.Open(Path)) return false;
        Opened = true;
      }
      return File.Write(data, bytes);
    }
    std::string Error() const override { return File.Error(); }

   private:
    TAtomicFileWriter& File;
    const std::string& Path;
    bool& Opened;
  } sink(file, path, opened);
  if (!WriteGlb(model, request, sink, error, report)) return false;
  if (!file.Commit()) return Fail(error, file.Error());
  report.Files = {path};
  return true;
}

// True when the file at path (a .gltf of an earlier export, when there is one) names uri, as the
// export writes a name: a JSON string of its own. Read up to kMaxPreviousGltfBytes; a file that
// cannot be read names nothing.
bool PreviousGltfNames(const std::string& path, const std::string& uri) {
  std::vector<std::uint8_t> bytes;
  try {
    ReadFileBytes(path, bytes, kMaxPreviousGltfBytes);
  } catch (const EInOutError&) {
    return false;
  }
  const std::string quoted = "\"" + uri + "\"";
  return std::search(bytes.begin(), bytes.end(), quoted.begin(), quoted.end()) != bytes.end();
}

// The side files that may be written: none exists yet, or the .gltf now at path (an earlier
// export to the same name) names it. False with the reason for the first that may not.
bool MayWriteSideFile(const std::string& path, const std::filesystem::path& side, std::string* error) {
  std::error_code ec;
  if (!std::filesystem::exists(std::filesystem::symlink_status(side, ec))) return true;
  if (PreviousGltfNames(path, PercentEncodeUri(side.filename().string()))) return true;
  return Fail(error, side.string() + " exists and is not a file of an earlier export to " + path +
                         ": it is left as it is; remove it or export under another name");
}

bool WriteGltfFiles(TMDCFile& model, const TGltfExportRequest& request, const std::string& path, std::string* error,
                    TGltfExportReport& report) {
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  const std::string stem = SideStem(path);
  const std::filesystem::path binPath = folder / (stem + ".bin");
  TGltfPngCache pngs;
  TAtomicFileWriter bin;
  TFileSink binSink(bin);
  std::string json;
  auto start = [&](const std::string& layoutJson, std::uint64_t bufferBytes, std::string* why) {
    json = layoutJson;
    if (bufferBytes > 0) {
      if (!MayWriteSideFile(path, binPath, why)) return false;
      if (!bin.Open(binPath.string())) return Fail(why, bin.Error());
    }
    return true;
  };
  std::vector<TGltfSideFile> sides;
  const std::string binUri = PercentEncodeUri(stem + ".bin");
  if (!BuildTwice(model, request, false, stem, binUri, pngs, binSink, start, error, report, &sides)) return false;
  for (const TGltfSideFile& side : sides)
    if (!MayWriteSideFile(path, folder / side.Name, error)) return false;

  // Every file written whole beside its name first, then all renamed: the .gltf last, so that
  // it never names a file that is not there yet.
  std::vector<std::unique_ptr<TAtomicFileWriter>> pictures;
  for (const TGltfSideFile& side : sides) {
    auto file = std::make_unique<TAtomicFileWriter>();
    if (!file->Open((folder / side.Name).string()) || !file->Write(side.Bytes->data(), side.Bytes->size()))
      return Fail(error, file->Error());
    pictures.push_back(std::move(file));
  }
  TAtomicFileWriter gltf;
  if (!gltf.Open(path) || !gltf.Write(json.data(), json.size())) return Fail(error, gltf.Error());
  std::uint64_t total = json.size();
  report.Files = {path};
  if (report.BufferBytes > 0) {
    if (!bin.Commit()) return Fail(error, bin.Error());
    total += report.BufferBytes;
    report.Files.push_back(binPath.string());
  }
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    if (!pictures[i]->Commit()) return Fail(error, pictures[i]->Error());
    total += sides[i].Bytes->size();
    report.Files.push_back((folder / sides[i].Name).string());
  }
  if (!gltf.Commit()) return Fail(error, gltf.Error());
  report.BytesWritten = total;
  return true;
}

// Runs an export: its report handed out on success; a limit, running out of memory or a failed
// write turned into false with the reason.
template <typename TRun>
bool Guarded(std::string* error, TGltfExportReport* report, TRun&& run) {
  TGltfExportReport made;
  try {
    if (!run(made)) return false;
  } catch (const EGltfLimit& e) {
    return Fail(error, std::string("cannot export: ") + e.what());
  } catch (const std::bad_alloc&) {
    return Fail(error, "cannot export: out of memory");
  } catch (const std::exception& e) {
    return Fail(error, e.what());
  }
  if (report) *report = std::move(made);
  return true;
}

}  // namespace

bool GlbCanHold(std::uint64_t jsonBytes, std::uint64_t bufferBytes, std::uint64_t* total) {
  // Each length below 2^32 keeps the sum far from overflowing 64 bits.
  const std::uint64_t limit = std::numeric_limits<std::uint32_t>::max();
  const std::uint64_t json = std::min(jsonBytes, limit + 1), buffer = std::min(bufferBytes, limit + 1);
  const std::uint64_t sum = kGlbHeaderBytes + kGlbChunkHeaderBytes + json + (buffer > 0 ? kGlbChunkHeaderBytes + buffer : 0);
  *total = kGlbHeaderBytes + kGlbChunkHeaderBytes + jsonBytes + (bufferBytes > 0 ? kGlbChunkHeaderBytes + bufferBytes : 0);
  return sum <= limit;
}

TGltfExportBudget ExportBudget(const TMDCFile& model) {
  // The attached models' files count too: each is written as well. A skeletal model's animations
  // come from its skeletons' files: their bytes count too (each file once; an MDS's skeleton is
  // its own file).
  std::uint64_t fileBytes = model.FileBytes ? model.FileBytes->size() : 0;
  ForEachAttachment(model, [&fileBytes](const TModelAttachment& a, const TAttachmentPath&) {
    if (a.Model.FileBytes) fileBytes += a.Model.FileBytes->size();
  });
  std::vector<const std::vector<std::uint8_t>*> counted{model.FileBytes.get()};
  for (const auto& sk : model.Skeletal.Skeletons) {
    if (sk == nullptr || sk->Bytes == nullptr) continue;
    if (std::find(counted.begin(), counted.end(), sk->Bytes.get()) != counted.end()) continue;
    counted.push_back(sk->Bytes.get());
    fileBytes += sk->Bytes->size();
  }
  TGltfExportBudget budget;
  budget.GeometryBytes = std::min(kGltfGeometryCap, kGltfGeometryFloor + kGltfGeometryPerModelByte * fileBytes);
  budget.Accessors = static_cast<std::size_t>(std::min<std::uint64_t>(kGltfAccessorCap, kGltfAccessorFloor + fileBytes / 4));
  return budget;
}

TGltfExportRequest WholeModelRequest(const TMDCFile& model, const std::string& name) {
  TGltfExportRequest request;
  request.Name = name;
  request.FirstFrame = 0;
  request.LastFrame = model.NumFrames > 0 ? model.NumFrames - 1 : 0;
  request.Surfaces.assign(model.Surfaces.size(), true);
  // A model playing a named animation (a weapon's from its config, a character's head its head
  // animation) writes that animation's frames, keyed at its rate.
  if (model.Named && model.NumFrames > 0 && !IsSkeletalFormat(model.Format)) {
    const std::int64_t last = std::int64_t{model.NumFrames} - 1;
    request.FirstFrame = static_cast<std::uint32_t>(std::clamp<std::int64_t>(model.Named->FirstFrame, 0, last));
    request.LastFrame = static_cast<std::uint32_t>(std::clamp<std::int64_t>(
        std::int64_t{model.Named->FirstFrame} + model.Named->NumFrames - 1, request.FirstFrame, last));
  }
  for (const TModelAttachment& part : model.Attachments) {
    TGltfExportRequest sub = WholeModelRequest(part.Model, std::filesystem::path(part.File).stem().string());
    sub.Written = part.Visible;
    // An attached model's surfaces are written as shown: no blink clock turns them, so their
    // flags are what the user and the assembly chose (a rank surface without a rank is hidden).
    for (std::size_t i = 0; i < sub.Surfaces.size(); ++i) sub.Surfaces[i] = part.Model.Surfaces[i].Visible;
    request.Attachments.push_back(std::move(sub));
  }
  return request;
}

void ResolveAssemblyLooks(const TMDCFile& model, TShaderManager& manager, TGltfExportRequest& request) {
  request.Looks = ResolveModelLooks(model, manager);
  for (std::size_t i = 0; i < model.Attachments.size() && i < request.Attachments.size(); ++i)
    ResolveAssemblyLooks(model.Attachments[i].Model, manager, request.Attachments[i]);
}

bool ExportGltf(TMDCFile& model, const TGltfExportRequest& request, const std::string& path, std::string* error,
                TGltfExportReport* report) {
  const TContainer container = ContainerOf(path);
  if (container == TContainer::Unknown) return Fail(error, path + " ends in neither .glb nor .gltf");
  return Guarded(error, report, [&](TGltfExportReport& made) {
    return container == TContainer::Glb ? WriteGlbFile(model, request, path, error, made)
                                        : WriteGltfFiles(model, request, path, error, made);
  });
}

bool ExportGlb(TMDCFile& model, const TGltfExportRequest& request, std::vector<std::uint8_t>& out, std::string* error,
               TGltfExportReport* report) {
  out.clear();
  TMemorySink sink(out);
  const bool ok = Guarded(error, report, [&](TGltfExportReport& made) { return WriteGlb(model, request, sink, error, made); });
  if (!ok) out.clear();
  return ok;
}
