/*
 * Gathers messages for the limits a loaded model breaks. CheckRecordLimits converts the record and
 * checks the result, then returns to the record itself for shader counts and the worn skin, so one
 * call can report problems from all three. CheckWornSkins can also descend through attached
 * models.
 */
#include "convert/RecordLimits.h"

#include "convert/ConvertFromRecord.h"
#include "model/ModelAttachments.h"

std::vector<std::string> CheckRecordLimits(TMDCFile& model, const TEngineProfile& profile) {
  TRecordConvertOptions options;
  options.Attachments = false;
  TConvertModel taken;
  std::string error;
  if (!ConvertFromRecord(model, options, taken, error)) return {error};
  std::vector<std::string> problems =
      CheckEngineLimits(taken, profile, model.Format == TModelFormat::MDC ? TLimitFormat::MDC : TLimitFormat::MD3);
  // The counts come from the record's own surfaces, not from the converted copy in taken.
  for (const TMDCSurface& s : model.Surfaces)
    if (const std::string p = CheckSurfaceShaderCount(MDCNameToString(s.Name), s.NumShaders, profile); !p.empty())
      problems.push_back(p);
  for (std::string& p : CheckWornSkins(model, profile, false)) problems.push_back(std::move(p));
  return problems;
}

std::vector<std::string> CheckWornSkins(const TMDCFile& model, const TEngineProfile& profile, bool attachments) {
  std::vector<std::string> problems;
  if (const std::string p = CheckSkinSurfaceLines(model.WornSkin, model.WornSkinLines, profile); !p.empty())
    problems.push_back(p);
  if (!attachments) return problems;
  // A hidden attachment is skipped together with everything attached below it.
  for (const TModelAttachment& a : model.Attachments)
    if (a.Visible)
      for (std::string& p : CheckWornSkins(a.Model, profile, true)) problems.push_back(std::move(p));
  return problems;
}
