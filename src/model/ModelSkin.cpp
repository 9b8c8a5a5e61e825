#include "model/ModelSkin.h"

void AssignSkin(TMDCFile& model, const TModelSkin* skin) {
  model.WornSkin = skin != nullptr ? skin->File : std::string();
  model.WornSkinLines = skin != nullptr ? skin->SurfaceLines : 0;
  for (TMDCSurface& surface : model.Surfaces) {
    const std::string* shader = skin != nullptr ? skin->ShaderFor(MDCNameToString(surface.Name)) : nullptr;
    SetSurfaceShader(surface, shader != nullptr ? *shader : std::string());
  }
}

void SetSurfaceShader(TMDCSurface& surface, const std::string& shader) {
  surface.SkinShader = shader;
  // A surface the file gives no reference takes the skin's shader as one; the bindings are made
  // afresh by the caller's next binding.
  const std::size_t bindings = SurfaceBindingCount(surface);
  if (surface.Textures.size() != bindings) surface.Textures.assign(bindings, TMDCTexture{});
}

std::size_t SurfaceBindingCount(const TMDCSurface& surface) {
  if (surface.ShaderRefs.empty() && !surface.SkinShader.empty()) return 1;
  return surface.ShaderRefs.size();
}

std::string SurfaceShaderReference(const TMDCSurface& surface, std::size_t i) {
  if (!surface.SkinShader.empty()) return surface.SkinShader;
  return MDCNameToString(surface.ShaderRefs[i].Name);
}
