// Fuzz target of the character file reader: any bytes parse or are refused whole, and what a
// parse keeps is a value the assembly can use: short, without zero bytes, the unknown keys within
// their bound.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "formats/CharacterFile.h"
#include "FuzzSupport.h"

namespace {

bool Usable(const std::string& value) {
  return value.size() <= kMaxCharacterValueBytes && value.find('\0') == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TCharacterDef def;
  std::string error;
  if (!ParseCharacterDef(std::string_view(reinterpret_cast<const char*>(data), size), def, &error)) {
    FuzzCheck(def.Mesh.empty() && def.UnknownKeys.empty() && !error.empty(), "a refused character kept values or gave no reason");
    return 0;
  }
  for (const std::string* v : {&def.Mesh, &def.Skin, &def.AnimationGroup, &def.AnimationScript, &def.UndressedCorpseModel,
                               &def.UndressedCorpseSkin, &def.HudHead, &def.HudHeadAnims, &def.HudHeadSkin})
    FuzzCheck(Usable(*v), "a value is too long or holds a zero byte");
  FuzzCheck(def.UnknownKeys.size() <= kMaxCharacterUnknownKeys && def.UnknownKeys.size() <= def.UnknownKeyCount,
            "more unknown keys kept than allowed or counted");
  for (const auto& [key, value] : def.UnknownKeys) FuzzCheck(Usable(key) && Usable(value), "an unknown key is unusable");
  const std::string skin = CharacterSkinPath(def.Mesh, def.Skin);
  FuzzCheck(skin.empty() == (def.Mesh.empty() || def.Skin.empty()), "a skin path without a mesh and skin");
  return 0;
}
