// The normals of a model file. A base vertex stores its normal as a longitude byte and a
// latitude byte; a compressed vertex stores an index into a table of 256 unit normals. Both
// decode to unit vectors; the decoders hand them out in the view's axes (x, z, -y).
#pragma once

#include <array>
#include <cstdint>

#include "engine/math3d.h"

// The 256-entry table of the compressed vertices: 15 rings of constant latitude (0,
// -11.25 ... -78.75, then +11.25 ... +78.75 degrees), ring k holding 32 - 4|k| points at equal
// longitudes, components rounded to six decimals. In the file's axes; built once on first use.
const std::array<TVec3, 256>& MDCNormals();

// The compressed normal lookup N(i): entry i with its axes mapped to the view's, (x, z, -y).
const std::array<TVec3, 256>& MDCViewNormals();

// The normal of a base vertex from its longitude (byte 6) and latitude (byte 7) bytes, in the
// view's axes. Longitude lng and latitude lat are byte * 2 pi / 256; the normal in the file's
// axes is (cos lat * sin lng, sin lat * sin lng, cos lng), so in the view's it is
// (cos lat * sin lng, cos lng, -sin lat * sin lng): each component one single-precision product
// of the sines and cosines rounded to single precision (cos lng times 1). Unit length to within
// a few units of the last place. The decoders' tables are built from it, so they hold the same
// bits.
TVec3 LatLngNormal(std::uint8_t longitude, std::uint8_t latitude);

// The two bytes of a base vertex's normal.
struct TLatLng {
  std::uint8_t Longitude = 0;
  std::uint8_t Latitude = 0;
};

// The bytes whose normal comes nearest to n (file axes, any length above 0), each angle
// rounded to its nearest step; straight up or down takes latitude 0. A zero or non-finite
// vector gives (0, 0), straight up. Used by the writers.
TLatLng EncodeLatLng(const TVec3& n);

// The index of the compressed-normal entry nearest in direction to n (file axes, any length).
std::uint8_t NearestMDCNormal(const TVec3& n);
