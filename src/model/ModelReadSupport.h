// What the MDC and the MD3 reader share (the failure, the budget and checked spans are
// formats/ReadBudget.h): the sections every surface has, and the load itself around each
// format's own header and body. Private to the model library.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/BinaryReader.h"
#include "formats/ReadBudget.h"
#include "model/UnitMDC.h"

// The size of a frame record, the same in both formats.
inline constexpr std::size_t kFrameRecordSize = 56;

// Reads NumFrames frame records at OfsFrames (checked to lie inside the file) into Frames
// (sized by SizeModelArrays).
void ReadFrameRecords(TMDCFile& m, const TBinaryReader& in);

// Sizes the frame, tag-name and tag arrays for the header's counts, after charging them to the
// budget, and sets NextFrame and BlinkSurface as a new load starts them.
void SizeModelArrays(TMDCFile& m, TMemoryBudget& budget);

// The sections every surface has, at offsets relative to pos: checks that its shader
// references, triangles and texture coordinates lie inside the file, charges and sizes every
// per-surface array (frame tables for numFrames frames; decoded vertices; draw vertices), then
// reads the shader references, the triangles (an index outside the vertices fails the load)
// and the texture coordinates. label starts every failure reason ("surface 3: ").
// The caller reads the frame tables and vertex blocks.
void ReadCommonSurfaceSections(TMDCSurface& s, std::uint64_t pos, const TBinaryReader& in, TMemoryBudget& budget,
                               std::uint32_t numFrames, const std::string& label);

// Fails the load when a surface other than the last ends inside its own header: the next one
// would overlap it (an end of 0 would read the same surface again and again).
void CheckSurfaceEnd(const TMDCSurface& s, std::uint32_t headerSize, bool last, std::uint32_t index);

// Appends surface i to the record: "h_blink" starts hidden and becomes BlinkSurface with a
// blink clock of 2 to 4 seconds, every other surface starts visible.
void AddSurface(TMDCFile& m, TMDCSurface&& surface, std::uint32_t i);

// What tells the two formats apart when a load starts.
struct TModelFormatReader {
  std::size_t HeaderSize;
  const char* Ident;          // the four identifier bytes
  std::uint32_t Version;
  const char* HeaderCaption;  // the header error's caption
  void (*ReadHeader)(const TBinaryReader& in, TMDCFile& m);  // the header, into the record
  // The rest, with the load's budget; throws TLoadFailure. The reader's bytes are the record's
  // FileBytes, which the surfaces' vertex views may point into; fileName names the file.
  void (*ReadBody)(TMDCFile& m, const TBinaryReader& in, TMemoryBudget& budget, const std::string& fileName);
};

// A load of bytes (the file fileName) into m by format: the record made not loaded; a file
// shorter than the header fails silently, leaving the previous arrays; the header read and the
// arrays and kept bytes emptied; a wrong identifier or version shows the header error ("Header
// Error:", the file name as passed, the four identifier bytes, those not printable ASCII as
// \xNN, and the version as an unsigned decimal number, CR separated) and fails; then the bytes
// are kept in FileBytes (charged to the budget) and the body read, which either fails (a
// TLoadFailure or an allocation failure: Loaded false) or is finished with both decoded frames
// of every surface, an identity matrix and Loaded. Returns m.Loaded; the reason of a failure,
// and whether it was shown, go to *failure when given.
// storedSize is the budget's (the compressed size of an archive member).
bool LoadModelBytes(TMDCFile& m, std::vector<std::uint8_t>&& bytes, const std::string& fileName,
                    TMDCLoadFailure* failure, const TModelFormatReader& format, std::uint64_t storedSize = UINT64_MAX);
