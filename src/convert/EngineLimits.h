// The limits of the engines of the game's family, checked before anything is written: what a
// model may hold so that the engine named loads it. The figures come from the engines' public
// sources; "any" is the strictest of them, so a model that passes it loads in every one. GL-free.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "convert/ConvertModel.h"

struct TEngineProfile {
  std::string_view Name;
  std::uint32_t MaxVertices = 0;   // per surface
  std::uint32_t MaxTriangles = 0;  // per surface
  std::uint32_t MaxLodFiles = 0;   // levels of detail a map model is looked up in, the model itself included
};

// The limits every engine of the family shares.
inline constexpr std::uint32_t kMaxModelSurfaces = 32;
inline constexpr std::uint32_t kMaxModelFrames = 1024;
inline constexpr std::uint32_t kMaxModelTags = 16;
inline constexpr std::uint32_t kMaxSurfaceShaders = 256;
inline constexpr std::size_t kMaxStoredNameBytes = 63;  // models, surfaces, shaders, tags: 64 bytes with the zero
inline constexpr std::size_t kMaxFrameNameBytes = 15;
inline constexpr std::uint32_t kMaxSkinSurfaceLines = 32;
// Positions are shorts of 1/64 unit: -32768 … 32767.
inline constexpr float kMaxStoredCoordinate = 32767.0f / 64.0f;
inline constexpr float kMinStoredCoordinate = -32768.0f / 64.0f;

// Every profile, "any" first: any, rtcw-mp, rtcw-sp, et, etlegacy, q3.
const std::vector<TEngineProfile>& EngineProfiles();

// The profile named name (exactly as listed), nullptr for none.
const TEngineProfile* FindEngineProfile(std::string_view name);

// The profile names, comma-separated, for usage texts and messages.
std::string EngineProfileNames();

// What is written, for the checks that depend on the format: an MDC stores tag origins as
// shorts and tag axes as angles, so its tags are bounded as positions and must be rotations.
enum class TLimitFormat : std::uint8_t { MD3, MDC };

// Every limit of profile that model breaks, each one message naming the thing, its count or
// value, the limit and the profile (a position outside the stored range names the surface,
// vertex and frame and suggests --scale). Empty when the model fits. Checks surface, vertex,
// triangle, frame and tag counts; the lengths and bytes of the names of the model, surfaces,
// shaders, tags and frames; every position, normal, texture coordinate and tag value being
// finite; positions within the stored range; tag axes that are not degenerate (and for an MDC
// orthonormal and not mirrored); triangle indices within their surface. Safe on any model.
std::vector<std::string> CheckEngineLimits(const TConvertModel& model, const TEngineProfile& profile, TLimitFormat format);

// The check of one stored surface's shader references, which the converter's description keeps
// one of: a message when count passes kMaxSurfaceShaders, else "".
std::string CheckSurfaceShaderCount(const std::string& surface, std::uint32_t count, const TEngineProfile& profile);

// The check of a skin a model is converted in or checked with: a message naming skin (its file
// name) when lines (TModelSkin::SurfaceLines) passes kMaxSkinSurfaceLines, else "".
std::string CheckSkinSurfaceLines(const std::string& skin, std::uint32_t lines, const TEngineProfile& profile);

// A scale that brings the largest coordinate magnitude largest within the stored range, rounded
// down to two significant digits (0.5, 0.25, 0.12 …), for the message that suggests --scale.
float SuggestedScale(float largest);
