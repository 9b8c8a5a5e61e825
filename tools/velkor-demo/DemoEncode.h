// Turns sampled demo surfaces into the blocks of an MDC file (or the frames of an MD3 file): full base blocks every few
// frames and compressed blocks of one-byte offsets in between, with base normals as longitude
// and latitude bytes and compressed normals picked from the 256-entry table.
#pragma once

#include <array>
#include <cstdint>

#include "DemoMesh.h"
#include "formats/MD3Writer.h"
#include "formats/MDCWriter.h"

// Encodes a surface. Frame 0 and every frame keyInterval frames after the last base block
// gets a base block; so does a frame whose offsets from the last base block do not fit the
// one-byte codes. Every frame has a compressed block (all offsets zero on a base frame), so
// the decoded normal, the base normal plus the compressed one made unit length, is under
// control on every frame: the base normal is the one of the bytes nearest to the base frame's
// normal, and the compressed one is chosen to bring the sum closest to the frame's own
// normal. Identical blocks are stored once, so a surface that does not move costs one block
// of each kind. The surface must hold Frames frames of equal vertex counts.
TMDCWriterSurface EncodeSurface(const TDemoSurface& surface, int keyInterval);

// Encodes a surface as MD3 stores it: every frame in full, positions in 1/64 and normals as
// longitude and latitude bytes.
TMD3WriterSurface EncodeMD3Surface(const TDemoSurface& surface);

// One tag frame: origin in file units and angles in degrees, in the file's fixed point.
std::array<std::int16_t, 6> EncodeTag(const TVec3& origin, const TVec3& anglesDegrees);
