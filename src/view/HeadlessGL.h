// A headless OpenGL context for tools and tests: EGL on Mesa's surfaceless platform, desktop
// OpenGL with the compatibility profile, drawing into a framebuffer object with an RGBA8
// colour buffer and a 24-bit depth / 8-bit stencil buffer. Needs no display server.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class THeadlessGL {
 public:
  // Makes a context with a width x height framebuffer and makes it current on this thread.
  // Returns null and sets *error to one line naming the failure when no context can be had.
  static std::unique_ptr<THeadlessGL> Create(int width, int height, std::string* error);
  // Releases the framebuffer and makes no context current; the EGL context itself lives until
  // the process ends.
  ~THeadlessGL();
  THeadlessGL(const THeadlessGL&) = delete;
  THeadlessGL& operator=(const THeadlessGL&) = delete;

  // Reads the framebuffer as RGBA8, bottom row first.
  std::vector<std::uint8_t> ReadPixels() const;

  int Width() const { return W; }
  int Height() const { return H; }

 private:
  THeadlessGL() = default;
  void* Display = nullptr;
  void* Context = nullptr;
  unsigned Framebuffer = 0, ColourBuffer = 0, DepthBuffer = 0;
  int W = 0, H = 0;
};
