// stb_image as a second decoder of the same bytes: the benchmarks' peer for TGA, BMP and JPEG and
// the tests' second opinion on our pixels. Only benchmarks and tests link it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A picture as stb_image gives it: rows top first, Channels bytes a pixel as stored (1 grey,
// 3 R, G, B, 4 R, G, B, A).
struct TStbPicture {
  int Width = 0;
  int Height = 0;
  int Channels = 0;
  std::vector<std::uint8_t> Pixels;
};

// Decodes the size bytes at data with stbi_load_from_memory (top row first) into channels
// channels a pixel, or the file's own count for 0. Returns false, with out left empty, where
// stb_image refuses the file.
bool StbDecode(const std::uint8_t* data, std::size_t size, TStbPicture& out, int channels = 0);

// The same decode at the default settings with nothing kept: what the benchmarks time. Returns
// whether it decoded.
bool StbDecodeAndFree(const std::uint8_t* data, std::size_t size);

// The version stb_image's header names ("2.27").
std::string StbImageVersionNumber();
