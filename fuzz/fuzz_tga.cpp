// Fuzz target of the TGA decoder: any bytes decode or fail cleanly, and a decoded picture
// holds exactly the pixels its sides say.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "textures/TGADecode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TDecodedImage img;
  const TDecodeResult r = DecodeTGA(data, size, "fuzz.tga", img);
  if (!r.Ok()) {
    FuzzCheck(img.Pixels.empty() && img.Width == 0, "a failed decode changed the output");
    return 0;
  }
  FuzzCheck(img.Channels == 3 || img.Channels == 4, "channels other than 3 or 4");
  FuzzCheck(img.Pixels.size() == std::uint64_t{img.Width} * img.Height * img.Channels, "pixel buffer size");
  FuzzCheck(std::uint64_t{img.Width} * img.Height <= kMaxDecodedPixels, "picture above the pixel limit");
  // 128 pixels per run packet of at least 4 bytes is the densest the format gets.
  FuzzCheck(std::uint64_t{img.Width} * img.Height <= 32 * std::uint64_t{size}, "picture too large for its file");
  return 0;
}
