#include "convert/RecordLimits.h"

#include "convert/ConvertFromRecord.h"

std::vector<std::string> CheckRecordLimits(TMDCFile& model, const TEngineProfile& profile) {
  TRecordConvertOptions options;
  options.Attachments = false;
  TConvertModel taken;
  std::string error;
  if (!ConvertFromRecord(model, options, taken, error)) return {error};
  std::vector<std::string> problems =
      CheckEngineLimits(taken, profile, model.Format == TModelFormat::MDC ? TLimitFormat::MDC : TLimitFormat::MD3);
  for (const TMDCSurface& s : model.Surfaces)
    if (const std::string p = CheckSurfaceShaderCount(MDCNameToString(s.Name), s.NumShaders, profile); !p.empty())
      problems.push_back(p);
  return problems;
}
