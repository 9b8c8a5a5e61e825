// The libraries a benchmark binary measures ours against, named with their versions in the JSON
// context of its output ("peer:NAME": "VERSION"), so that bench_table prints each peer's name and
// version beside its figure.
#pragma once

#include <benchmark/benchmark.h>

#include <initializer_list>
#include <string>
#include <utility>

// A version number a header gives as bare tokens (LIBJPEG_TURBO_VERSION 2.1.5), as text.
#define VELKOR_BENCH_TEXT(x) VELKOR_BENCH_TEXT_(x)
#define VELKOR_BENCH_TEXT_(x) #x

// Google Benchmark's main with the peers recorded first; what runs before the benchmarks (a
// pinned time zone) is the caller's.
inline int RunBenchmarksWithPeers(int argc, char** argv,
                                  std::initializer_list<std::pair<const char*, std::string>> peers) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  for (const auto& [name, version] : peers) benchmark::AddCustomContext(std::string("peer:") + name, version);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
