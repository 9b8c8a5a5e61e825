/*
 * Prices a texture in bytes and admits it against a running total; a caller takes the cost from
 * TextureMemoryBytes and passes it to Charge before uploading.
 */
#include "textures/TextureBudget.h"

#include "engine/Messages.h"

namespace {

constexpr std::uint64_t kMB = std::uint64_t{1} << 20;

// The power of two GLU's mip-map builder scales a side to: the highest set bit, or the next
// power up when the two highest bits are both set.
std::uint64_t GLUPowerOfTwo(std::uint64_t side) {
  if (side == 0) return 0;
  std::uint64_t p = 1;
  // Halving stops at the side's top two bits: 700 ends at 2 with p at 256 and gives 512, while
  // 1000 ends at 3 and gives 1024.
  while (side > 3) {
    side >>= 1;
    p <<= 1;
  }
  return side == 3 ? p * 4 : p * side;
}

}  // namespace

std::string TextureMemoryMessage(const std::string& fileName, std::uint64_t needed, std::uint64_t used,
                                 std::uint64_t limit) {
  return "Couldn't load \"" + fileName + "\": its texture needs " + std::to_string((needed + kMB - 1) / kMB) +
         " MB, and the textures loaded so far hold " + std::to_string(used / kMB) + " MB of the " +
         std::to_string(limit / kMB) + " MB all textures may use together. Pictures that do not fit are not loaded.";
}

bool TTextureBudget::Charge(const std::string& fileName, std::uint64_t bytes) {
  // A request above the whole limit skips Reclaim, since releasing every texture still could not
  // make it fit.
  if (!Fits(bytes) && bytes <= LimitBytes && Reclaim) Reclaim(bytes);
  if (Fits(bytes)) {
    UsedBytes += bytes;
    ChargedBytes += bytes;
    return true;
  }
  if (!Warned) {
    Warned = true;
    ShowMessageBox(kTextureMemoryCaption, TextureMemoryMessage(fileName, bytes, UsedBytes, LimitBytes));
  }
  return false;
}

std::uint64_t TextureMemoryBytes(std::uint32_t width, std::uint32_t height, bool mipmapped) {
  if (!mipmapped) return std::uint64_t{width} * height * 4;
  std::uint64_t w = GLUPowerOfTwo(width), h = GLUPowerOfTwo(height);
  if (w == 0 || h == 0) return 0;
  std::uint64_t total = 0;
  for (;;) {
    total += w * h * 4;
    if (w == 1 && h == 1) return total;
    // A side that reaches 1 stays there while the other halves on: 4 x 1 costs 16 + 8 + 4 = 28
    // bytes.
    w = w > 1 ? w / 2 : 1;
    h = h > 1 ? h / 2 : 1;
  }
}
