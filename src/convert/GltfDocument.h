// A glTF file parsed through tinygltf under the import's budget: the container and the side files
// checked by us before the library sees them, the extensions the file requires refused unless
// the import reads them, and the parts the import leaves out said once each. GL-free; safe on
// untrusted bytes and names.
#pragma once

#include <tiny_gltf.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Reads the side file name (a relative name already checked by SideFileNameProblem) into out,
// taking at most maxBytes; false with error set when it cannot (missing, larger, outside the
// glTF's folder). The file access of the disk, of an archive or of the browser, handed in.
using TGltfSideFileReader =
    std::function<bool(const std::string& name, std::uint64_t maxBytes, std::vector<std::uint8_t>& out, std::string& error)>;

// One glTF file to import: its name (a path or a game path: its extension tells .glb from .gltf,
// else the bytes' "glTF" magic does), its bytes, and the reader of the files beside it (none:
// a file naming a side file fails).
struct TGltfInput {
  std::string Name;
  std::vector<std::uint8_t> Bytes;
  TGltfSideFileReader SideFiles;
};

// What an import may read: the JSON at most kMaxGltfJsonBytes, the file and its side files
// together (buffers, pictures) at most kMaxGltfInputBytes; data URIs are part of the JSON. What
// it builds from them (accessors decoded, frames sampled) is at most kGltfWorkFloor plus
// kGltfWorkPerInputByte per byte read, and never more than kGltfWorkCap: a short file asking for
// billions of frames or vertices fails before they are allocated.
inline constexpr std::uint64_t kMaxGltfJsonBytes = std::uint64_t{256} << 20;
inline constexpr std::uint64_t kMaxGltfInputBytes = std::uint64_t{1} << 30;
inline constexpr std::uint64_t kGltfWorkFloor = std::uint64_t{512} << 20;
inline constexpr std::uint64_t kGltfWorkPerInputByte = 16;
inline constexpr std::uint64_t kGltfWorkCap = std::uint64_t{4} << 30;

// The memory an import may still build. Charge throws TLoadFailure (formats/ReadBudget.h) past it.
class TGltfBudget {
 public:
  explicit TGltfBudget(std::uint64_t bytes) : Left(bytes) {}
  void Charge(std::uint64_t count, std::uint64_t elemSize, const std::string& what);
  std::uint64_t Remaining() const { return Left; }

 private:
  std::uint64_t Left;
};

// The parsed document with what the import needs beside it.
struct TGltfDocument {
  tinygltf::Model Model;
  std::uint64_t BytesRead = 0;        // the file and its side files
  std::vector<std::string> Notes;     // the parts left out, said once each
};

// Why name may not be read as a side file, "" when it may: a relative name in the glTF's folder
// or below ("textures/skin.png"), never empty, absolute ("/x", "\\x", "C:x"), holding ".." as a
// folder, a NUL or a control character.
std::string SideFileNameProblem(const std::string& name);

// The reader of the side files in folder (a native path): a name checked by SideFileNameProblem,
// a regular file whose real path (links followed) lies inside folder's real path.
TGltfSideFileReader SideFilesInFolder(const std::string& folder);

// Parses input into doc. Throws TLoadFailure with the reason when the container is not one
// (.glb lengths outside the file, no JSON chunk), the JSON or the files are past the budget, a
// side file cannot be read or lies outside the folder, tinygltf refuses the document, or the file
// requires an extension the import does not read (named: "the file requires the glTF extension
// KHR_draco_mesh_compression, which the import does not read"). Pictures are not decoded.
void ParseGltfDocument(const TGltfInput& input, TGltfDocument& doc);

// The budget of what an import builds from a document of bytesRead bytes.
std::uint64_t GltfWorkBudget(std::uint64_t bytesRead);
