// Whether the view's picture changes with time alone. The window draws frames while it does
// and, with "Limit Frame Rate", sleeps when it does not and nothing else on screen changes.
#pragma once

#include "model/UnitMDC.h"
#include "shaders/Torvik_Shader_System.h"

// True when the loaded model plays (its attached models play with it), or the model or one of
// its shown attachments has its blink clock running (blinking on and a blink surface) or draws a
// visible surface with a shader of shaders that changes with time (ShaderChangesWithTime). A shader index the manager does not hold counts as standing still,
// as the drawing draws nothing for it. False for a model that is not loaded. Reads the records
// only; never fails.
bool SceneMovesWithTime(const TMDCFile& model, const TShaderManager& shaders);
