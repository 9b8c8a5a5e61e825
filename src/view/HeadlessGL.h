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
  // What the end of the object does with the EGL context (the display stays initialised until
  // the process ends either way: see the destructor).
  enum class TEnd {
    KeepUntilExit,  // it stays until the process ends: tools and tests
    Release,        // it is destroyed at once: a program that must leave nothing behind (thumbnails)
  };

  // Makes a context with a width x height framebuffer and makes it current on this thread.
  // Returns null and sets *error to one line naming the failure when no context can be had;
  // with TEnd::Release whatever was made of it is released again first.
  static std::unique_ptr<THeadlessGL> Create(int width, int height, std::string* error,
                                             TEnd end = TEnd::KeepUntilExit);
  // Releases the framebuffer and makes no context current; with TEnd::Release it also destroys
  // the context and releases the thread's EGL state, else the context lives until the process
  // ends.
  ~THeadlessGL();
  THeadlessGL(const THeadlessGL&) = delete;
  THeadlessGL& operator=(const THeadlessGL&) = delete;

  // Reads the framebuffer as RGBA8, bottom row first.
  std::vector<std::uint8_t> ReadPixels() const;
  // Reads the depth buffer, bottom row first: 1 where nothing was drawn since a clear to 1.
  std::vector<float> ReadDepth() const;

  int Width() const { return W; }
  int Height() const { return H; }

 private:
  explicit THeadlessGL(TEnd end) : End(end) {}
  TEnd End;
  void* Display = nullptr;
  void* Context = nullptr;
  bool Current = false;  // the context was made current, so its objects can be deleted
  unsigned Framebuffer = 0, ColourBuffer = 0, DepthBuffer = 0;
  int W = 0, H = 0;
};
