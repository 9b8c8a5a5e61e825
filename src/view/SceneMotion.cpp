#include "view/SceneMotion.h"

#include "shaders/ShaderStages.h"

bool SceneMovesWithTime(const TMDCFile& model, const TShaderManager& shaders) {
  if (!model.Loaded) return false;
  if (model.Playing) return true;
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
