// The engines' limits checked on a model file as it is: the same checks velkor-convert makes
// before writing, for `velkor-inspect model --check-limits`. GL-free.
#pragma once

#include <string>
#include <vector>

#include "convert/EngineLimits.h"
#include "model/UnitMDC.h"

// Every limit of profile that model (loaded) breaks as it stands, nothing split: its frames taken
// as velkor-convert takes them (ConvertFromRecord, attachments left out) and checked by
// CheckEngineLimits as its own format (an MDC as an MDC, anything else as an MD3), and each
// surface's stored shader references counted, and the skin it wears (CheckWornSkins, attachments
// left out). A model that cannot be taken gives why as its one problem. Empty when it fits.
std::vector<std::string> CheckRecordLimits(TMDCFile& model, const TEngineProfile& profile);

// The skin limit of profile on the skin model wears (AssignSkin) and, with attachments, on those
// its visible attached models wear, down the tree: one message per skin of more surface lines
// than the engines hold. Empty when they fit.
std::vector<std::string> CheckWornSkins(const TMDCFile& model, const TEngineProfile& profile, bool attachments);
