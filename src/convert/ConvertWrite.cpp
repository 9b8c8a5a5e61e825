/*
 * Takes a model through scaling, naming, splitting, limit checks, encoding and reading back in
 * memory, and only then touches the disk. WriteRecordConverted builds the model from a loaded
 * record and passes it to WriteConverted, which calls EncodeConverted and writes the bytes it
 * returns. The target table supplies the encoder and the limit set for an extension.
 * TConvertResult is shared along the way: Files and the byte buffers are filled in step, so the
 * same index means the same file in both.
 */
#include "convert/ConvertWrite.h"

#include <filesystem>

#include "convert/MD3Encode.h"
#include "convert/ModelLods.h"
#include "convert/RecordLimits.h"
#include "convert/SurfaceSplit.h"
#include "engine/AsciiCase.h"
#include "engine/FileData.h"

namespace {

bool EncodeMD3(const TConvertModel& model, const TConvertSettings&, TConvertResult&, std::vector<std::uint8_t>& bytes,
               std::string*) {
  bytes = MD3Encode(model);
  return true;
}

bool EncodeMDC(const TConvertModel& model, const TConvertSettings& settings, TConvertResult& result,
               std::vector<std::uint8_t>& bytes, std::string*) {
  TMDCEncodeOptions options;
  options.Compress = settings.Compress;
  TMDCEncodeStats stats;
  bytes = MDCEncode(model, options, &stats);
  // EncodeConverted adds a file to the result only after encoding it, so an empty list means this
  // call is for the output itself.
  if (result.Files.empty()) {  // the figures of the output itself, not of its levels of detail
    result.Mdc = stats;
    result.MD3Bytes = MD3EncodedSize(model);
  }
  return true;
}

// Normals and tag axes are directions, so only positions and tag origins are multiplied: a factor
// of 2 takes (1, 2, 3) to (2, 4, 6).
void Scale(TConvertModel& m, float s) {
  if (s == 1.0f) return;
  auto scaled = [s](TVec3& v) { v = TVec3{v.x * s, v.y * s, v.z * s}; };
  for (TConvertSurface& surface : m.Surfaces)
    for (auto& frame : surface.Positions)
      for (TVec3& p : frame) scaled(p);
  for (TConvertTag& t : m.Tags)
    for (TVec3& o : t.Origins) scaled(o);
}

std::uint32_t CountTriangles(const TConvertModel& m) {
  std::uint64_t n = 0;
  for (const TConvertSurface& s : m.Surfaces) n += s.Triangles.size();
  // Summed in 64 bits and capped at the largest 32-bit value, so a huge total does not wrap round
  // to a small one.
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(n, UINT32_MAX));
}

}  // namespace

// A null encoder marks a kind written elsewhere; EncodeConverted tests for it before it uses the
// limits or calls Encode.
const std::vector<TConvertTarget>& ConvertTargets() {
  static const std::vector<TConvertTarget> targets = {
      {".md3", TConvertFormat::MD3, TLimitFormat::MD3, EncodeMD3},
      {".mdc", TConvertFormat::MDC, TLimitFormat::MDC, EncodeMDC},
      {".glb", TConvertFormat::Gltf, TLimitFormat::MD3, nullptr},
      {".gltf", TConvertFormat::Gltf, TLimitFormat::MD3, nullptr},
  };
  return targets;
}

const TConvertTarget* FindConvertTarget(const std::string& path) {
  // The extension keeps its dot and is lowered to match the table, so "Lamp.MD3" finds ".md3"; a
  // path without an extension gives "" and matches nothing.
  const std::string ext = LowerAscii(std::filesystem::path(path).extension().string());
  for (const TConvertTarget& t : ConvertTargets())
    if (t.Extension == ext) return &t;
  return nullptr;
}

std::string DefaultStoredName(const std::string& path) {
  std::string slashed = path;
  for (char& c : slashed)
    if (c == '\\') c = '/';
  // The lowered copy is only for searching. Lowering ASCII letters keeps the length, so a position
  // found in it is valid in slashed, whose own letter case is returned.
  const std::string lower = LowerAscii(slashed);
  // The last "/models/" wins, and the + 1 drops its leading slash: "C:\game\Models\lamp.md3" gives
  // "Models/lamp.md3".
  std::size_t at = lower.rfind("/models/");
  if (at != std::string::npos) return slashed.substr(at + 1);
  // A relative path that starts with the folder has no slash before it, so the search above misses
  // it.
  if (lower.rfind("models/", 0) == 0) return slashed;
  return std::filesystem::path(slashed).filename().string();
}

std::string LodPath(const std::string& path, std::uint32_t level) {
  const std::filesystem::path p(path);
  // The level goes between stem and extension, in the same folder: "out/lamp.md3" at level 2
  // becomes "out/lamp_2.md3".
  std::filesystem::path out = p.parent_path() / (p.stem().string() + "_" + std::to_string(level) + p.extension().string());
  return out.string();
}

bool EncodeConverted(TConvertModel model, const TConvertTarget& target, const TConvertSettings& settings,
                     const std::string& path, TConvertResult& result, std::vector<std::vector<std::uint8_t>>& bytes) {
  result = TConvertResult{};
  bytes.clear();
  result.Format = target.Format;
  const TEngineProfile& profile = settings.Profile ? *settings.Profile : EngineProfiles().front();
  result.ProfileName = std::string(profile.Name);
  if (target.Encode == nullptr) {
    result.Problems.push_back("the " + std::string(target.Extension) + " output is written by the glTF export");
    return false;
  }
  // Order matters: the limits are checked after scaling, naming and splitting, so they judge what
  // would be stored, and a surface that splitting made small enough is not reported.
  Scale(model, settings.Scale);
  if (!settings.Name.empty()) model.Name = settings.Name;
  if (settings.Split) SplitOversizedSurfaces(model, profile.MaxVertices, profile.MaxTriangles, result.Adjustments);
  result.Problems = CheckEngineLimits(model, profile, target.Limits);
  // The output counts as a file too: with a limit of 3, two levels of detail pass (3 files) and
  // three are refused (4 files).
  if (settings.Lods + 1 > profile.MaxLodFiles) {
    result.Problems.push_back("--lods " + std::to_string(settings.Lods) + " writes " + std::to_string(settings.Lods + 1) +
                              " levels of detail, more than the " + std::to_string(profile.MaxLodFiles) + " profile " +
                              std::string(profile.Name) + " allows");
  }
  // Stored before the problems are tested, so the report can still describe a refused model; model
  // must not be read after this.
  result.Written = std::move(model);  // every frame: moved, not copied
  if (!result.Problems.empty()) return false;

  const std::vector<TConvertModel> lods = MakeModelLods(result.Written, settings.Lods);
  // Level 0 is the output and level n is lods[n - 1], so the loop runs once more than there are
  // levels of detail.
  for (std::uint32_t level = 0; level <= lods.size(); ++level) {
    const TConvertModel& written = level == 0 ? result.Written : lods[level - 1];
    TConvertFile file;
    file.Path = level == 0 ? path : LodPath(path, level);
    file.Triangles = CountTriangles(written);
    std::vector<std::uint8_t> encoded;
    std::string error;
    if (!target.Encode(written, settings, result, encoded, &error)) {
      result.Problems.push_back(error);
      return false;
    }
    // The bytes are compared with the model they were encoded from, so for a level of detail the
    // error is measured against that reduced model and not the full one.
    if (!CheckWrittenModel(encoded, file.Path, written, file.Check, error)) {
      result.Problems.push_back(file.Path + ": " + error);
      return false;
    }
    // The size has to be taken before encoded is moved into bytes.
    file.Bytes = encoded.size();
    result.Files.push_back(std::move(file));
    bytes.push_back(std::move(encoded));
  }
  return true;
}

bool WriteRecordConverted(TMDCFile& record, const TRecordConvertOptions& from, const std::vector<bool>& shown,
                          const TConvertTarget& target, const TConvertSettings& settings, const std::string& path,
                          TConvertResult& result) {
  TConvertModel model;
  std::string error;
  if (!ConvertFromRecord(record, from, model, error)) {
    // EncodeConverted, which normally resets the result, is not reached here, so anything left
    // from an earlier use is cleared by hand.
    result = TConvertResult{};
    result.Format = target.Format;
    result.Problems.push_back(error);
    return false;
  }
  std::vector<TConvertSurface> kept;
  // Entries past the end of shown count as shown, so an empty list keeps every surface.
  for (std::size_t i = 0; i < model.Surfaces.size(); ++i)
    if (i >= shown.size() || shown[i]) kept.push_back(std::move(model.Surfaces[i]));
  model.Surfaces = std::move(kept);
  // The skins the surfaces show are the engines' tables too: past their limit nothing is written,
  // and the other limits broken are told with it.
  const TEngineProfile& profile = settings.Profile ? *settings.Profile : EngineProfiles().front();
  std::vector<std::string> skins = CheckWornSkins(record, profile, from.Attachments);
  if (skins.empty()) return WriteConverted(std::move(model), target, settings, path, result);
  std::vector<std::vector<std::uint8_t>> unused;
  // Run only to collect the other broken limits; the bytes are dropped. It resets the result, so
  // the skin problems must be added afterwards, and Files is cleared because nothing goes to disk.
  EncodeConverted(std::move(model), target, settings, path, result, unused);
  result.Files.clear();
  for (std::string& p : skins) result.Problems.push_back(std::move(p));
  return false;
}

bool WriteConverted(TConvertModel model, const TConvertTarget& target, const TConvertSettings& settings,
                    const std::string& path, TConvertResult& result) {
  std::vector<std::vector<std::uint8_t>> bytes;
  if (!EncodeConverted(std::move(model), target, settings, path, result, bytes)) return false;
  // Every file is whole before any replaces what lies at its name.
  std::vector<TAtomicFileWriter> writers(bytes.size());
  // All files are opened and filled before the first Commit, so a failure in this loop returns
  // with no target replaced.
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (!writers[i].Open(result.Files[i].Path) || !writers[i].Write(bytes[i].data(), bytes[i].size())) {
      result.Problems.push_back(writers[i].Error());
      return false;
    }
  }
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (!writers[i].Commit()) {
      result.Problems.push_back(writers[i].Error());
      return false;
    }
  }
  return true;
}
