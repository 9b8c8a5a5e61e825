// The 256 unit normals through which every stored MDC normal is expressed: 15 rings of
// constant latitude (0, -11.25 ... -78.75, then +11.25 ... +78.75 degrees), ring k holding
// 32 - 4|k| points at equal longitudes, components rounded to six decimals.
#pragma once

#include <array>
#include <cstdint>

#include "engine/math3d.h"

// The table in the file's axes. Built once on first use; never changes afterwards.
const std::array<TVec3, 256>& MDCNormals();

// The normal lookup N(i): entry i with its axes mapped to the view's, (x, z, -y).
const std::array<TVec3, 256>& MDCViewNormals();
