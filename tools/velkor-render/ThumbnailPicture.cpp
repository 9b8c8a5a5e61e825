/*
 * Recovers a transparent picture from two drawings of the same scene and scales such pictures
 * down. MattePicture finds each pixel's alpha and divides it out of the colour; ShrinkPicture
 * averages blocks of pixels in that form. Both return an empty picture when the sizes do not fit.
 */
#include "ThumbnailPicture.h"

#include <algorithm>

TDecodedImage MattePicture(const std::vector<std::uint8_t>& overBlack, const std::vector<std::uint8_t>& overWhite,
                           std::uint32_t width, std::uint32_t height) {
  const std::size_t pixels = std::size_t{width} * height;
  if (overBlack.size() != pixels * 4 || overWhite.size() != pixels * 4) return {};
  TDecodedImage out{width, height, 4, overBlack};
  for (std::size_t i = 0; i < pixels; ++i) {
    std::uint8_t* p = &out.Pixels[i * 4];
    const std::uint8_t* w = &overWhite[i * 4];
    // Over black a pixel is colour x alpha; over white colour x alpha + (1 - alpha). A channel
    // that rose less (a blend that darkens, rounding) speaks for the model, so the least rise.
    int rise = 255;
    // A channel that is darker over white counts as a rise of 0, which makes the pixel opaque.
    for (int c = 0; c < 3; ++c) rise = std::min(rise, std::max(0, w[c] - p[c]));
    const int alpha = 255 - rise;
    p[3] = static_cast<std::uint8_t>(alpha);
    // Rounds to nearest: 100 over black and 227 over white in each channel give alpha 128 and
    // (25500 + 64) / 128 = 199. Alpha 0 gives black and avoids a division by zero.
    for (int c = 0; c < 3; ++c)
      p[c] = alpha > 0 ? static_cast<std::uint8_t>(std::min(255, (p[c] * 255 + alpha / 2) / alpha)) : 0;
  }
  return out;
}

TDecodedImage ShrinkPicture(const TDecodedImage& picture, std::uint32_t factor) {
  // Zero is tested first because the remainders below would divide by it.
  if (factor == 0 || picture.Channels != 4 || picture.Width % factor != 0 || picture.Height % factor != 0 ||
      picture.Pixels.size() != std::size_t{picture.Width} * picture.Height * 4)
    return {};
  const std::uint32_t w = picture.Width / factor, h = picture.Height / factor;
  TDecodedImage out{w, h, 4, std::vector<std::uint8_t>(std::size_t{w} * h * 4)};
  const std::uint64_t samples = std::uint64_t{factor} * factor;
  for (std::uint32_t y = 0; y < h; ++y)
    for (std::uint32_t x = 0; x < w; ++x) {
      std::uint64_t weighted[3] = {0, 0, 0}, alpha = 0;
      for (std::uint32_t dy = 0; dy < factor; ++dy) {
        const std::uint8_t* row = &picture.Pixels[((std::size_t{y} * factor + dy) * picture.Width + x * factor) * 4];
        for (std::uint32_t dx = 0; dx < factor; ++dx) {
          const std::uint8_t* p = row + dx * 4;
          // Weighting by alpha keeps the colour of transparent pixels out of the average.
          for (int c = 0; c < 3; ++c) weighted[c] += std::uint64_t{p[c]} * p[3];
          alpha += p[3];
        }
      }
      std::uint8_t* q = &out.Pixels[(std::size_t{y} * w + x) * 4];
      // With factor 2, one opaque pixel of 200 and three transparent ones give (51000 + 127) / 255
      // = 200 and alpha (255 + 2) / 4 = 64.
      for (int c = 0; c < 3; ++c) q[c] = alpha ? static_cast<std::uint8_t>((weighted[c] + alpha / 2) / alpha) : 0;
      q[3] = static_cast<std::uint8_t>((alpha + samples / 2) / samples);
    }
  return out;
}
