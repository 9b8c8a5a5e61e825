// What the MD3 and MDC encoders store alike: positions as shorts of 1/64 unit, normals as the
// nearest latitude and longitude bytes, and each frame's record (bounds, local origin, radius,
// name) worked out from the frame's positions. GL-free.
#pragma once

#include <cstdint>
#include <string>

#include "convert/ConvertModel.h"
#include "formats/MDCWriter.h"

// The short of 1/64 units nearest to v, clamped to the short's range (the limits refuse a model
// past it before anything is encoded; NaN stores 0).
std::int16_t StoredCoordinate(float v);

// The stored vertex of position p and normal n: shorts of 1/64 and the nearest latitude and
// longitude bytes (formats/UnitMDC_Normals.h).
TMDCWriterBaseVertex StoredVertex(const TVec3& p, const TVec3& n);

// The record of frame f: the box around every surface's stored positions and every tag's origin in that
// frame (a zero box at the origin for a frame of neither), the local origin (0, 0, 0, as the game's
// own converters leave it: positions are never moved by it) and the radius of the sphere about it
// that holds the box (the game culls with it); the frame's name from the model's FrameNames, else
// "frame F".
TMDCWriterFrameBounds StoredFrameRecord(const TConvertModel& model, std::uint32_t f);
