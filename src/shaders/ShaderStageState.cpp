// Applying a shader stage's OpenGL state just before the stage is drawn.
#include "shaders/ShaderStageState.h"

#include <epoxy/gl.h>

#include <bit>
#include <cstdint>

namespace {

// Polygon offset factor of a shader marked "polygonoffset": 1e-5, given by its bits so the
// value is exactly the one intended.
const float kDecalOffsetFactor = std::bit_cast<float>(std::uint32_t{0x3727C5AC});
constexpr float kPlainOffsetFactor = 0.1f;
constexpr float kOffsetUnits = 100.0f;

}  // namespace

// Sets depth test and function, alpha test, culling, depth writes, blending, the wrap mode of
// the texture bound now, and the polygon offset, in that order. The stage is looked up first,
// so a bad stage index changes no state; any failure is swallowed and the state set before it
// stays. Needs the context current.
void ApplyStageState(const TShader& s, std::int32_t stage) {
  try {
    if (stage < 0 || static_cast<std::size_t>(stage) >= s.Layers.size()) return;
    const TLayer& l = s.Layers[static_cast<std::size_t>(stage)];

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(static_cast<GLenum>(l.DepthFunc));

    if (l.AlphaTest) {
      glEnable(GL_ALPHA_TEST);
      glAlphaFunc(static_cast<GLenum>(l.AlphaFunc), l.AlphaRef);
    } else {
      glDisable(GL_ALPHA_TEST);
    }

    if (s.Cull != 0)
      glEnable(GL_CULL_FACE);
    else
      glDisable(GL_CULL_FACE);

    // An opaque culled stage always writes depth; otherwise the stage decides.
    if (s.Cull != 0 && !s.Translucent && !l.AlphaTest)
      glDepthMask(GL_TRUE);
    else
      glDepthMask(l.DepthWrite ? GL_TRUE : GL_FALSE);

    if (l.Blend) {
      glEnable(GL_BLEND);
      glBlendFunc(static_cast<GLenum>(l.BlendSrc), static_cast<GLenum>(l.BlendDst));
    } else {
      glDisable(GL_BLEND);
    }

    const GLint wrap = l.Clamp ? GL_CLAMP : GL_REPEAT;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);

    glPolygonOffset(s.PolygonOffset ? kDecalOffsetFactor : kPlainOffsetFactor, kOffsetUnits);
  } catch (...) {
    // Drawing goes on with whatever state was set.
  }
}
