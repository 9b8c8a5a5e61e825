// PNG files for the renderer's pictures and the tests that read them back (libpng).
#pragma once

#include <string>

#include "textures/DecodedImage.h"

// Writes an RGBA or RGB picture (rows bottom first, as OpenGL reads them) as a PNG file with the
// top row first. Returns false and sets *error when the file cannot be written.
bool WritePNGFile(const std::string& path, const TDecodedImage& image, std::string* error = nullptr);

// Reads a PNG file into an RGBA picture with rows bottom first. Returns false on any failure.
bool ReadPNGFile(const std::string& path, TDecodedImage& image);
