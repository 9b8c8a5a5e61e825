// A model in the converter's terms written as an MD3 file, as the game reads it: every frame in
// full (positions as shorts of 1/64 unit, normals as the nearest latitude and longitude bytes),
// each frame's record (bounds, local origin, radius, name), the tags in every frame with their
// axes as given, one shader reference per surface that names one. GL-free.
#pragma once

#include <cstdint>
#include <vector>

#include "convert/ConvertModel.h"
#include "formats/MD3Writer.h"

// The description the MD3 writer takes for model. The caller has checked model against the
// engine's limits (CheckEngineLimits): positions past the stored range are clamped, and the
// counts are taken as they are.
TMD3WriterModel MD3Description(const TConvertModel& model);

// The bytes of the MD3 file of model (MD3Description through WriteMD3).
std::vector<std::uint8_t> MD3Encode(const TConvertModel& model);

// The size in bytes of MD3Encode(model), worked out from the counts alone (an MDC's report sets
// its size against it without encoding every frame a second time).
std::uint64_t MD3EncodedSize(const TConvertModel& model);
