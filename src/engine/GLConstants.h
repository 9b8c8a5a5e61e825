// OpenGL enumerants with the values OpenGL defines, for code that must stay free of OpenGL
// headers: the shader records and keyword table, the texture loaders' parameters, the DDS
// format table. Each is named k + its OpenGL name, so a search for the OpenGL name finds both.
// Code that includes epoxy and calls OpenGL uses the GL_ names directly.
#pragma once

#include <cstdint>

// What the shader records and the keyword table store: signed, as the records keep -1 for a
// word the table does not know.
// Blend factors.
inline constexpr std::int32_t kGL_ZERO = 0x0000;
inline constexpr std::int32_t kGL_ONE = 0x0001;
inline constexpr std::int32_t kGL_SRC_COLOR = 0x0300;
inline constexpr std::int32_t kGL_ONE_MINUS_SRC_COLOR = 0x0301;
inline constexpr std::int32_t kGL_SRC_ALPHA = 0x0302;
inline constexpr std::int32_t kGL_ONE_MINUS_SRC_ALPHA = 0x0303;
inline constexpr std::int32_t kGL_DST_ALPHA = 0x0304;
inline constexpr std::int32_t kGL_ONE_MINUS_DST_ALPHA = 0x0305;
inline constexpr std::int32_t kGL_DST_COLOR = 0x0306;
inline constexpr std::int32_t kGL_ONE_MINUS_DST_COLOR = 0x0307;
inline constexpr std::int32_t kGL_SRC_ALPHA_SATURATE = 0x0308;
// Depth and alpha comparison functions.
inline constexpr std::int32_t kGL_LESS = 0x0201;
inline constexpr std::int32_t kGL_EQUAL = 0x0202;
inline constexpr std::int32_t kGL_LEQUAL = 0x0203;
inline constexpr std::int32_t kGL_GREATER = 0x0204;
inline constexpr std::int32_t kGL_GEQUAL = 0x0206;
inline constexpr std::int32_t kGL_ALWAYS = 0x0207;
// Faces to cull.
inline constexpr std::int32_t kGL_FRONT = 0x0404;
inline constexpr std::int32_t kGL_BACK = 0x0405;

// What the texture loaders take and the DDS format table holds: unsigned, as OpenGL's GLenum.
// Texture target and wrap modes.
inline constexpr std::uint32_t kGL_TEXTURE_2D = 0x0DE1;
inline constexpr std::uint32_t kGL_REPEAT = 0x2901;
inline constexpr std::uint32_t kGL_CLAMP_TO_EDGE = 0x812F;
// Pixel formats of uploaded data.
inline constexpr std::uint32_t kGL_RGB = 0x1907;
inline constexpr std::uint32_t kGL_RGBA = 0x1908;
inline constexpr std::uint32_t kGL_BGR = 0x80E0;
inline constexpr std::uint32_t kGL_BGRA = 0x80E1;
// Pixel types of uploaded data.
inline constexpr std::uint32_t kGL_UNSIGNED_BYTE = 0x1401;
inline constexpr std::uint32_t kGL_UNSIGNED_SHORT_5_6_5 = 0x8363;
inline constexpr std::uint32_t kGL_UNSIGNED_SHORT_1_5_5_5_REV = 0x8366;
// Internal formats of textures.
inline constexpr std::uint32_t kGL_RGB5 = 0x8050;
inline constexpr std::uint32_t kGL_RGB8 = 0x8051;
inline constexpr std::uint32_t kGL_RGB5_A1 = 0x8057;
inline constexpr std::uint32_t kGL_RGBA8 = 0x8058;
inline constexpr std::uint32_t kGL_COMPRESSED_RGBA_S3TC_DXT1_EXT = 0x83F1;
inline constexpr std::uint32_t kGL_COMPRESSED_RGBA_S3TC_DXT3_EXT = 0x83F2;
inline constexpr std::uint32_t kGL_COMPRESSED_RGBA_S3TC_DXT5_EXT = 0x83F3;
