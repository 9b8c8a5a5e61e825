// Reading an MD3 model into the model record. An MD3 file stores every frame of a surface as a
// full block of vertices, so in the record every frame is a base frame of its own (frame f uses
// base block f) and none has compressed data; the frames' local origins are kept as read but
// not added to the positions. Tags carry an axis matrix instead of angles. Everything after
// loading (animation, interpolation, blink surface, shader binding, drawing) is the MDC path.
//
// Layout (little-endian; names are 64-byte fields up to their first zero byte; surface offsets
// are relative to the surface's start):
//   header (108 bytes): ident "IDP3", version i32 = 15, name, flags, NumFrames, NumTags,
//     NumSurfaces, NumSkins, OfsFrames, OfsTags, OfsSurfaces, OfsEnd (i32);
//   frames (56 bytes each): min and max bounds, local origin (3 x f32 each), radius f32, name[16];
//   tags (112 bytes each, NumFrames x NumTags, all tags of frame 0 first): name, origin
//     3 x f32, axis 3 x 3 f32;
//   surfaces, each OfsEnd bytes after the one before: header (108 bytes) ident "IDP3", name,
//     flags, NumFrames, NumShaders, NumVerts, NumTriangles, OfsTriangles, OfsShaders, OfsSt,
//     OfsXyzNormals, OfsEnd (i32); shader references (68 bytes: name, index i32); triangles
//     (3 x i32); texture coordinates (2 x f32 per vertex); vertices (NumFrames x NumVerts
//     records of 8 bytes, frame by frame: x, y, z as i16 in units of 1/64, then the normal's
//     longitude and latitude bytes).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/UnitMDC.h"

// Reads the MD3 file fileName into model and reports success in model.Loaded. fileName is a
// native path or a locator of the program's game files, as for LoadMDC. Throws EInOutError,
// leaving model unchanged, when the file cannot be opened or read.
// A wrong identifier or version shows the "MD3 Header Error" message and returns false.
// Every other fault is a silent failed load: a negative count, a section outside the file, a
// surface whose frame count differs from the header's, a triangle index outside the surface's
// vertices, a surface end that would re-read its own header, more than 65536 frames, more than
// 1 000 000 triangles or vertices, or data that would need far more memory than the file's
// size justifies. A surface whose identifier is
// not "IDP3" ends the list of surfaces, as in an MDC file. Returns model.Loaded; when it is
// false and failure is given, *failure says why and whether that was shown. Safe on untrusted
// files.
bool LoadMD3(TMDCFile& model, const std::string& fileName, TMDCLoadFailure* failure = nullptr);

// The same over the bytes of a file read already; fileName only names it in the header error.
// A loaded record keeps the bytes (FileBytes): pass them moved to spare a copy. storedSize as
// for LoadMDC. Never throws for the file's contents.
bool LoadMD3(TMDCFile& model, std::vector<std::uint8_t> bytes, const std::string& fileName,
             TMDCLoadFailure* failure = nullptr);
bool LoadMD3(TMDCFile& model, std::vector<std::uint8_t> bytes, const std::string& fileName, TMDCLoadFailure* failure,
             std::uint64_t storedSize);
