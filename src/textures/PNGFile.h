// PNG files for the renderer's pictures and the tests that read them back, and PNG bytes in
// memory for the glTF export (libpng).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "textures/DecodedImage.h"

// Writes an RGBA or RGB picture (rows bottom first, as OpenGL reads them) as a PNG file with the
// top row first, through SaveBytes: the file appears whole or not at all, a file already at
// path staying as it was on a failure. Returns false and sets *error when the picture is
// smaller than its size says or the file cannot be written completely.
bool WritePNGFile(const std::string& path, const TDecodedImage& image, std::string* error = nullptr);

// The bytes of a PNG file of an RGBA or RGB picture (rows bottom first) with the top row first,
// written to out. Returns false and sets *error when the picture is smaller than its size says
// or libpng fails; out is then unspecified.
bool EncodePNG(const TDecodedImage& image, std::vector<std::uint8_t>& out, std::string* error = nullptr);

// Reads a PNG file into an RGBA picture with rows bottom first. Returns false on any failure.
bool ReadPNGFile(const std::string& path, TDecodedImage& image);

// Reads the size bytes at data, a whole PNG file, into an RGBA picture with rows bottom first.
// Returns false on any failure.
bool DecodePNG(const std::uint8_t* data, std::size_t size, TDecodedImage& image);
