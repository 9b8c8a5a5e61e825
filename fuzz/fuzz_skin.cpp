// Fuzz target of the skin parser: any bytes parse or are refused whole, and what a parse keeps
// can name a surface: short names without commas, quotes or zero bytes, each surface once, found
// again by its own name in any letter case.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "engine/AsciiCase.h"
#include "model/ModelSkin.h"

namespace {

bool UsableName(const std::string& name) {
  return !name.empty() && name.size() <= kMaxSkinNameBytes &&
         name.find_first_of(std::string_view(",\"\0", 3)) == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TModelSkin skin;
  std::string error;
  if (!ParseSkin(std::string_view(reinterpret_cast<const char*>(data), size), skin, &error)) {
    FuzzCheck(skin.Entries.empty() && !error.empty(), "a refused skin kept entries or gave no reason");
    return 0;
  }
  FuzzCheck(skin.Entries.size() <= kMaxSkinLines, "more entries than lines a skin may hold");
  for (const TSkinEntry& e : skin.Entries) {
    FuzzCheck(UsableName(e.Surface) && UsableName(e.Shader), "an entry's name cannot name anything");
    FuzzCheck(skin.ShaderFor(UpperAscii(e.Surface)) == &e.Shader, "an entry is not found by its own surface");
  }
  return 0;
}
