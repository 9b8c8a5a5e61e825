// One headless OpenGL context per test process, made on first use.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../common/MessageCapture.h"
#include "view/HeadlessGL.h"

// Makes the process's context current on first call; a test that needs OpenGL asserts on it,
// so a machine without a context fails with the reason instead of skipping.
inline ::testing::AssertionResult HaveGL() {
  static std::string error;
  static const std::unique_ptr<THeadlessGL> gl = THeadlessGL::Create(64, 64, &error);
  if (gl) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << error;
}
