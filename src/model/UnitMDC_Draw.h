// Drawing the loaded model into the current OpenGL frame: opaque surfaces first, then the
// surfaces whose shader blends; each either with one plain texture or once per shader stage.
// Needs the context current, the camera set, GL_TEXTURE_2D enabled and the vertex and
// texture-coordinate client arrays enabled (as the view set-up leaves them).
#pragma once

#include <cstdint>

#include "model/UnitMDC.h"

// Draws every visible surface with shader references. The model must be loaded.
void DrawModel(TMDCFile& model);

// Builds the surface's draw array and draws it by its first shader reference's binding.
void DrawSurface(TMDCSurface& surface, const float* matrix, float frameTime);

// Draws the draw array with one texture (0 draws untextured in the current colour).
void DrawSurfacePlain(TMDCSurface& surface, std::uint32_t textureId);

// Draws the draw array once per stage of the shader at shaderIndex (of Engine.ShaderManager).
// A failure inside the shader operations abandons the rest of this surface only.
void DrawSurfaceShaded(TMDCSurface& surface, std::int32_t shaderIndex);
