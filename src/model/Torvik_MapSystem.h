// The OpenGL state that a shader stage may change, set back to what plain drawing expects.
#pragma once

// No alpha test, depth writes on, no blending, no colour arrays on units 1 and 0 (unit 0 left
// active), colour white, culled face GL_FRONT. Needs the context current.
void ResetStageState();
