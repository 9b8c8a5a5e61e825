// Drawing the loaded model into the current OpenGL frame: opaque surfaces first, then the
// surfaces whose shader blends; each either with one plain texture or once per shader stage.
// Needs the context current, the camera set, GL_TEXTURE_2D enabled and the vertex and
// texture-coordinate client arrays enabled (as the view set-up leaves them). The caller hands
// in the shader clock (the frame timer's TotalTime) and the scratch buffers it keeps.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/math3d.h"
#include "model/UnitMDC.h"
#include "shaders/ShaderStages.h"

// The scratch buffers of the drawing, kept by its caller from frame to frame so that drawing
// allocates nothing once they have grown to the largest surface.
struct TDrawScratch {
  std::vector<TVec3> Placed;  // BuildSurfaceDrawArray: the surface's vertices, placed
  TStageScratch Stages;       // the stage operations: stage coordinates, prepared modifiers
};

// Draws every visible surface with shader references, shaders clocked by shaderClock
// (seconds). The model must be loaded.
void DrawModel(TMDCFile& model, double shaderClock, TDrawScratch& scratch);

// The triangles DrawModel draws for model and for every model attached to its tags: each visible
// surface with shader references once per stage of its shader (once when it draws plain, none
// for a shader without stages), as DrawModel would now. Looks at no vertex and needs no OpenGL; a shader index the manager does
// not hold counts once. Counted in 64 bits: no model's numbers overflow it.
std::uint64_t TrianglesDrawn(const TMDCFile& model);

// Builds the surface's draw array and draws it by its first shader reference's binding.
void DrawSurface(TMDCSurface& surface, const float* matrix, float frameTime, double shaderClock, TDrawScratch& scratch);

// Draws the draw array with one texture (0 draws untextured in the current colour). An empty
// draw array (a surface without triangles) draws nothing and changes no state.
void DrawSurfacePlain(TMDCSurface& surface, std::uint32_t textureId);

// Draws the draw array once per stage of the shader at shaderIndex (of Engine.ShaderManager),
// handing that shader to each stage operation. A failure inside the shader operations, or a
// shader index the manager does not hold, abandons the rest of this surface only. An empty draw
// array draws nothing and changes no state.
void DrawSurfaceShaded(TMDCSurface& surface, std::int32_t shaderIndex, double shaderClock, TStageScratch& scratch);
