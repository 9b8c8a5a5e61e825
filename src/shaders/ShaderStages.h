// Applying a shader when a surface is drawn, the part without OpenGL: the wave function, the
// vertex deformations, and each stage's texture coordinates and animation frame. The caller
// hands in the shader, the shader clock (the frame timer's TotalTime, in seconds) and the
// scratch buffers it keeps; the stage's OpenGL state is set by ApplyStageState
// (shaders/ShaderStageState.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "engine/DrawVertex.h"
#include "shaders/Torvik_Shader_System.h"

// One packed texture-coordinate pair of the stage buffer.
struct TStageTexCoord {
  float U;
  float V;
};
static_assert(sizeof(TStageTexCoord) == 8);

// One texture-coordinate modifier with the values that are the same for every vertex worked
// out once (they depend on the clock alone).
struct TPreparedTexMod {
  const TStageMod* Mod = nullptr;
  float A = 0.0f;  // rotate: cosine; scroll: u offset; stretch: the scale k
  float B = 0.0f;  // rotate: sine; scroll: v offset
};

// The room the stage buffer starts with: enough for the largest surface the drawing expects.
inline constexpr std::size_t kStageTexCoordPairs = 16384;

// The scratch buffers of the stage operations, kept by the caller from surface to surface so
// that drawing allocates nothing once they have grown to the largest surface.
struct TStageScratch {
  // The stage texture coordinates, packed pairs for the draw call: pair i belongs to vertex i.
  // ApplyStageVertices grows it to the surface, so a surface of any size gets its coordinates.
  std::vector<TStageTexCoord> TexCoords = std::vector<TStageTexCoord>(kStageTexCoordPairs);
  // The modifiers of the stage in hand, prepared for the clock.
  std::vector<TPreparedTexMod> TexMods;
};

// A stage that animates but has no pictures: its frame index cannot be computed. The drawing
// catches it and abandons that surface for the frame.
class EStageFrameError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Whether drawing the shader at another clock can give another picture: a vertex deformation
// (wave, normal, bulge, move), or a stage with several animated pictures, a turning, scrolling,
// stretching or turbulent texture modifier, or a colour or alpha wave. Autosprites and
// environment maps follow the camera, not the clock. Reads the parsed records only (their used
// counts held within their lists); never fails.
bool ShaderChangesWithTime(const TShader& shader);

// The value of a periodic wave at clock (seconds).
float EvaluateWave(const TWave& wave, double clock);

// Applies the shader's deformations at clock to the first vertexCount records of vertices, in
// place. The caller provides at least vertexCount records.
void DeformVertexes(const TShader& shader, double clock, std::int32_t vertexCount, TDrawVertex* vertices);

// Writes the texture coordinates of the shader's stage at clock for the first vertexCount
// records into scratch.TexCoords and sets the stage's CurrentFrame. Throws EStageFrameError for
// a stage that animates with no pictures, EListError for a stage index outside the shader's
// stages. Does not change vertices.
void ApplyStageVertices(TShader& shader, std::int32_t stage, double clock, const TDrawVertex* vertices,
                        std::int32_t vertexCount, TStageScratch& scratch);
