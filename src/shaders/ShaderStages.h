// Applying a shader when a surface is drawn: vertex deformations, each stage's texture
// coordinates and animation frame, and each stage's OpenGL state. The shader is read through
// Engine.ShaderManager; the clock is the frame timer's TotalTime.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "model/DrawVertex.h"
#include "shaders/Torvik_Shader_System.h"

// One packed texture-coordinate pair of the stage buffer.
struct TStageTexCoord {
  float U;
  float V;
};
static_assert(sizeof(TStageTexCoord) == 8);

// The stage texture-coordinate buffer shared by all surfaces and stages: pair i belongs to
// vertex i. It starts with room for 16384 pairs and grows to the largest surface drawn, so a
// surface of any size gets its coordinates.
std::vector<TStageTexCoord>& StageTexCoords();

// A stage that animates but has no pictures: its frame index cannot be computed. The drawing
// catches it and abandons that surface for the frame.
class EStageFrameError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The shader clock in seconds: Engine.Timer's TotalTime, or 0 while there is no timer.
double ShaderClock();

// The value of a periodic wave at the shader clock.
float EvaluateWave(const TWave& wave);

// Applies the shader's deformations to the first vertexCount records of vertices, in place.
// The caller provides at least vertexCount records and a valid shader index.
void DeformVertexes(std::int32_t shaderIndex, std::int32_t vertexCount, TDrawVertex* vertices);

// Writes the stage's texture coordinates for the first vertexCount records into
// StageTexCoords() and sets the stage's CurrentFrame. Throws EStageFrameError for a stage that
// animates with no pictures. Does not change vertices.
void ApplyStageVertices(std::int32_t shaderIndex, std::int32_t stage, const TDrawVertex* vertices,
                        std::int32_t vertexCount);

// Sets the OpenGL state of the stage (depth, alpha test, culling, depth writes, blending, the
// bound texture's wrap mode, polygon offset). Needs the context current; swallows every failure.
void ApplyStageState(std::int32_t shaderIndex, std::int32_t stage);
