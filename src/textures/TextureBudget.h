// The memory all textures of the program may hold together. Textures are kept from one load to
// the next (the shader manager's texture table), so without a ceiling the pictures that models
// and scripts name could fill the machine's memory, a few at a time. The budget is owned beside
// the texture table and handed to every load; when a texture would pass the ceiling, the owner
// is asked first to give back textures it no longer needs (Reclaim), and only what still does
// not fit is refused. Plain bookkeeping: no OpenGL.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

// 1 GiB of decoded RGBA, mip levels included: room for a few hundred textures of 1024 x 1024
// and three of the largest accepted picture (8192 x 8192, 358 MB with its levels).
inline constexpr std::uint64_t kTextureMemoryLimit = std::uint64_t{1} << 30;

// The caption and text of the message a refused picture shows: the file, what its texture
// needs, what the textures loaded so far hold and the ceiling, in whole MB (needs rounded up).
inline constexpr const char* kTextureMemoryCaption = "Texture Memory";
std::string TextureMemoryMessage(const std::string& fileName, std::uint64_t needed, std::uint64_t used,
                                 std::uint64_t limit);

class TTextureBudget {
 public:
  explicit TTextureBudget(std::uint64_t limit = kTextureMemoryLimit) : LimitBytes(limit) {}

  // Counts bytes for the texture of fileName when they fit under the ceiling and returns true.
  // Otherwise counts nothing, returns false and, for the first refusal since BeginRound (or
  // since the budget was made), shows TextureMemoryMessage through the message hook: one
  // message however many pictures a load refuses.
  // When bytes do not fit and a reclaimer is set, it is called first with the bytes wanted and
  // may Release textures; then they are counted if they fit now.
  bool Charge(const std::string& fileName, std::uint64_t bytes);

  // Gives back bytes of textures deleted (at most what is in use).
  void Release(std::uint64_t bytes) { UsedBytes -= bytes < UsedBytes ? bytes : UsedBytes; }

  // Sets the function Charge calls when a texture does not fit: it receives the bytes wanted
  // and releases what it can. An empty function (the default) reclaims nothing.
  void SetReclaim(std::function<void(std::uint64_t)> reclaim) { Reclaim = std::move(reclaim); }

  // Starts a new round of loads (one "Load Model"): its first refusal shows the message again.
  void BeginRound() { Warned = false; }

  std::uint64_t Used() const { return UsedBytes; }
  std::uint64_t Limit() const { return LimitBytes; }
  // Every byte charged since the budget was made, released or not: what one load charged is
  // the difference of two readings.
  std::uint64_t Charged() const { return ChargedBytes; }
  // Whether bytes more would be within the limit now: what Charge asks first, and what a
  // reclaimer asks to know when it has given back enough.
  bool Fits(std::uint64_t bytes) const { return bytes <= LimitBytes && UsedBytes <= LimitBytes - bytes; }

 private:
  std::uint64_t LimitBytes;
  std::uint64_t UsedBytes = 0;
  std::uint64_t ChargedBytes = 0;
  bool Warned = false;
  std::function<void(std::uint64_t)> Reclaim;
};

// Charges budget when there is one; a load without a budget (a tool loading one picture)
// counts nothing and always fits.
inline bool ChargeTexture(TTextureBudget* budget, const std::string& fileName, std::uint64_t bytes) {
  return budget == nullptr || budget->Charge(fileName, bytes);
}

// The bytes of RGBA a texture of width x height holds: one level at its own size, or, mip-mapped
// through GLU, every level GLU builds: each side first scaled to a power of two (the nearest
// one, 3 x 2^k going up, as GLU rounds), then halved down to 1 x 1.
std::uint64_t TextureMemoryBytes(std::uint32_t width, std::uint32_t height, bool mipmapped);
