// A thumbnail's picture from what the headless view drew: the model alone, its coverage taken
// from two drawings over different backgrounds, drawn larger than the thumbnail and shrunk, so
// that its edges are smooth at any size. Plain code without OpenGL.
#pragma once

#include <cstdint>
#include <vector>

#include "textures/DecodedImage.h"

// Returns the model's picture from two drawings of the same frame, each width x height RGBA8
// (rows bottom first), one over an opaque black background and one over an opaque white one: a
// pixel's alpha is how little of the background shows through the model there (255 less the
// least rise of a channel from black to white), so it is 1 wherever the model covers the
// background opaquely, whatever its shaders do to the frame buffer's alpha, and partial only
// where its own blending lets the background through. Light that blended surfaces add (flames,
// glows) saturates over white, so it becomes as opaque as it is bright. The colour is the one
// over black divided by that alpha, so the picture composited over any background gives what
// the viewer would show there. Returns an empty picture (Width 0) when the buffers do not hold
// width x height pixels. Reads nothing outside them.
TDecodedImage MattePicture(const std::vector<std::uint8_t>& overBlack, const std::vector<std::uint8_t>& overWhite,
                           std::uint32_t width, std::uint32_t height);

// Returns picture (RGBA) shrunk by factor in each direction: each factor x factor block becomes
// one pixel with the blocks' mean alpha and the alpha-weighted mean colour (a transparent pixel
// lends no colour to an edge). Returns an empty picture when factor is 0, the picture is not
// RGBA or not whole, or its sides are not multiples of factor.
TDecodedImage ShrinkPicture(const TDecodedImage& picture, std::uint32_t factor);
