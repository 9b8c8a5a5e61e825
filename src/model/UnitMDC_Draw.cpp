#include "model/UnitMDC_Draw.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <exception>
#include <utility>

#include "engine/Torvik_Types_Engine.h"
#include "model/DrawArrays.h"
#include "model/ModelAttachments.h"
#include "model/Torvik_MapSystem.h"
#include "shaders/ShaderStageState.h"
#include "shaders/ShaderStages.h"
#include "shaders/Torvik_Shader_System.h"

namespace {

void DrawPass(TMDCFile& model, bool blending, double shaderClock, TDrawScratch& scratch) {
  for (std::uint32_t i = 0; i < model.NumSurfaces; ++i) {
    TMDCSurface& s = model.Surfaces[i];
    // Textures holds one binding per reference, and one for a bare surface a skin names.
    if (s.Visible && !s.Textures.empty() && s.Textures[0].Blends == blending)
      DrawSurface(s, model.Matrix, model.FrameTime, shaderClock, scratch);
  }
}

GLsizei CornerCount(const TMDCSurface& surface) { return static_cast<GLsizei>(surface.DrawVerts.size()); }

}  // namespace

void DrawModel(TMDCFile& model, double shaderClock, TDrawScratch& scratch) {
  DrawPass(model, false, shaderClock, scratch);
  DrawPass(model, true, shaderClock, scratch);
}

namespace {

// The triangles DrawModel draws for model alone.
std::uint64_t ModelTriangles(const TMDCFile& model) {
  std::uint64_t total = 0;
  for (std::uint32_t i = 0; i < model.NumSurfaces && i < model.Surfaces.size(); ++i) {
    const TMDCSurface& s = model.Surfaces[i];
    if (!s.Visible || s.NumShaders == 0 || s.Textures.empty()) continue;
    std::uint64_t passes = 1;
    const std::int32_t index = s.Textures[0].ShaderIndex;
    if (index > -1 && Engine.ShaderManager && index < Engine.ShaderManager->Count()) {
      const TShader& shader = std::as_const(*Engine.ShaderManager).GetShader(index);
      passes = static_cast<std::uint64_t>(
          std::max(0, std::min<std::int32_t>(shader.LayerCount, static_cast<std::int32_t>(shader.Layers.size()))));
    }
    total += passes * (s.DrawVerts.size() / 3);  // the corners DrawSurface draws
  }
  return total;
}

}  // namespace

std::uint64_t TrianglesDrawn(const TMDCFile& model) {
  std::uint64_t total = ModelTriangles(model);
  // Every attached model counts, shown or not: the bound holds whatever the frame places.
  ForEachAttachment(model, [&total](const TModelAttachment& part, const TAttachmentPath&) {
    total += ModelTriangles(part.Model);
  });
  return total;
}

void DrawSurface(TMDCSurface& surface, const float* matrix, float frameTime, double shaderClock,
                 TDrawScratch& scratch) {
  glColor3f(1.0f, 1.0f, 1.0f);
  ResetStageState();
  BuildSurfaceDrawArray(surface, matrix, frameTime, scratch.Placed);
  const TMDCTexture& binding = surface.Textures[0];
  if (binding.ShaderIndex > -1) {
    DrawSurfaceShaded(surface, binding.ShaderIndex, shaderClock, scratch.Stages);
  } else {
    DrawSurfacePlain(surface, binding.TextureId);
  }
}

void DrawSurfacePlain(TMDCSurface& surface, std::uint32_t textureId) {
  // A surface without triangles has no corners to draw, and no first vertex to point at.
  if (surface.DrawVerts.empty()) return;
  glBindTexture(GL_TEXTURE_2D, textureId);
  glPolygonOffset(0.1f, 0.1f);
  const TDrawVertex* first = surface.DrawVerts.data();
  glVertexPointer(3, GL_FLOAT, sizeof(TDrawVertex), &first->Position);
  glTexCoordPointer(2, GL_FLOAT, sizeof(TDrawVertex), &first->TexCoord);
  glDrawArrays(GL_TRIANGLES, 0, CornerCount(surface));
}

void DrawSurfaceShaded(TMDCSurface& surface, std::int32_t shaderIndex, double shaderClock, TStageScratch& scratch) {
  if (shaderIndex == -1 || !Engine.ShaderManager || surface.DrawVerts.empty()) return;
  try {
    // Looking the shader up is guarded too: a stale index abandons this surface, not the frame.
    // The stage operations are handed this shader rather than looking it up again.
    TShader& shader = Engine.ShaderManager->GetShader(shaderIndex);
    if (shader.Cull == 0) {
      glDisable(GL_CULL_FACE);
    } else {
      glCullFace(static_cast<GLenum>(shader.Cull));
    }
    const GLsizei n = CornerCount(surface);
    TDrawVertex* vertices = surface.DrawVerts.data();
    DeformVertexes(shader, shaderClock, n, vertices);
    glVertexPointer(3, GL_FLOAT, sizeof(TDrawVertex), &vertices->Position);
    const std::int32_t stages = std::min<std::int32_t>(shader.LayerCount, static_cast<std::int32_t>(shader.Layers.size()));
    for (std::int32_t s = 0; s < stages; ++s) {
      ApplyStageVertices(shader, s, shaderClock, vertices, n, scratch);
      const TLayer& stage = shader.Layers[static_cast<std::size_t>(s)];
      // The frame index is kept within the eight slots, so a bad one cannot read past them.
      glBindTexture(GL_TEXTURE_2D, stage.Textures[std::clamp(stage.CurrentFrame, 0, kMaxStageTextures - 1)]);
      ApplyStageState(shader, s);
      glTexCoordPointer(2, GL_FLOAT, 0, scratch.TexCoords.data());
      glDrawArrays(GL_TRIANGLES, 0, n);
    }
    if (shader.Cull == 0) glEnable(GL_CULL_FACE);
    ResetStageState();
  } catch (const std::exception&) {
    // The rest of this surface is abandoned for this frame; the next surface starts from a
    // reset state of its own.
  }
}
