// A skin's assignment to the surfaces of a loaded model (the skin itself is read by
// formats/SkinFile.h). GL-free: the binding of the shaders a skin names is ApplySkin in
// assembly/ModelLoad.h.
#pragma once

#include <cstddef>
#include <string>

#include "formats/SkinFile.h"
#include "model/UnitMDC.h"

// Gives every surface of model the shader skin names for it (SkinShader), or the file's own
// (SkinShader "") for a surface the skin does not name and for every surface when skin is
// nullptr, and sizes its Textures to SurfaceBindingCount. Binds nothing: the caller binds
// afterwards (ApplySkin does both). The model keeps the skin's file name and surface lines
// (WornSkin, WornSkinLines) for the converter's limits.
void AssignSkin(TMDCFile& model, const TModelSkin* skin);

// Gives surface the shader name shader as a skin does ("" its own references back) and sizes its
// Textures to SurfaceBindingCount. Binds nothing.
void SetSurfaceShader(TMDCSurface& surface, const std::string& shader);

// How many references surface is bound under: its stored shader references, or one for a
// surface stored without any that a skin names (the skin's shader binds to every surface it
// names, references or not).
std::size_t SurfaceBindingCount(const TMDCSurface& surface);

// The name reference i of surface is bound under: the skin's shader when one is assigned, else
// the reference's stored name (MDCNameToString). i < SurfaceBindingCount(surface).
std::string SurfaceShaderReference(const TMDCSurface& surface, std::size_t i);
