// Turns sampled demo surfaces into the blocks of an MDC file: full base blocks every few
// frames and compressed blocks of one-byte offsets in between, with normals picked from the
// 256-entry normal table.
#pragma once

#include <array>
#include <cstdint>

#include "DemoMesh.h"
#include "model/MDCWriter.h"

// The index of the normal-table entry nearest in direction to n (file axes, any length > 0).
std::uint8_t NearestNormalIndex(const TVec3& n);

// Encodes a surface. Frame 0 and every frame keyInterval frames after the last base block
// gets a base block; so does a frame whose offsets from the last base block do not fit the
// one-byte codes. Every frame has a compressed block (all offsets zero on a base frame), so
// the decoded normal, the mean of the base and the compressed normal, is under control on
// every frame: the base normal is the table entry nearest in direction (for a shortened
// normal, one of the pair of entries whose mean fits it best), and the compressed one is
// chosen to bring the mean closest to the surface's normal (two opposite entries cancel). Identical blocks are stored once, so a surface that does not move costs one block
// of each kind. The surface must hold Frames frames of equal vertex counts.
TMDCWriterSurface EncodeSurface(const TDemoSurface& surface, int keyInterval);

// One tag frame: origin in file units and angles in degrees, in the file's fixed point.
std::array<std::int16_t, 6> EncodeTag(const TVec3& origin, const TVec3& anglesDegrees);
