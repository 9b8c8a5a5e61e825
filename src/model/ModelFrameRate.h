// The rate at which a model's frames play as its clock plays them: what the view shows over
// time, and so what an export keys its frames at. GL-free.
#pragma once

#include "model/UnitMDC.h"

// Frames a second of the frames the record shows (its frame bar's): for a skeletal model the rate
// of the animation its legs play (the skeleton's frames whole at kWholeModelFps); for a vertex model
// playing a named animation (a weapon config's, a character's head animation) that animation's
// rate (AnimationFps); otherwise ten a second (1 / kFrameDuration). Always above 0 and finite.
double ModelFrameRate(const TMDCFile& model);
