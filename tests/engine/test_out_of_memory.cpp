#include "engine/OutOfMemory.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Exhausted memory anywhere in a program's body ends it with a message and status 1; its own
// status and every other exception pass through as they are.
TEST(OutOfMemory, ABadAllocEndsTheProgramWithAMessageAndStatusOne) {
  testing::internal::CaptureStderr();
  const int status = RunReportingOutOfMemory("velkor-test", []() -> int {
    throw std::bad_alloc();
  });
  EXPECT_EQ(status, 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "velkor-test: out of memory\n");

  EXPECT_EQ(RunReportingOutOfMemory("velkor-test", [] { return 7; }), 7);
  EXPECT_THROW(RunReportingOutOfMemory("velkor-test", []() -> int { throw std::runtime_error("other"); }),
               std::runtime_error);
}

}  // namespace
