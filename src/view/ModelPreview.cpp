#include "view/ModelPreview.h"

#include <epoxy/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <exception>

#include "assembly/CharacterAssembly.h"
#include "assembly/ModelLoad.h"
#include "engine/Messages.h"
#include "engine/Torvik_Types_Engine.h"
#include "model/ModelBounds.h"
#include "model/UnitMDC.h"
#include "model/UnitMDC_Draw.h"
#include "shaders/Torvik_Shader_System.h"
#include "view/AssemblyDraw.h"
#include "view/CameraFraming.h"
#include "view/PictureView.h"
#include "view/ThreeDView_Engine.h"

namespace {

constexpr TFrameFit kPreviewFit{0.9f};
constexpr std::uint32_t kMaxPreviewSide = 4096;

// Sends the message hook's calls into a list for the life of the object.
class TMessageKeeper {
 public:
  explicit TMessageKeeper(std::vector<std::string>& into) {
    Previous = SetMessageHook([&into](const std::string& c, const std::string& t) { into.push_back(c + ": " + t); });
  }
  ~TMessageKeeper() { SetMessageHook(Previous); }
  TMessageKeeper(const TMessageKeeper&) = delete;
  TMessageKeeper& operator=(const TMessageKeeper&) = delete;

 private:
  TMessageHook Previous;
};

// A colour and depth framebuffer object of side x side, bound while it lives; the binding it
// found is restored when it goes.
class TPreviewTarget {
 public:
  explicit TPreviewTarget(GLsizei side) {
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &Previous);
    glGenFramebuffers(1, &Framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, Framebuffer);
    glGenRenderbuffers(2, Buffers);
    glBindRenderbuffer(GL_RENDERBUFFER, Buffers[0]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, side, side);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, Buffers[0]);
    glBindRenderbuffer(GL_RENDERBUFFER, Buffers[1]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, side, side);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, Buffers[1]);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    Complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  }
  ~TPreviewTarget() {
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(Previous));
    glDeleteRenderbuffers(2, Buffers);
    glDeleteFramebuffers(1, &Framebuffer);
  }
  TPreviewTarget(const TPreviewTarget&) = delete;
  TPreviewTarget& operator=(const TPreviewTarget&) = delete;
  bool Complete = false;

 private:
  GLint Previous = 0;
  GLuint Framebuffer = 0;
  GLuint Buffers[2] = {};
};

// Draws model's current frame from view into the bound side x side framebuffer and reads it
// back, top row first. The viewport, the clear colour and both matrices are restored.
std::vector<std::uint8_t> DrawFramed(TMDCFile& model, const TPictureView& view, GLsizei side) {
  GLint viewport[4] = {};
  glGetIntegerv(GL_VIEWPORT, viewport);
  GLfloat clear[4] = {};
  glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
  glViewport(0, 0, side, side);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  gluPerspective(45.0, 1.0, 4.0, 4000.0);  // as SetProjection for a square view
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  // The view's camera transform, with the framing's values in place of the user's camera.
  LoadCameraTransform(view.At.Height, view.At.Distance, view.At.Pitch, view.Yaw, view.At.Target);
  glClearColor(BackgroundColour.x, BackgroundColour.y, BackgroundColour.z, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, 0);
  TDrawScratch scratch;
  DrawAssembly(model, 0.0, scratch);  // the shaders' clock at its start, as the first frame
  glDisable(GL_TEXTURE_2D);
  const std::size_t row = static_cast<std::size_t>(side) * 4;
  std::vector<std::uint8_t> bottomFirst(row * static_cast<std::size_t>(side));
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, side, side, GL_RGBA, GL_UNSIGNED_BYTE, bottomFirst.data());
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
  glClearColor(clear[0], clear[1], clear[2], clear[3]);
  std::vector<std::uint8_t> pixels(bottomFirst.size());
  for (std::size_t y = 0; y < static_cast<std::size_t>(side); ++y)
    std::copy_n(bottomFirst.begin() + static_cast<std::ptrdiff_t>((side - 1 - y) * row), row,
                pixels.begin() + static_cast<std::ptrdiff_t>(y * row));
  for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
  return pixels;
}

}  // namespace

TModelPreview PreviewModelFile(const std::string& locator, TMDCFile& shown, std::uint32_t side) {
  TModelPreview preview;
  if (!Engine.ShaderManager || side == 0 || side > kMaxPreviewSide) {
    preview.Failure = "no view to draw with";
    return preview;
  }
  TShaderManager& manager = *Engine.ShaderManager;
  const TMessageKeeper keeper(preview.Messages);
  TMDCFile model;
  TModelLoadResult load;
  try {
    load = LoadModelAndShaders(model, manager, locator);
  } catch (const std::exception& e) {
    load.Failure = e.what();  // a file that cannot be read: the manager's shaders are as they were
  }
  if (!load.LeftOut.empty()) preview.Messages.push_back(load.LeftOut);  // a character's missing parts
  if (load.Loaded) {
    ShowCharacterFrame(model, 0);  // a character's parts placed on it
    TPictureView view;
    const GLsizei s = static_cast<GLsizei>(side);
    if (!ChoosePictureView(model, kPreviewYaw, true, kPreviewFit, view)) {
      preview.Failure = "the model's first frame has nothing to draw";
    } else {
      const TPreviewTarget target(s);
      if (target.Complete) {
        preview.Pixels = DrawFramed(model, view, s);
        preview.Side = side;
        preview.Drawn = true;
      } else {
        preview.Failure = "no framebuffer for the picture";
      }
    }
    if (shown.Loaded) RebindModelShaders(shown, manager);
  } else {
    // A header error was shown as a message: that message is the reason.
    preview.Failure = load.Failure.empty() && !preview.Messages.empty() ? preview.Messages.back() : load.Failure;
  }
  return preview;
}
