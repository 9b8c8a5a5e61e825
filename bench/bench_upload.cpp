// Texture upload of a decoded 1024 x 1024 picture in a headless context, apart from decoding.
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <cstdio>
#include <memory>

#include "textures/Textures.h"
#include "view/HeadlessGL.h"

namespace {

bool HaveContext() {
  static std::string error;
  static const std::unique_ptr<THeadlessGL> gl = THeadlessGL::Create(16, 16, &error);
  if (!gl) std::fprintf(stderr, "%s\n", error.c_str());
  return gl != nullptr;
}

void Upload(benchmark::State& state, bool noMipmaps) {
  if (!HaveContext()) {
    state.SkipWithError("no OpenGL context");
    return;
  }
  std::vector<std::uint8_t> pixels(1024 * 1024 * 4, 128);
  for (auto _ : state) {
    GLuint t = UploadTexture(1024, 1024, kGL_RGBA, pixels.data(), false, noMipmaps, kGL_TEXTURE_2D, kGL_REPEAT);
    glFinish();
    glDeleteTextures(1, &t);  // only here: the program itself never deletes a texture
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * pixels.size()));
}

void BM_UploadNoMipmaps(benchmark::State& state) { Upload(state, true); }
void BM_UploadMipmapped(benchmark::State& state) { Upload(state, false); }
BENCHMARK(BM_UploadNoMipmaps)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UploadMipmapped)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
