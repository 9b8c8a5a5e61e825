// "Show Skeleton": the bones of a skeletal model drawn as lines from their parents and its tags
// as short three-colour axes with their names, over the model. Needs the view's context current
// with the camera set, as DrawModel does.
#pragma once

#include "model/UnitMDC.h"

// Length of a tag's axes in the skeleton drawing, in model units: short beside a body's bones.
inline constexpr float kSkeletonTagLength = 3.0f;

// Draws model's bones (SkeletonBoneLines) in yellow and every tag it shows now
// (ShownTagPlacement) as red forward, green left and blue up lines of kSkeletonTagLength with its
// name beside the origin in the font colour, all through model's matrix and over everything.
// Draws nothing for a model without a skeleton, unless withTags: then a vertex model's tags are
// drawn so (a model of tags only shows what it has). Leaves depth testing and texturing on, as a
// model's drawing has them.
void DrawSkeleton(const TMDCFile& model, bool withTags = false);
