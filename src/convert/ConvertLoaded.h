// Writing a model already loaded (a file Velkor reads, posed, with what hangs on its tags) as any
// format the converter writes: the one road of velkor-convert for such an input and of the
// viewer's "Export…". The output's extension picks the road from one table: MD3 and MDC through
// WriteRecordConverted, MDX, MDM and MDS through ConvertSkeletal; glTF is the export's own road
// (export/GltfExport.h), which the caller takes. GL-free.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "convert/ConvertWrite.h"
#include "convert/SkeletalConvert.h"

// Which road an output kind takes.
enum class TOutputRoad : std::uint8_t {
  Gltf,      // the glTF export, from the model record
  Vertex,    // MD3, MDC: every frame decoded or posed, checked against the engine's limits
  Skeletal,  // MDX, MDM (with its MDX beside it), MDS: the rigged model
};

// One kind of file a model can be written as: its extension (lower case, with the dot), what a
// dialog calls it, and its road.
struct TOutputKind {
  std::string_view Extension;
  std::string_view Description;
  TOutputRoad Road;
};

// Every kind, in the order the dialogs offer them (glTF first, as the export offered it).
const std::vector<TOutputKind>& OutputKinds();

// The kind path's extension (any letter case) names, nullptr for none.
const TOutputKind* FindOutputKind(const std::string& path);

struct TLoadedConvertRequest {
  std::string Output;                // the file written; its extension picks the kind (not glTF)
  TRecordConvertOptions From;        // MD3, MDC: how the record's frames are taken
  std::vector<bool> Shown;           // per surface of the record, whether it is written (past its end: written)
  TConvertSettings Settings;         // MD3, MDC: profile, scale, name ("" the default one), split, compression, LODs
  TSkeletalConvertRequest Skeletal;  // MDX, MDM, MDS: the skeletal options (its Output is set from Output)
};

// What the conversion said: a model that cannot be written has Problems and nothing is written.
struct TLoadedConvertOutcome {
  TOutputRoad Road = TOutputRoad::Vertex;
  TConvertResult Vertex;              // MD3, MDC: what was written, for the --report document
  TSkeletalConvertResult Skeletal;    // MDX, MDM, MDS
  std::vector<std::string> Notes;     // what the reading chose or left out, one sentence each
  std::vector<std::string> Lines;     // what was written and chosen, one sentence each, in the tool's words
  std::vector<std::string> Problems;  // why nothing was written (a limit broken, the model unfit for the kind)
};

// Writes model (loaded) as request.Output. True when every file is written; false with
// out.Problems and nothing written (a skeletal output's file written before a failed write stays,
// listed in out.Skeletal.Written). Leaves the record showing the frames it showed.
bool ConvertLoadedModel(TMDCFile& model, const TLoadedConvertRequest& request, TLoadedConvertOutcome& out);
