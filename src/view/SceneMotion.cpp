#include "view/SceneMotion.h"

#include "model/ModelAttachments.h"
#include "shaders/ShaderStages.h"

namespace {

// One model of the assembly: its blink clock, or a visible surface's shader.
bool ModelMovesWithTime(const TMDCFile& model, const TShaderManager& shaders) {
  if (model.BlinkEnabled && model.BlinkSurface >= 0) return true;
  for (const TMDCSurface& s : model.Surfaces) {
    // The drawing draws a surface by its first shader reference alone.
    if (!s.Visible || s.NumShaders == 0 || s.Textures.empty()) continue;
    const std::int32_t index = s.Textures[0].ShaderIndex;
    if (index < 0 || index >= shaders.Count()) continue;
    if (ShaderChangesWithTime(shaders.GetShader(index))) return true;
  }
  return false;
}

}  // namespace

bool SceneMovesWithTime(const TMDCFile& model, const TShaderManager& shaders) {
  if (!model.Loaded) return false;
  // The attached models play while the main model plays.
  if (model.Playing || ModelMovesWithTime(model, shaders)) return true;
  bool moves = false;
  ForEachAttachment(model, [&](const TModelAttachment& a, const TAttachmentPath&) {
    if (!moves && a.Shown && ModelMovesWithTime(a.Model, shaders)) moves = true;
  });
  return moves;
}
