// Binding a loaded model's shader references: requesting exactly the shaders it names, then
// giving every reference its shader index or, when no shader has its name, a texture found under
// that name in the game folder.
#pragma once

#include "model/UnitMDC.h"

class TShaderManager;

// Requests the cleaned name of every shader reference of every surface from manager.
void RequestModelShaders(TMDCFile& model, TShaderManager& manager);
void RequestSurfaceShaders(TMDCSurface& surface, TShaderManager& manager);

// Binds every shader reference of every surface to what manager holds, after
// LoadRequestedShaders. Loading a plain texture needs the OpenGL context current.
void BindModelShaders(TMDCFile& model, TShaderManager& manager);
void BindSurfaceShaders(TMDCSurface& surface, TShaderManager& manager);

// The same with the program's manager, Engine.ShaderManager (which must exist).
void RequestModelShaders(TMDCFile& model);
void RequestSurfaceShaders(TMDCSurface& surface);
void BindModelShaders(TMDCFile& model);
void BindSurfaceShaders(TMDCSurface& surface);
