// Expanding the run-length packets of a TGA file (type 10) into pixels: the inner loop of the
// TGA decoder, kept apart because its fast form writes past the end of each packet.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/VectorLevel.h"

// Bytes the caller must leave writable after the count * bpp output bytes: the fast loop
// stores whole 16-byte steps and may run up to this far past the picture's last pixel.
inline constexpr std::size_t kTGARunLengthSlack = 128;

// Reads packets from [in, end) until count pixels of bpp bytes (3 or 4) are written to dst one
// after another, each pixel with its first and third byte exchanged (B, G, R to R, G, B). A
// packet running past the last pixel is cut there, and only the bytes of the pixels used must be
// present. dst must hold count * bpp + kTGARunLengthSlack bytes; the slack bytes are left with
// unspecified values. Returns false when the data ends before count pixels (dst then holds a
// partial picture). most is the widest loop that may be used (AVX2 for four-byte pixels, SSSE3,
// or the plain one); every form gives the same pixels. Safe on untrusted input: nothing is read
// outside [in, end).
bool ExpandTGARunLength(const std::uint8_t* in, const std::uint8_t* end, std::uint8_t* dst, std::size_t count,
                        std::size_t bpp, TVectorLevel most = ProcessorVectorLevel());
