/*
 * Gives a skeletal mesh that names no shader the first of its candidate skins that reads, trying
 * them in order.
 */
#include "assembly/StartingSkin.h"

#include "formats/SkinFiles.h"

bool ReadStartingSkin(const TGameFileIndex& files, const TMDCFile& model, const std::string& modelLocator,
                      TModelSkin& skin, std::string& skinFile) {
  skin = TModelSkin{};
  skinFile.clear();
  if (!IsSkeletalFormat(model.Format) || model.Surfaces.empty()) return false;
  for (const TMDCSurface& s : model.Surfaces)
    for (const TMDCShaderRef& r : s.ShaderRefs)
      if (!MDCNameToString(r.Name).empty()) return false;
  for (const TSkinFile& f : FindModelSkins(files, modelLocator)) {
    std::string error;
    if (ReadSkinFile(&files, f.Locator, skin, error)) {
      skinFile = f.Locator;
      return true;
    }
  }
  // Emptied again because each failed try was handed the caller's skin to fill.
  skin = TModelSkin{};
  return false;
}
