// Applying a shader when a surface is drawn, the part without OpenGL: the wave function, the
// vertex deformations, and each stage's texture coordinates and animation frame.
//
// Precision: the clock t is a double. Every step that adds t or multiplies by it is done in
// double precision and its result is rounded to float once, where it is stored (the wave's
// x, a scroll offset, a rotation angle, the sine argument of turb, the animation product).
// Everything else is single-precision float arithmetic. Nothing here traps: a zero divisor
// gives infinities or NaNs, which only end up in the coordinates.
#include "shaders/ShaderStages.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

#include "engine/math3d.h"

namespace {

constexpr float kTwoPi = 6.283185307179586f;
constexpr double kDegreesPerRadian = 57.29577951308232;

// The 8-bit wave function code held in a deformation parameter: the value cut toward zero and
// wrapped to 8 bits, as an unknown word's -1 becomes 255. A value that is not finite or lies
// outside the 32-bit range gives 0 instead of an undefined conversion; both mean "no wave".
TWaveFunc WaveFuncOf(float code) {
  if (!(code > -2147483648.0f && code < 2147483648.0f)) return TWaveFunc::None;
  return static_cast<TWaveFunc>(static_cast<std::int32_t>(std::trunc(code)) & 0xFF);
}

// The entries of a list that are both counted and stored: a count that disagrees with the
// list can never read past it.
template <class T>
std::size_t UsedCount(std::int32_t count, const std::vector<T>& list) {
  if (count < 1) return 0;
  return std::min(static_cast<std::size_t>(count), list.size());
}

// The stage at index, or EListError for an index outside the shader's stages.
TLayer& StageOf(TShader& shader, std::int32_t stage) {
  if (stage < 0 || static_cast<std::size_t>(stage) >= shader.Layers.size())
    throw EListError("List index out of bounds (" + std::to_string(stage) + ")");
  return shader.Layers[static_cast<std::size_t>(stage)];
}

// The animation frame number trunc(t * frequency), taken in double precision. A product that
// is not finite or does not fit in 64 bits counts as frame 0.
std::int64_t AnimationFrameNumber(double t, float frequency) {
  const double product = t * static_cast<double>(frequency);
  if (!(product >= -9223372036854775808.0 && product < 9223372036854775808.0)) return 0;
  return static_cast<std::int64_t>(std::trunc(product));
}

// Adds s times the direction d to the position.
void Displace(TDrawVertex& v, float s, const TVec3& d) {
  v.Position.x += s * d.x;
  v.Position.y += s * d.y;
  v.Position.z += s * d.z;
}

TPreparedTexMod PrepareMod(const TStageMod& m, double t) {
  TPreparedTexMod p{&m};
  switch (m.TexMod()) {
    case TTexModKind::Rotate: {  // degrees per second
      const float a = static_cast<float>(static_cast<double>(m.Params[0]) * t / kDegreesPerRadian);
      p.A = std::cos(a);
      p.B = std::sin(a);
      break;
    }
    case TTexModKind::Scroll:
      p.A = static_cast<float>(static_cast<double>(m.Params[0]) * t);
      p.B = static_cast<float>(static_cast<double>(m.Params[1]) * t);
      break;
    case TTexModKind::Stretch:
      p.A = 1.0f / EvaluateWave(m.Wave, t);
      break;
    default:
      break;
  }
  return p;
}

// Applies one prepared modifier to the pair of a vertex whose position has height z.
void ApplyMod(const TPreparedTexMod& p, float z, double t, TStageTexCoord& c) {
  const float* q = p.Mod->Params;
  switch (p.Mod->TexMod()) {
    case TTexModKind::Rotate: {  // about (0.5, 0.5)
      const float du = c.U - 0.5f;
      const float dv = c.V - 0.5f;
      c.U = du * p.A - dv * p.B + 0.5f;
      c.V = du * p.B + dv * p.A + 0.5f;
      break;
    }
    case TTexModKind::Scale:  // about (0.5, 0.5)
      c.U = (c.U - 0.5f) * q[0] + 0.5f;
      c.V = (c.V - 0.5f) * q[1] + 0.5f;
      break;
    case TTexModKind::Scroll:  // v goes down because the draw array holds v flipped
      c.U = c.U + p.A;
      c.V = c.V - p.B;
      break;
    case TTexModKind::Stretch:  // about (0.5, 0.5)
      c.U = (c.U - 0.5f) * p.A + 0.5f;
      c.V = (c.V - 0.5f) * p.A + 0.5f;
      break;
    case TTexModKind::Transform: {  // both results from the pair as it came in
      const float u = c.U * q[0] + c.V * q[2] + q[4];
      const float v = c.U * q[1] + c.V * q[3] + q[5];
      c.U = u;
      c.V = v;
      break;
    }
    case TTexModKind::Turb: {  // the v term has no position part
      const float su = static_cast<float>(std::sin(static_cast<double>((c.U + z) * 0.1f * q[3]) + t + q[2]));
      const float sv = static_cast<float>(std::sin(static_cast<double>(c.V * 0.1f * q[3]) + t + q[2]));
      c.U = c.U + su * q[1] * 0.5f;
      c.V = c.V + sv * q[1] * 0.5f;
      break;
    }
    default:  // unknown modifiers are kept by the parser and change nothing
      break;
  }
}

}  // namespace

// The wave at the clock t. A function code of 0 or above 6 (a word the keyword table did not
// know) has the value 0, so the wave is its Base. Never fails; a frequency or phase that is
// not finite gives NaN.
float EvaluateWave(const TWave& wave, double t) {
  // t + Phase and the product are taken in double, since t is a double; x is rounded once.
  const float x = static_cast<float>((t + static_cast<double>(wave.Phase)) * static_cast<double>(wave.Frequency));
  const float f = x - std::trunc(x);  // in (-1, 0] for negative x
  float v = 0.0f;
  switch (wave.Func) {
    case TWaveFunc::Sin: v = std::sin(kTwoPi * f); break;
    case TWaveFunc::Triangle: v = f < 0.5f ? 4.0f * f - 1.0f : 3.0f - 4.0f * f; break;
    case TWaveFunc::Square: v = f < 0.5f ? 1.0f : -1.0f; break;
    case TWaveFunc::Sawtooth: v = f; break;
    case TWaveFunc::InverseSawtooth: v = 1.0f - f; break;
    case TWaveFunc::Noise: v = 1.0f; break;
    default: v = 0.0f; break;
  }
  return v * wave.Amplitude + wave.Base;
}

bool ShaderChangesWithTime(const TShader& shader) {
  const std::size_t deforms = UsedCount(shader.DeformCount, shader.Deforms);
  for (std::size_t k = 0; k < deforms; ++k) {
    switch (shader.Deforms[k].Kind) {
      case TDeformKind::Wave:
      case TDeformKind::Normal:
      case TDeformKind::Bulge:
      case TDeformKind::Move:
        return true;
      default:
        break;
    }
  }
  const std::size_t stages = UsedCount(shader.LayerCount, shader.Layers);
  for (std::size_t i = 0; i < stages; ++i) {
    const TLayer& layer = shader.Layers[i];
    // One picture shows the same whatever the frame number.
    if (layer.AnimFrequency != 0.0f && layer.FrameCount > 1) return true;
    if (layer.AlphaWave.Func != TWaveFunc::None) return true;
    const std::size_t mods = UsedCount(layer.TexModCount, layer.TexMods);
    for (std::size_t k = 0; k < mods; ++k) {
      const TStageMod& m = layer.TexMods[k];
      switch (m.TexMod()) {
        case TTexModKind::Rotate:
          if (m.Params[0] != 0.0f) return true;
          break;
        case TTexModKind::Scroll:
          if (m.Params[0] != 0.0f || m.Params[1] != 0.0f) return true;
          break;
        case TTexModKind::Stretch:
        case TTexModKind::Turb:
          return true;
        default:
          break;
      }
    }
    const std::size_t gens = UsedCount(layer.ColourGenCount, layer.ColourGens);
    for (std::size_t k = 0; k < gens; ++k)
      if (layer.ColourGens[k].ColourGen() == TColourGen::Wave) return true;
  }
  return false;
}

// Applies the deformations in list order. The wave deformation sets the divisor and phase
// base that a later normal deformation uses. The normal deformation adds the wave value s to
// each component of the normal and then normalises it (a zero normal stays zero): the
// direction wobbles with the wave while its length stays one, so a later wave or bulge
// deformation still moves the vertex by s units. Never fails.
void DeformVertexes(const TShader& shader, double t, std::int32_t vertexCount, TDrawVertex* vertices) {
  if (shader.DeformCount < 1 || vertexCount < 1 || vertices == nullptr) return;
  const std::size_t n = static_cast<std::size_t>(vertexCount);
  float d = 1.0f;
  float p = 0.0f;
  const std::size_t deforms = UsedCount(shader.DeformCount, shader.Deforms);
  for (std::size_t k = 0; k < deforms; ++k) {
    const TDeform& def = shader.Deforms[k];
    const float* q = def.Params;
    TWave wave;
    switch (def.Kind) {
      case TDeformKind::Wave:
        wave.Func = WaveFuncOf(q[1]);
        wave.Base = q[2];
        wave.Amplitude = q[3];
        wave.Frequency = q[5];
        d = q[0];
        p = q[4];
        for (std::size_t i = 0; i < n; ++i) {
          TDrawVertex& v = vertices[i];
          wave.Phase = p + (v.Position.x + v.Position.y + v.Position.z) / d;
          Displace(v, EvaluateWave(wave, t), v.Normal);
        }
        break;
      case TDeformKind::Normal:
        wave.Func = WaveFuncOf(q[1]);
        wave.Base = q[2];
        wave.Amplitude = q[3];
        wave.Frequency = q[4];
        for (std::size_t i = 0; i < n; ++i) {
          TDrawVertex& v = vertices[i];
          wave.Phase = p + (v.Position.x + v.Position.y + v.Position.z) / (2.0f * d);
          const float s = EvaluateWave(wave, t);
          v.Normal.x += s;
          v.Normal.y += s;
          v.Normal.z += s;
          Vec3Normalise(v.Normal);
        }
        break;
      case TDeformKind::Bulge:  // width, height, speed
        wave.Func = TWaveFunc::Sin;
        wave.Base = 0.0f;
        wave.Amplitude = q[1];
        wave.Frequency = 1.0f / (2.0f * q[0]);
        for (std::size_t i = 0; i < n; ++i) {
          TDrawVertex& v = vertices[i];
          wave.Phase = v.TexCoord[0] * 2.0f * q[2];
          Displace(v, EvaluateWave(wave, t), v.Normal);
        }
        break;
      case TDeformKind::Move: {  // one offset for the whole surface
        wave.Func = WaveFuncOf(q[3]);
        wave.Base = q[4];
        wave.Amplitude = q[5];
        wave.Phase = q[6];
        wave.Frequency = q[7];
        const float s = EvaluateWave(wave, t);
        const TVec3 dir{q[0], q[1], q[2]};
        for (std::size_t i = 0; i < n; ++i) Displace(vertices[i], s, dir);
        break;
      }
      default:  // autosprite and autosprite2 only turned culling off, in the parser
        break;
    }
  }
}

// Fills the stage buffer for the first vertexCount records and picks the stage's frame.
// The frame is trunc(t * AnimFrequency) modulo the pictures that have a texture slot: the
// frame count, at most 8 (the texture loader fills the first eight slots of a longer
// "animmap"), so CurrentFrame always indexes a slot. Throws EStageFrameError for an animated
// stage with no pictures (CurrentFrame then stays), EListError for a bad stage index. Safe for
// any vertexCount: the buffer grows to fit, and a count below 1 fills nothing.
void ApplyStageVertices(TShader& shader, std::int32_t stage, double t, const TDrawVertex* vertices,
                        std::int32_t vertexCount, TStageScratch& scratch) {
  const std::size_t n = vertexCount > 0 && vertices != nullptr ? static_cast<std::size_t>(vertexCount) : 0;
  std::vector<TStageTexCoord>& buffer = scratch.TexCoords;
  if (buffer.size() < n) buffer.resize(n);  // only a surface larger than any before allocates
  TStageTexCoord* out = buffer.data();
  for (std::size_t i = 0; i < n; ++i) out[i] = TStageTexCoord{vertices[i].TexCoord[0], vertices[i].TexCoord[1]};

  if (shader.LayerCount < 1) return;
  TLayer& layer = StageOf(shader, stage);

  if (layer.AnimFrequency != 0.0f) {
    if (layer.FrameCount == 0) throw EStageFrameError("Division by zero");
    const std::int64_t frames = std::min<std::int64_t>(layer.FrameCount, kMaxStageTextures);
    const std::int64_t m = AnimationFrameNumber(t, layer.AnimFrequency) % frames;
    layer.CurrentFrame = m >= 0 && m < frames ? static_cast<std::int32_t>(m) : 0;
  } else {
    layer.CurrentFrame = 0;
  }

  if (layer.TcGen == TTcGen::Environment) {
    for (std::size_t i = 0; i < n; ++i) {
      TVec3 dir = vertices[i].Position;
      Vec3Normalise(dir);
      out[i] = TStageTexCoord{dir.x + vertices[i].Normal.x, dir.z + vertices[i].Normal.z};
    }
  } else if (layer.TcGen == TTcGen::Lightmap) {  // the second pair
    for (std::size_t i = 0; i < n; ++i) out[i] = TStageTexCoord{vertices[i].TexCoord2[0], vertices[i].TexCoord2[1]};
  }

  const std::size_t mods = UsedCount(layer.TexModCount, layer.TexMods);
  if (mods == 0) return;
  // The per-surface values of the modifiers, kept in the caller's reused list: it allocates
  // only when a stage has more modifiers than any stage before.
  std::vector<TPreparedTexMod>& prepared = scratch.TexMods;
  prepared.clear();
  for (std::size_t k = 0; k < mods; ++k) prepared.push_back(PrepareMod(layer.TexMods[k], t));
  for (std::size_t i = 0; i < n; ++i) {
    const float z = vertices[i].Position.z;
    for (const TPreparedTexMod& m : prepared) ApplyMod(m, z, t, out[i]);
  }
}
