// Fuzz target of the BMP decoder: any bytes decode or fail cleanly, and a decoded picture
// holds exactly the pixels its sides say.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "textures/BMPDecode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TDecodedImage img;
  const TDecodeResult r = DecodeBMP(data, size, "fuzz.bmp", img);
  if (!r.Ok()) {
    FuzzCheck(img.Pixels.empty() && img.Width == 0, "a failed decode changed the output");
    return 0;
  }
  FuzzCheck(img.Channels == 3, "channels other than 3");
  FuzzCheck(img.Pixels.size() == std::uint64_t{img.Width} * img.Height * img.Channels, "pixel buffer size");
  FuzzCheck(std::uint64_t{img.Width} * img.Height <= kMaxDecodedPixels, "picture above the pixel limit");
  FuzzCheck(std::uint64_t{img.Width} * img.Height * 3 <= size, "picture too large for its file");
  return 0;
}
