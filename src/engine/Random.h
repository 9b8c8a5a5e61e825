// The process-wide pseudo-random generator: seeded from the clock at start-up,
// seeded explicitly by tests so that blink times are repeatable.
#pragma once

#include <cstdint>

// Seeds the generator from the clock.
void Randomize();

// Seeds the generator with a fixed value.
void SetRandomSeed(std::uint32_t seed);

// A uniform whole number from 0 to range - 1; 0 when range is 0 or less.
std::int32_t RandomInt(std::int32_t range);
