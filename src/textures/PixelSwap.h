// Copying pixels while exchanging their first and third byte (blue-green-red to red-green-blue),
// the inner loop of the TGA and BMP decoders. Uses SSSE3 byte shuffles where the processor has
// them, plain byte moves elsewhere; the results are the same.
#pragma once

#include <cstddef>
#include <cstdint>

// Copies n pixels of 3 bytes from src to dst (which must not overlap), swapping bytes 0 and 2.
void CopySwapRB3(const std::uint8_t* src, std::uint8_t* dst, std::size_t n);

// Copies n pixels of 4 bytes from src to dst (which must not overlap), swapping bytes 0 and 2.
void CopySwapRB4(const std::uint8_t* src, std::uint8_t* dst, std::size_t n);

// Copies n pixels of bpp bytes (4, or else 3) with the same exchange.
inline void CopySwapRB(const std::uint8_t* src, std::uint8_t* dst, std::size_t n, std::size_t bpp) {
  if (bpp == 4) {
    CopySwapRB4(src, dst, n);
  } else {
    CopySwapRB3(src, dst, n);
  }
}
