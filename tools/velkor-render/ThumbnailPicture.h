// A thumbnail's picture from what the headless view drew: the model alone on a transparent
// background, drawn larger than the thumbnail and shrunk, so that its edges are smooth at any
// size. Plain code without OpenGL.
#pragma once

#include <cstdint>
#include <vector>

#include "textures/DecodedImage.h"

// Returns the drawing of a width x height framebuffer (colour RGBA8 and depth, rows bottom
// first, cleared to transparent black and depth 1) as an RGBA picture whose alpha says where
// the model is: opaque where a surface wrote depth; elsewhere, where only blended surfaces
// without depth writes (glows, flames) added light to the black, as opaque as the brightest
// channel, with the colour brought back to full strength, so the light shows over any
// background. Returns an empty picture (Width 0) when the buffers do not hold width x height
// pixels. Reads nothing outside them.
TDecodedImage MattePicture(const std::vector<std::uint8_t>& colour, const std::vector<float>& depth,
                           std::uint32_t width, std::uint32_t height);

// Returns picture (RGBA) shrunk by factor in each direction: each factor x factor block becomes
// one pixel with the blocks' mean alpha and the alpha-weighted mean colour (a transparent pixel
// lends no colour to an edge). Returns an empty picture when factor is 0, the picture is not
// RGBA or not whole, or its sides are not multiples of factor.
TDecodedImage ShrinkPicture(const TDecodedImage& picture, std::uint32_t factor);
