// The inverse of the skeletal readers' decode: a rotation or a direction in the game's axes turned
// into the short angles (s * 360 / 65536 degrees) an MDX frame stores, chosen so that the matrix
// or direction our reader makes of them (AnglesToRows in model/SkeletalPose.h, from the same
// sines and cosines) lies closest to the one given. Pure functions, GL-free, safe on any values (a value that is not finite gives 0).
#pragma once

#include <array>
#include <cstdint>

#include "engine/math3d.h"

// The pitch, yaw and roll of rows (forward, left, up; a rotation, or near one): the exact angles
// are found, and of the whole-short neighbours of each (eight triples) the one whose decoded
// matrix differs least from rows (sum of squared differences) is returned.
std::array<std::int16_t, 3> RowsToShortAngles(const TVec3 rows[3]);

// The pitch and yaw whose offset direction (cp cy, cp sy, -sp), taken dist units from from, lands
// closest to target: the exact angles of target - from, then the best of their four whole-short
// neighbours. A target on from gives (0, 0). *landed, when given, receives where the decoded
// direction puts the point, computed in single precision as the reader computes it.
std::array<std::int16_t, 2> OffsetToShortAngles(const TVec3& from, const TVec3& target, float dist, TVec3* landed = nullptr);
