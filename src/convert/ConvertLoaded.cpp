/*
 * Picks a road for a loaded model from the output's extension and gathers what that road says into
 * one outcome. ConvertLoadedModel clears the outcome, looks the extension up and hands over to a
 * helper for per-frame formats or one for rigged formats. Each helper fills in the notes, and a
 * failure comes back as false with the reason in Problems. glTF outputs are in the table for
 * callers to list, but are refused here.
 */
#include "convert/ConvertLoaded.h"

#include "convert/ConvertReport.h"
#include "convert/RecordLimits.h"
#include "convert/SkinFromModel.h"
#include "engine/AsciiCase.h"

const std::vector<TOutputKind>& OutputKinds() {
  static const std::vector<TOutputKind> kinds = {
      {".glb", "glTF binary", TOutputRoad::Gltf},
      {".gltf", "glTF with its files beside it", TOutputRoad::Gltf},
      {".md3", "MD3", TOutputRoad::Vertex},
      {".mdc", "MDC", TOutputRoad::Vertex},
      {".mdm", "MDM with its MDX skeleton beside it", TOutputRoad::Skeletal},
      {".mdx", "MDX skeleton and animations", TOutputRoad::Skeletal},
      {".mds", "MDS", TOutputRoad::Skeletal},
  };
  return kinds;
}

// The pointer leads into a function-local static table that is not changed after it is built, so
// it stays valid after the call.
const TOutputKind* FindOutputKind(const std::string& path) {
  const std::string ext = LowerExtension(path);
  for (const TOutputKind& k : OutputKinds())
    if (k.Extension == ext) return &k;
  return nullptr;
}

namespace {

bool ConvertVertex(TMDCFile& model, const TLoadedConvertRequest& request, TLoadedConvertOutcome& out) {
  const TConvertTarget* target = FindConvertTarget(request.Output);
  if (target == nullptr || target->Format == TConvertFormat::Gltf) {
    out.Problems.push_back(request.Output + " is no .md3 or .mdc");
    return false;
  }
  TConvertSettings settings = request.Settings;
  // EncodeConverted keeps the model's own name when the setting is empty, so the name derived from
  // the output path has to be filled in first, on a copy because the request is const.
  if (settings.Name.empty()) settings.Name = DefaultStoredName(request.Output);
  const bool written = WriteRecordConverted(model, request.From, request.Shown, *target, settings, request.Output, out.Vertex);
  // Taken before the result is tested, so a refused model still reports what the reading chose or
  // left out.
  out.Notes = out.Vertex.Written.Notes;
  if (!written) {
    out.Problems = out.Vertex.Problems;
    return false;
  }
  out.Lines = ConvertOutcomeLines(out.Vertex);
  return true;
}

bool ConvertRigged(const TMDCFile& model, const TLoadedConvertRequest& request, TLoadedConvertOutcome& out) {
  TConvertSkin skin;
  std::string why;
  if (!ConvertSkinFromModel(model, skin, why)) {
    out.Problems.push_back(why);
    return false;
  }
  std::vector<TConvertSkinSurface> kept;
  // An index past the end of Shown counts as shown: with Shown = {true, false} and three surfaces,
  // surfaces 0 and 2 are kept.
  for (std::size_t i = 0; i < skin.Surfaces.size(); ++i)
    if (i >= request.Shown.size() || request.Shown[i]) kept.push_back(std::move(skin.Surfaces[i]));
  skin.Surfaces = std::move(kept);
  out.Notes = skin.Notes;
  const TEngineProfile& profile = request.Settings.Profile ? *request.Settings.Profile : EngineProfiles().front();
  // The false leaves what hangs on the model's tags out of the skin check; the vertex road passes
  // its Attachments option instead.
  out.Problems = CheckWornSkins(model, profile, false);  // the skin it wears, as the game holds skins
  if (!out.Problems.empty()) return false;
  TSkeletalConvertRequest skeletal = request.Skeletal;
  skeletal.Output = request.Output;
  const bool written = ConvertSkeletal(skin, skeletal, out.Skeletal, why);
  // Filled in before the success test, because files written ahead of a failed one are still
  // listed in out.Skeletal.
  out.Lines = SkeletalOutcomeLines(out.Skeletal);
  if (!written) out.Problems.push_back(why);
  return written;
}

}  // namespace

bool ConvertLoadedModel(TMDCFile& model, const TLoadedConvertRequest& request, TLoadedConvertOutcome& out) {
  out = TLoadedConvertOutcome{};
  const TOutputKind* kind = FindOutputKind(request.Output);
  if (kind == nullptr || kind->Road == TOutputRoad::Gltf) {
    out.Problems.push_back(request.Output + " names no kind the converter writes");
    return false;
  }
  out.Road = kind->Road;
  return kind->Road == TOutputRoad::Vertex ? ConvertVertex(model, request, out) : ConvertRigged(model, request, out);
}
