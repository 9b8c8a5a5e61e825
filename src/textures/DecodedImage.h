// What the image decoders produce and how they report a failure. The decoders are plain CPU
// code over the bytes of a file: no OpenGL, no file access, safe on any input.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A decoded picture as the texture upload takes it: Height rows of Width pixels, tightly
// packed, the bottom row first; 3 bytes R, G, B or 4 bytes R, G, B, A per pixel.
struct TDecodedImage {
  std::uint32_t Width = 0;
  std::uint32_t Height = 0;
  std::uint32_t Channels = 0;  // 3 or 4
  std::vector<std::uint8_t> Pixels;
};

enum class TDecodeStatus {
  Ok,
  Message,  // failed; Caption and Text are to be shown to the user
  Silent,   // failed without a message
};

struct TDecodeResult {
  TDecodeStatus Status = TDecodeStatus::Silent;
  std::string Caption;
  std::string Text;
  static TDecodeResult Success() { return {TDecodeStatus::Ok, {}, {}}; }
  static TDecodeResult Shown(std::string caption, std::string text) {
    return {TDecodeStatus::Message, std::move(caption), std::move(text)};
  }
  static TDecodeResult Quiet() { return {TDecodeStatus::Silent, {}, {}}; }
  bool Ok() const { return Status == TDecodeStatus::Ok; }
};

// The largest picture any decoder accepts, in pixels (8192 x 8192): far above what a game
// texture needs, and a bound on what a hostile header can make us allocate.
inline constexpr std::uint64_t kMaxDecodedPixels = std::uint64_t{1} << 26;
