/*
 * Decides from an MDX header alone whether its counts can be believed, by checking that the tables
 * they describe fit in the file. The checks build on each other, so their order matters: later
 * arithmetic relies on counts bounded earlier.
 */
#include "formats/MDXHeaderCounts.h"

#include <cstring>

#include "engine/BinaryReader.h"

namespace {

bool Refuse(std::string* why, const char* text) {
  if (why != nullptr) *why = text;
  return false;
}

}  // namespace

bool ReadMDXHeaderCounts(const std::uint8_t* data, std::size_t size, std::uint64_t fileSize, TMDXHeaderCounts& out,
                         std::string* why) {
  // Reset first, so a refused header leaves both counts 0.
  out = TMDXHeaderCounts{};
  const TBinaryReader r{data, size};
  if (data == nullptr || !r.SpanFits(0, 1, kMDXHeaderBytes)) return Refuse(why, "shorter than an MDX header");
  if (std::memcmp(data, "MDXW", 4) != 0 || r.I32(4) != 2) return Refuse(why, "no MDX file of version 2 (MDX Header Error)");
  // Widened to 64 bits so that the sums and products below cannot overflow.
  const std::int64_t frames = r.I32(72), bones = r.I32(76), ofsFrames = r.I32(80), ofsBones = r.I32(84), ofsEnd = r.I32(92);
  if (bones < 1 || bones > kMaxMDXBones) return Refuse(why, "a bone count outside 1 to 128");
  if (frames < 1) return Refuse(why, "no frames");
  if (ofsEnd < static_cast<std::int64_t>(kMDXHeaderBytes) || static_cast<std::uint64_t>(ofsEnd) > fileSize)
    return Refuse(why, "an end offset outside the header size to the file size");
  const std::int64_t frameBytes = 52 + 12 * bones;
  // For 10 bones a frame takes 172 bytes, so 1000 bytes of room hold at most 5 frames. If
  // ofsFrames lies past ofsEnd the quotient is zero or negative, and frames, at least 1 by now, is
  // refused.
  if (ofsFrames < static_cast<std::int64_t>(kMDXHeaderBytes) || frames > (ofsEnd - ofsFrames) / frameBytes)
    return Refuse(why, "frames outside the file");
  if (ofsBones < static_cast<std::int64_t>(kMDXHeaderBytes) || ofsBones + 80 * bones > ofsEnd)
    return Refuse(why, "bones outside the file");
  out.NumFrames = static_cast<std::int32_t>(frames);
  out.NumBones = static_cast<std::int32_t>(bones);
  return true;
}
