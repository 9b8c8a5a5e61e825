// The 80-byte record of a surface's draw array: the model drawing builds it and the shader
// stages change it in place, so it lives below both. It is handed to OpenGL as interleaved
// client arrays with a stride of 80 bytes, so its layout is fixed and checked at compile time.
#pragma once

#include <cstddef>

#include "engine/math3d.h"

struct TDrawVertex {
  TVec3 Position;          // view axes
  float TexCoord[2];       // s, t with t already flipped
  float TexCoord2[2];      // a second pair, zero
  float Reserved1[6];      // zero
  TVec3 Normal;            // view axes
  float Reserved2[4];      // zero
};

static_assert(sizeof(TDrawVertex) == 80, "draw vertex must be 80 bytes");
static_assert(offsetof(TDrawVertex, Position) == 0);
static_assert(offsetof(TDrawVertex, TexCoord) == 12);
static_assert(offsetof(TDrawVertex, TexCoord2) == 20);
static_assert(offsetof(TDrawVertex, Normal) == 52);
