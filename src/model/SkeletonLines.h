// The lines "Show Skeleton" draws for a skeletal model: each bone from its parent's origin to its
// own, in the pose shown now. GL-free, so the view draws and the tests check the same lines.
#pragma once

#include <vector>

#include "engine/math3d.h"
#include "model/UnitMDC.h"

struct TBoneLine {
  TVec3 From;  // the parent's origin (model axes, game units)
  TVec3 To;    // the bone's origin
};

// One line per bone that has a parent, in bone order, for the pose shown now as the tags are
// (ShownTagPlacement): the clock's pose while playing and after it paused, else CurrentFrame's
// and NextFrame's bar positions lerped by the draw fraction, as a frame picked shows; into out,
// replaced. Empty for a vertex model or a mesh without a skeleton. Poses through the record's
// cache as the skinning does (model/SkeletalFrames.h).
void SkeletonBoneLines(const TMDCFile& m, std::vector<TBoneLine>& out);
