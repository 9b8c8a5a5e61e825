// Writing a model in the converter's terms as one of the game's formats, the one road of
// velkor-convert and the viewer's "Export…": the output's extension picks the encoder from one
// table; the model is scaled, named, split where a surface is past the engine's limits, checked
// against every other limit (nothing is written when it breaks one), encoded, read back by our own
// reader and measured, and written atomically with its levels of detail. GL-free.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "convert/ConvertFromRecord.h"
#include "convert/ConvertModel.h"
#include "convert/EngineLimits.h"
#include "convert/MDCEncode.h"
#include "convert/WrittenCheck.h"

// What an output extension writes.
enum class TConvertFormat : std::uint8_t {
  MD3,
  MDC,
  Gltf,  // the glTF export's road (export/GltfExport.h), from a model record
};

struct TConvertSettings {
  const TEngineProfile* Profile = nullptr;  // null: "any", the strictest
  float Scale = 1.0f;                       // every position and tag origin multiplied by it
  std::string Name;                         // the model's stored name; "" keeps the model's own
  bool Split = true;                        // split surfaces past the vertex or triangle limit
  bool Compress = true;                     // MDC: compress the frames that can be
  std::uint32_t Lods = 0;                   // levels of detail written beside the output (NAME_1 … NAME_N)
};

// One file written.
struct TConvertFile {
  std::string Path;
  std::uint64_t Bytes = 0;
  std::uint32_t Triangles = 0;  // every surface's together
  TWrittenCheck Check;          // the file read back
};

// What a conversion wrote, or would have: the model as written (named, scaled, split), the
// checks and figures for the messages and the report.
struct TConvertResult {
  TConvertFormat Format = TConvertFormat::MD3;
  std::string ProfileName;
  TConvertModel Written;
  std::vector<std::string> Adjustments;  // what was changed to fit (a surface split), each a sentence
  std::vector<std::string> Problems;     // the limits broken: nothing was written
  TMDCEncodeStats Mdc;                   // MDC: base and compressed frames
  std::uint64_t MD3Bytes = 0;            // MDC: the size of the same model as MD3
  std::vector<TConvertFile> Files;       // the output first, then its levels of detail
};

// One output kind: its extension (lower case, with the dot) and how its bytes are made from a
// model that passed the limits (null for glTF, which the export writes from a model record).
// Encode returns false with *error when the model cannot be stored so.
struct TConvertTarget {
  std::string_view Extension;
  TConvertFormat Format;
  TLimitFormat Limits;
  bool (*Encode)(const TConvertModel& model, const TConvertSettings& settings, TConvertResult& result,
                 std::vector<std::uint8_t>& bytes, std::string* error);
};

// Every output kind, in the order the usage and the dialogs list them.
const std::vector<TConvertTarget>& ConvertTargets();

// The kind path's extension (any letter case) names, nullptr for none.
const TConvertTarget* FindConvertTarget(const std::string& path);

// The stored name a model written to path gets without --name: the path from its "models/"
// folder on ("models/mapobjects/lamp.md3", any case, "\" read as "/"), else the file's name.
std::string DefaultStoredName(const std::string& path);

// The path of level of detail k beside path: "lamp.md3" → "lamp_1.md3".
std::string LodPath(const std::string& path, std::uint32_t level);

// Writes model as target (not glTF) to path, as above. Returns true with result filled and the
// files written; false with result.Problems (the limits broken, or the output kind refusing the
// model, or a file that could not be written, each one sentence) and nothing written. model.Notes
// are not judged; the caller says them.
bool WriteConverted(TConvertModel model, const TConvertTarget& target, const TConvertSettings& settings,
                    const std::string& path, TConvertResult& result);

// The road of velkor-convert for a loaded model: ConvertFromRecord
// (from), the surfaces whose entry in shown is false left out (the record's own, in order; a
// surface past its end is kept), then WriteConverted; the skins the model (and, with
// from.Attachments, what hangs on it) wears are held to the engines' skin limit as well
// (CheckWornSkins). A model that cannot be taken says why in result.Problems; what the reading
// chose or left out is in result.Written.Notes.
bool WriteRecordConverted(TMDCFile& model, const TRecordConvertOptions& from, const std::vector<bool>& shown,
                          const TConvertTarget& target, const TConvertSettings& settings, const std::string& path,
                          TConvertResult& result);

// The encoding and checks of WriteConverted without writing: result.Files get their paths, sizes
// and checks, and the encoded bytes go to bytes (one entry per file). For the benchmarks and tests.
bool EncodeConverted(TConvertModel model, const TConvertTarget& target, const TConvertSettings& settings,
                     const std::string& path, TConvertResult& result, std::vector<std::vector<std::uint8_t>>& bytes);
