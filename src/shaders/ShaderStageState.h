// Setting a shader stage's OpenGL state just before the stage is drawn: the OpenGL side of the
// stage operations, in velkor_shaders_gl. Needs the context current.
#pragma once

#include <cstdint>

#include "shaders/Torvik_Shader_System.h"

// Sets the OpenGL state of the shader's stage (depth, alpha test, culling, depth writes,
// blending, the bound texture's wrap mode, polygon offset). A stage index outside the shader's
// stages changes nothing; every failure is swallowed, and the state set before it stays.
void ApplyStageState(const TShader& shader, std::int32_t stage);
