// A tag drawn as short three-colour axes with its name: the skeleton drawing's tags and the tag
// the Tags tab marks. Needs the view's context current with the camera set, as DrawModel does.
#pragma once

#include <string>

#include "model/ModelTags.h"

// Draws the tag placed at (in a model's file axes, carried to the view's and through matrix, the
// model's column-major 4 x 4 Matrix, as its vertices go) as red forward, green left and blue up
// lines of length from its origin, and name beside the origin in the font colour. Leaves the
// colour at the font colour; the caller turns depth testing and texturing off and on around it.
void DrawTagAxes(const TTagPlacement& at, const float* matrix, float length, const std::string& name);
