#include "view/HeadlessGL.h"

#include <epoxy/egl.h>
#include <epoxy/gl.h>

namespace {

bool Fail(std::string* error, const std::string& what) {
  if (error) *error = "no OpenGL context: " + what;
  return false;
}

}  // namespace

std::unique_ptr<THeadlessGL> THeadlessGL::Create(int width, int height, std::string* error, TEnd end) {
  // Every early return below destroys gl, and with it what was made so far.
  std::unique_ptr<THeadlessGL> gl(new THeadlessGL(end));
  gl->W = width;
  gl->H = height;
  if (!epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless")) {
    Fail(error, "EGL has no surfaceless platform (EGL_MESA_platform_surfaceless)");
    return nullptr;
  }
  EGLDisplay dpy = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  EGLint major = 0, minor = 0;
  if (dpy == EGL_NO_DISPLAY || !eglInitialize(dpy, &major, &minor)) {
    Fail(error, "the EGL surfaceless display does not initialise");
    return nullptr;
  }
  gl->Display = dpy;
  if (!eglBindAPI(EGL_OPENGL_API)) {
    Fail(error, "EGL offers no desktop OpenGL");
    return nullptr;
  }
  // The surface type defaults to windows, which a surfaceless display has none of.
  const EGLint configAttribs[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
  EGLConfig config = nullptr;
  EGLint count = 0;
  if (!eglChooseConfig(dpy, configAttribs, &config, 1, &count) || count < 1) {
    Fail(error, "no EGL configuration renders desktop OpenGL");
    return nullptr;
  }
  const EGLint contextAttribs[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT,
                                   EGL_NONE};
  EGLContext ctx = eglCreateContext(dpy, config, EGL_NO_CONTEXT, contextAttribs);
  if (ctx == EGL_NO_CONTEXT) {
    Fail(error, "EGL cannot create a compatibility-profile context");
    return nullptr;
  }
  gl->Context = ctx;
  if (!eglMakeCurrent(dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, ctx)) {
    Fail(error, "the context cannot be made current without a surface");
    return nullptr;
  }
  gl->Current = true;
  glGenFramebuffers(1, &gl->Framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, gl->Framebuffer);
  glGenRenderbuffers(1, &gl->ColourBuffer);
  glBindRenderbuffer(GL_RENDERBUFFER, gl->ColourBuffer);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, gl->ColourBuffer);
  glGenRenderbuffers(1, &gl->DepthBuffer);
  glBindRenderbuffer(GL_RENDERBUFFER, gl->DepthBuffer);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, gl->DepthBuffer);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    Fail(error, "the framebuffer object is incomplete");
    return nullptr;
  }
  glDrawBuffer(GL_COLOR_ATTACHMENT0);
  glReadBuffer(GL_COLOR_ATTACHMENT0);
  glViewport(0, 0, width, height);
  return gl;
}

THeadlessGL::~THeadlessGL() {
  if (!Display) return;
  if (Current) {
    if (Framebuffer) glDeleteFramebuffers(1, &Framebuffer);
    if (ColourBuffer) glDeleteRenderbuffers(1, &ColourBuffer);
    if (DepthBuffer) glDeleteRenderbuffers(1, &DepthBuffer);
    eglMakeCurrent(Display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  }
  if (End == TEnd::Release) {
    if (Context) eglDestroyContext(Display, Context);
    eglReleaseThread();
  }
  // The display stays initialised until the process ends: terminating it unloads the driver,
  // whose start-up allocations then show as leaks of an unknown module to a leak check at exit.
  // With TEnd::KeepUntilExit the context stays as well. Destroying it stops Mesa's worker
  // threads, and in a test process that makes contexts and draws at once a leak check at exit
  // that meets them half-way fails. A tool or test makes one context, so nothing accumulates.
}

std::vector<std::uint8_t> THeadlessGL::ReadPixels() const {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(W) * H * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  return pixels;
}

std::vector<float> THeadlessGL::ReadDepth() const {
  std::vector<float> depth(static_cast<std::size_t>(W) * H);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, W, H, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
  return depth;
}
