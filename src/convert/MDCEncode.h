// A model in the converter's terms written as an MDC file, compressed as the game's own converter
// compresses: frame 0, and every frame that cannot be compressed, is a base frame (positions as
// shorts of 1/64 unit, normals as latitude and longitude bytes); any other frame is stored as
// one-byte offsets from the last base frame before it. GL-free.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "convert/ConvertModel.h"
#include "formats/MDCWriter.h"

// The compression: a frame is compressed against the last base frame when, on every surface,
// every vertex's offset from that frame's stored position is below kMDCMaxOffset units on every
// axis, each stored as code = offset / kMDCOffsetStep + 127 (rounded), and the position decoded
// from the codes lies within kMDCMaxError units of the true one, decoded both as the game decodes
// a code (steps of kMDCOffsetStep) and as our reader does (steps of 3.1 / 64, see model/UnitMDC.h),
// so that either finds the frame where it was meant. A frame that fails on any surface is a base
// frame for every surface.
inline constexpr float kMDCOffsetStep = 0.05f;
inline constexpr float kMDCMaxOffset = 127 * kMDCOffsetStep;  // 6.35
inline constexpr float kMDCMaxError = 0.1f;

// The code of an offset (|offset| < kMDCMaxOffset): offset / kMDCOffsetStep + 127, rounded.
std::uint8_t MDCOffsetCode(float offset);

// NearestMDCNormal remembered for the normals met before: a model's normals repeat (an MD3's are
// one of 65 536 pairs of bytes), and a lookup costs a fraction of the search. The answer is
// NearestMDCNormal's for every normal, by construction. One a model being encoded; 16 384 slots
// (256 KiB, within a core's second-level cache), a normal that meets another's slot searched again.
class TNearestNormalCache {
 public:
  TNearestNormalCache();
  std::uint8_t Nearest(const TVec3& n);
  // Nearest for count normals, into codes[v].Normal: the slots of a run are found and fetched
  // first, so that their loads from memory overlap rather than wait one after another.
  void NearestRun(const TVec3* normals, std::size_t count, TMDCWriterCompVertex* codes);

 private:
  struct TSlot {
    std::array<std::uint32_t, 3> Bits{};  // the normal's float bits
    std::uint8_t Index = 0;
    bool Filled = false;
  };
  static std::array<std::uint32_t, 3> BitsOf(const TVec3& n);
  std::size_t SlotOf(const std::array<std::uint32_t, 3>& bits) const;
  std::uint8_t Answer(TSlot& slot, const std::array<std::uint32_t, 3>& bits, const TVec3& n);
  std::vector<TSlot> Slots;
};

// The codes of a surface's frame against its base: true and codes filled (one per vertex, the
// normal the nearest entry of the 256-entry table to normals[v], through normalsSeen) when every
// vertex can be stored so, else false. base are the positions the base frame decodes to.
bool CompressFrame(const std::vector<TVec3>& base, const std::vector<TVec3>& positions, const std::vector<TVec3>& normals,
                   std::vector<TMDCWriterCompVertex>& codes, TNearestNormalCache& normalsSeen);

struct TMDCEncodeOptions {
  bool Compress = true;  // false: every frame a base frame (--no-compression)
};

struct TMDCEncodeStats {
  std::uint32_t BaseFrames = 0;
  std::uint32_t CompressedFrames = 0;
};

// The description the MDC writer takes for model: the frames as above, frame records as the MD3
// encoder makes them (local origin 0), tags as the MDC stores them (origin as shorts of 1/64,
// axes as pitch, yaw and roll in shorts of 360 / 32767 degrees). The caller has checked model
// against the engine's limits for an MDC (CheckEngineLimits with TLimitFormat::MDC). stats, when
// given, counts the base and compressed frames.
TMDCWriterModel MDCDescription(const TConvertModel& model, const TMDCEncodeOptions& options, TMDCEncodeStats* stats = nullptr);

// The bytes of the MDC file of model (MDCDescription through WriteMDC).
std::vector<std::uint8_t> MDCEncode(const TConvertModel& model, const TMDCEncodeOptions& options,
                                    TMDCEncodeStats* stats = nullptr);

// The three angles (pitch, yaw, roll in degrees) whose axes (model/ModelTags.h's
// TagAxesFromAngles, as the game turns them) are axes, a rotation.
std::array<float, 3> TagAnglesFromAxes(const std::array<TVec3, 3>& axes);
