/*
 * Keeps one Mersenne Twister for the process; seeding restarts it and each draw from a positive
 * range advances it.
 */
#include "engine/Random.h"

#include <chrono>
#include <random>

namespace {
std::mt19937& Generator() {
  // Built on first use, so unseeded runs repeat the same sequence.
  static std::mt19937 gen(5489u);
  return gen;
}
}  // namespace

void Randomize() {
  const auto now = std::chrono::high_resolution_clock::now().time_since_epoch().count();
  Generator().seed(static_cast<std::uint32_t>(now ^ (now >> 32)));
}

void SetRandomSeed(std::uint32_t seed) { Generator().seed(seed); }

std::int32_t RandomInt(std::int32_t range) {
  if (range <= 0) return 0;
  std::uniform_int_distribution<std::int32_t> dist(0, range - 1);
  return dist(Generator());
}
