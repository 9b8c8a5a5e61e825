// Binding a loaded model's shader references: requesting exactly the shaders it names, then
// giving every reference its shader index or, when no shader has its name, a texture found under
// that name in the game folder.
#pragma once

#include "model/UnitMDC.h"

// Requests the cleaned name of every shader reference of every surface from
// Engine.ShaderManager (which must exist).
void RequestModelShaders(TMDCFile& model);
void RequestSurfaceShaders(TMDCSurface& surface);

// Binds every shader reference of every surface, after LoadRequestedShaders. Loading a plain
// texture needs the OpenGL context current.
void BindModelShaders(TMDCFile& model);
void BindSurfaceShaders(TMDCSurface& surface);
