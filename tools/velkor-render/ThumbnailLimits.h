// Bounds for a thumbnail run. A file manager runs the thumbnailer on whatever lands in a folder,
// so the run has a wall-clock limit, an address-space limit and no core dump, whatever the file.
#pragma once

#include <cstdint>
#include <string>

// A thumbnail draws the model this many times (over two backgrounds: see MattePicture).
inline constexpr std::uint64_t kThumbnailDrawings = 2;

// The most triangles one thumbnail draws, each shader stage of a surface and each drawing
// counted: real models have under 10 000 triangles of a few stages (about 100 000 in all), so a
// real file never comes near it nor near the time limit; a model beyond it is refused before
// anything is drawn.
inline constexpr std::uint64_t kThumbnailTriangleBudget = 2000000;

struct TThumbnailLimits {
  double Seconds = 10.0;                                     // wall-clock time, more than 0
  std::uint64_t AddressSpaceBytes = std::uint64_t{2} << 30;  // mapped memory of the process
};

// Applies limits to this process, before any other thread starts: when Seconds have passed the
// process writes one line to stderr and ends with status 1 at once (it has written no output
// file by then: see EndThumbnailTimeLimit), whatever signal mask and dispositions the caller
// handed down (the alarm's signal is unblocked and handled here); allocations beyond AddressSpaceBytes fail (left out
// in a build with AddressSanitizer, whose shadow memory is mapped before main); no core file is
// written; and the memory allocator keeps to few arenas, so the driver's threads do not eat the
// address space. Returns false and sets *error when a limit cannot be set.
bool LimitThumbnailRun(const TThumbnailLimits& limits, std::string* error);

// Stops the wall-clock limit, so the output file that follows is written whole or not at all.
void EndThumbnailTimeLimit();
