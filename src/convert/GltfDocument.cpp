#include "convert/GltfDocument.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>

#include "engine/AsciiCase.h"
#include "engine/FileData.h"
#include "formats/ReadBudget.h"

namespace {

constexpr std::uint32_t kGlbMagic = 0x46546C67;      // "glTF"
constexpr std::uint32_t kGlbJsonChunk = 0x4E4F534A;  // "JSON"
constexpr std::uint32_t kGlbBinChunk = 0x004E4942;   // "BIN\0"

// The extensions a file may require: they change nothing the import reads wrongly (quantized
// attributes are read by their component types; an unlit material is still a material).
const std::set<std::string> kReadExtensions = {"KHR_mesh_quantization", "KHR_materials_unlit"};

std::uint32_t U32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[3]} << 24);
}

bool IsGlb(const TGltfInput& input) {
  const std::string ext = LowerAscii(std::filesystem::path(input.Name).extension().string());
  if (ext == ".glb") return true;
  if (ext == ".gltf") return false;
  return input.Bytes.size() >= 4 && U32(input.Bytes.data()) == kGlbMagic;
}

// The JSON chunk's length of a .glb, its container checked: the header, the JSON chunk and a
// binary chunk, each lying wholly inside the file and the length the header states.
std::uint64_t CheckGlbContainer(const std::vector<std::uint8_t>& bytes) {
  const std::uint64_t size = bytes.size();
  if (size < 20) FailLoad("the .glb is " + std::to_string(size) + " bytes, shorter than its header");
  if (U32(bytes.data()) != kGlbMagic) FailLoad("the .glb does not start with \"glTF\"");
  if (U32(bytes.data() + 4) != 2) FailLoad("the .glb is of version " + std::to_string(U32(bytes.data() + 4)) + ", not 2");
  const std::uint64_t length = U32(bytes.data() + 8);
  if (length > size) FailLoad("the .glb says it is " + std::to_string(length) + " bytes; the file has " + std::to_string(size));
  const std::uint64_t json = U32(bytes.data() + 12);
  if (U32(bytes.data() + 16) != kGlbJsonChunk) FailLoad("the .glb's first chunk is not its JSON");
  if (json == 0 || 20 + json > length) FailLoad("the .glb's JSON chunk of " + std::to_string(json) + " bytes lies outside the file");
  if (json > kMaxGltfJsonBytes) FailLoad("the JSON of " + std::to_string(json) + " bytes is larger than the " + std::to_string(kMaxGltfJsonBytes >> 20) + " MiB an import reads");
  const std::uint64_t at = 20 + json;
  if (at < length) {
    if (at + 8 > length) FailLoad("the .glb's binary chunk header lies outside the file");
    const std::uint64_t bin = U32(bytes.data() + at);
    if (U32(bytes.data() + at + 4) != kGlbBinChunk) FailLoad("the .glb's second chunk is not its binary chunk");
    if (at + 8 + bin > length) FailLoad("the .glb's binary chunk of " + std::to_string(bin) + " bytes lies outside the file");
  }
  return json;
}

// The JSON nests at most this deep (real files: under 10). The glTF library reads nested values
// by recursion, so a file of nothing but "[[[[" would otherwise run it off its stack.
constexpr int kMaxJsonDepth = 64;

// Fails when the JSON text nests arrays and objects deeper than kMaxJsonDepth (strings skipped).
void CheckJsonDepth(const std::uint8_t* text, std::size_t size) {
  int depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < size; ++i) {
    const std::uint8_t c = text[i];
    if (inString) {
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxJsonDepth) FailLoad("the JSON nests deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
}

// What tinygltf's file callbacks reach: the side files through the input's reader, counted.
struct TSideFiles {
  const TGltfInput* Input = nullptr;
  std::uint64_t Read = 0;     // every byte read so far, the file's own included
  std::string Failure;        // the first side file that could not be read, and why
  std::string FailedName;     // its name
};

bool Exists(const std::string& name, void* user) {
  // Every name is "found": the read says why one cannot be had.
  (void)user;
  return !name.empty();
}

std::string Expand(const std::string& name, void*) { return name; }

bool ReadSide(std::vector<unsigned char>* out, std::string* err, const std::string& name, void* user) {
  auto& files = *static_cast<TSideFiles*>(user);
  std::string why = SideFileNameProblem(name);
  if (why.empty() && !files.Input->SideFiles) why = "no side files can be read beside this file";
  std::vector<std::uint8_t> bytes;
  const std::uint64_t left = kMaxGltfInputBytes - std::min(files.Read, kMaxGltfInputBytes);
  if (why.empty() && !files.Input->SideFiles(name, left, bytes, why) && why.empty()) why = "it cannot be read";
  if (why.empty() && bytes.size() > left) why = "it is past the " + std::to_string(kMaxGltfInputBytes >> 20) + " MiB an import reads";
  if (!why.empty()) {
    if (files.Failure.empty()) {
      files.Failure = "the side file \"" + name + "\": " + why;
      files.FailedName = name;
    }
    if (err) *err = why;
    return false;
  }
  files.Read += bytes.size();
  out->assign(bytes.begin(), bytes.end());
  return true;
}

bool WriteSide(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
  if (err) *err = "the import writes nothing";
  return false;
}

// Pictures are named, never decoded: the import needs their names only.
bool KeepPicture(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int, void*) {
  return true;
}

// The first line of tinygltf's message.
std::string FirstLine(const std::string& text) {
  const std::string line = text.substr(0, text.find('\n'));
  return line.empty() ? std::string("the glTF library refused the file") : line;
}

void NoteLeftOut(TGltfDocument& doc) {
  const tinygltf::Model& m = doc.Model;
  auto plural = [](std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
  };
  if (m.scenes.size() > 1) {
    const int used = m.defaultScene >= 0 && static_cast<std::size_t>(m.defaultScene) < m.scenes.size() ? m.defaultScene : 0;
    doc.Notes.push_back(plural(m.scenes.size(), "scene", "scenes") + ": scene " + std::to_string(used) + " read, the others left out");
  }
  if (!m.cameras.empty()) doc.Notes.push_back(plural(m.cameras.size(), "camera", "cameras") + " left out");
  if (!m.lights.empty()) doc.Notes.push_back(plural(m.lights.size(), "light", "lights") + " left out");
  for (const std::string& e : m.extensionsUsed)
    if (kReadExtensions.count(e) == 0) doc.Notes.push_back("the extension " + e + " left out");
}

}  // namespace

void TGltfBudget::Charge(std::uint64_t count, std::uint64_t elemSize, const std::string& what) {
  if (elemSize != 0 && count > Left / elemSize)
    FailLoad(what + " would take more than the " + std::to_string(Left >> 20) + " MiB the import has left for a file of this size");
  Left -= count * elemSize;
}

std::uint64_t GltfWorkBudget(std::uint64_t bytesRead) {
  const std::uint64_t perByte = bytesRead > kGltfWorkCap / kGltfWorkPerInputByte ? kGltfWorkCap : bytesRead * kGltfWorkPerInputByte;
  return std::min(kGltfWorkCap, kGltfWorkFloor + perByte);
}

std::string SideFileNameProblem(const std::string& name) {
  if (name.empty()) return "the name is empty";
  for (const char c : name)
    if (static_cast<unsigned char>(c) < 0x20) return "the name holds a control character";
  if (name[0] == '/' || name[0] == '\\') return "the name is an absolute path";
  if (name.find(':') != std::string::npos) return "the name holds a drive or a scheme (\":\")";
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t end = name.find_first_of("/\\", start);
    if (end == std::string::npos) end = name.size();
    if (name.compare(start, end - start, "..") == 0) return "the name leaves the glTF's folder (\"..\")";
    start = end + 1;
  }
  return "";
}

TGltfSideFileReader SideFilesInFolder(const std::string& folder) {
  return [folder](const std::string& name, std::uint64_t maxBytes, std::vector<std::uint8_t>& out, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path root = fs::canonical(folder.empty() ? fs::path(".") : fs::path(folder), ec);
    if (ec) {
      error = "the glTF's folder cannot be read";
      return false;
    }
    std::string relative = name;
    std::replace(relative.begin(), relative.end(), '\\', '/');
    const fs::path real = fs::canonical(root / relative, ec);
    if (ec) {
      error = "there is no such file beside the glTF";
      return false;
    }
    // The real path, links followed, must stay below the folder.
    const auto [r, p] = std::mismatch(root.begin(), root.end(), real.begin(), real.end());
    if (r != root.end()) {
      error = "it lies outside the glTF's folder";
      return false;
    }
    if (!fs::is_regular_file(real, ec)) {
      error = "it is not a regular file";
      return false;
    }
    try {
      ReadFileBytes(real.string(), out, maxBytes);
    } catch (const std::exception& e) {
      error = e.what();
      return false;
    }
    return true;
  };
}

void ParseGltfDocument(const TGltfInput& input, TGltfDocument& doc) {
  const std::uint64_t size = input.Bytes.size();
  if (size > kMaxGltfInputBytes) FailLoad("the file of " + std::to_string(size) + " bytes is larger than the " + std::to_string(kMaxGltfInputBytes >> 20) + " MiB an import reads");
  const bool binary = IsGlb(input);
  if (binary) CheckJsonDepth(input.Bytes.data() + 20, CheckGlbContainer(input.Bytes));
  else if (size > kMaxGltfJsonBytes) FailLoad("the JSON of " + std::to_string(size) + " bytes is larger than the " + std::to_string(kMaxGltfJsonBytes >> 20) + " MiB an import reads");
  if (size == 0) FailLoad("the file is empty");
  if (!binary) CheckJsonDepth(input.Bytes.data(), input.Bytes.size());

  TSideFiles files;
  files.Input = &input;
  files.Read = size;
  tinygltf::TinyGLTF loader;
  loader.SetFsCallbacks(tinygltf::FsCallbacks{&Exists, &Expand, &ReadSide, &WriteSide, &files});
  loader.SetImageLoader(&KeepPicture, nullptr);
  std::string err, warn;
  bool ok = false;
  if (binary)
    ok = loader.LoadBinaryFromMemory(&doc.Model, &err, &warn, input.Bytes.data(), static_cast<unsigned int>(size), "");
  else
    ok = loader.LoadASCIIFromString(&doc.Model, &err, &warn, reinterpret_cast<const char*>(input.Bytes.data()),
                                    static_cast<unsigned int>(size), "");
  // A buffer that could not be had is the reason, whatever the library said after it.
  if (!ok && !files.Failure.empty() && err.find(files.FailedName) != std::string::npos) FailLoad(files.Failure);
  if (!ok) FailLoad(FirstLine(err));
  doc.BytesRead = files.Read;
  for (const std::string& e : doc.Model.extensionsRequired)
    if (kReadExtensions.count(e) == 0) FailLoad("the file requires the glTF extension " + e + ", which the import does not read");
  NoteLeftOut(doc);
}
