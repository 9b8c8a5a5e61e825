// JSON forms of the shader records, keyed by their field names.
#pragma once

#include "JsonOut.h"
#include "shaders/Torvik_Shader_System.h"

TJson WaveJson(const TWave& w);
TJson StageModJson(const TStageMod& m);
TJson DeformJson(const TDeform& d);
TJson LayerJson(const TLayer& l);
TJson ShaderJson(const TShader& s);
