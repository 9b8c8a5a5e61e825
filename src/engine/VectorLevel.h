// The vector instructions a hand-vectorised loop may use. The loops of the TGA run-length and
// MDC frame decoders take the widest form they have up to the level they are given (by default
// what the processor has), so that each form can be run on the same input and their results
// compared, whichever processor the tests run on.
#pragma once

// In increasing order; on an x86 processor each level includes the ones below it.
enum class TVectorLevel {
  Plain,  // no vector instructions of our own
  SSE2,
  SSSE3,
  AVX2,
};

// The highest level this processor has (Plain off x86), asked once.
TVectorLevel ProcessorVectorLevel();

// The level's name as messages show it ("AVX2").
const char* VectorLevelName(TVectorLevel level);
