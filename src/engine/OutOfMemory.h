// The last line of defence of every program against exhausted memory: a std::bad_alloc that
// nothing below caught ends the program with a message and exit status 1 instead of an abort
// (an uncaught exception calls std::terminate, which leaves a core file and no reason).
// Header-only; each program's main runs its body through it.
#pragma once

#include <cstdio>
#include <new>

// Runs body (the whole of a program's main, returning its exit status) and returns what it
// returns. When memory runs out anywhere in it (std::bad_alloc, also one that unwinds through
// Qt's event loop), writes "PROGRAM: out of memory" to stderr and returns 1. Allocates nothing
// itself on that path. Other exceptions pass through unchanged.
template <typename TBody>
int RunReportingOutOfMemory(const char* program, TBody body) {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "%s: out of memory\n", program);
    return 1;
  }
}
