/*
 * Finds the processor's vector level by run-time feature tests and maps levels to constant
 * strings.
 */
#include "engine/VectorLevel.h"

TVectorLevel ProcessorVectorLevel() {
#if defined(__x86_64__) || defined(__i386__)
  // Tested widest first, as the first hit wins: an AVX2 processor also has SSE2, so asking for
  // that first would yield SSE2.
  static const TVectorLevel level = __builtin_cpu_supports("avx2")    ? TVectorLevel::AVX2
                                    : __builtin_cpu_supports("ssse3") ? TVectorLevel::SSSE3
                                    : __builtin_cpu_supports("sse2")  ? TVectorLevel::SSE2
                                                                      : TVectorLevel::Plain;
  return level;
#else
  return TVectorLevel::Plain;
#endif
}

const char* VectorLevelName(TVectorLevel level) {
  switch (level) {
    case TVectorLevel::Plain:
      return "plain";
    case TVectorLevel::SSE2:
      return "SSE2";
    case TVectorLevel::SSSE3:
      return "SSSE3";
    case TVectorLevel::AVX2:
      return "AVX2";
  }
  // Reached only by a value outside the enumerators, such as a cast integer.
  return "?";
}
