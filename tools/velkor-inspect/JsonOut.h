// JSON output of the inspector: documents are built with TJson and written by our
// own serialiser, which prints floats with 9 significant digits (enough to give back the exact
// single-precision value) and writes every byte of a string that is not printable ASCII as
// \u00XX, so names in any code page come out as valid JSON.
#pragma once

#include <array>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/math3d.h"

// Objects keep their keys in the order written, so documents read as they are described.
using TJson = nlohmann::ordered_json;

// Serialises j compactly; non-finite numbers are written as null.
std::string DumpJson(const TJson& j);

// A JSON number from a single-precision value.
inline TJson JsonFloat(float f) { return TJson(static_cast<double>(f)); }

// [x, y, z] of a vector.
TJson JsonVec3(const TVec3& v);

// A string from stored bytes, kept byte for byte (see DumpJson).
inline TJson JsonBytes(const std::string& bytes) { return TJson(bytes); }
