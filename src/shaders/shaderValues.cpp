#include "shaders/shaderValues.h"

#include <limits>

#include "engine/Convert.h"
#include "engine/GLConstants.h"
#include "engine/Messages.h"
#include "shaders/Torvik_Shader_System.h"

namespace {

// Converts a word that starts with a digit as a whole decimal number. Throws EConvertError
// naming the word when any later character is not a digit or the number exceeds 32 bits.
std::int32_t DecimalWordToInt(const std::string& word) {
  std::int64_t value = 0;
  for (char c : word) {
    if (c < '0' || c > '9') throw EConvertError("'" + word + "' is not a valid integer value");
    value = value * 10 + (c - '0');
    // Stop as soon as the number leaves the 32-bit range, before 64 bits could overflow too.
    if (value > std::numeric_limits<std::int32_t>::max())
      throw EConvertError("'" + word + "' is not a valid integer value");
  }
  return static_cast<std::int32_t>(value);
}

TStringIntMap& MutableTable() {
  static TStringIntMap table;
  return table;
}

bool& TableBuilt() {
  static bool built = false;
  return built;
}

}  // namespace

void TStringIntMap::Add(const std::string& key, std::int32_t value) {
  if (key.empty()) throw EHashKeyError("empty key refused");
  Items[key] = value;
}

bool TStringIntMap::Contains(const std::string& key) const {
  if (key.empty()) throw EHashKeyError("empty key refused");
  return Items.find(key) != Items.end();
}

std::optional<std::int32_t> TStringIntMap::Find(const std::string& key) const {
  if (key.empty()) throw EHashKeyError("empty key refused");
  const auto it = Items.find(key);
  if (it == Items.end()) return std::nullopt;
  return it->second;
}

// Built with std::to_array so that a missing or extra entry fails to compile instead of
// leaving a zero-filled slot. The system's own kind codes are the enumerators of the shader
// records (Torvik_Shader_System.h), so the table, the parser and the stages read one list.
const std::array<TShaderValueAddition, kShaderValueAdditionCount> kShaderValueAdditions =
    std::to_array<TShaderValueAddition>({
    // cull face
    {"front", kGL_FRONT},
    {"back", kGL_BACK},
    {"backsided", kGL_BACK},
    {"disable", 0},
    {"none", 0},
    {"twosided", 0},
    // sort
    {"portal", 1},
    {"sky", 2},  // replaced by the surface parameter below
    {"opaque", 3},
    {"banner", 6},
    {"trans", 7},  // replaced by the surface parameter below
    {"underwater", 8},
    {"additive", 9},
    {"nearest", 16},
    // depth and alpha functions
    {"equal", kGL_EQUAL},
    {"lequal", kGL_LEQUAL},
    {"gt0", kGL_GREATER},
    {"lt128", kGL_LESS},
    {"ge128", kGL_GEQUAL},
    {"noalpha", kGL_ALWAYS},
    // texture-coordinate modifiers
    {"unused", KindCode(TTexModKind::Unused)},
    {"rotate", KindCode(TTexModKind::Rotate)},
    {"scale", KindCode(TTexModKind::Scale)},
    {"scroll", KindCode(TTexModKind::Scroll)},
    {"stretch", KindCode(TTexModKind::Stretch)},
    {"transform", KindCode(TTexModKind::Transform)},
    {"turb", KindCode(TTexModKind::Turb)},
    // wave functions
    {"sin", KindCode(TWaveFunc::Sin)},
    {"triangle", KindCode(TWaveFunc::Triangle)},
    {"square", KindCode(TWaveFunc::Square)},
    {"sawtooth", KindCode(TWaveFunc::Sawtooth)},
    {"inversesawtooth", KindCode(TWaveFunc::InverseSawtooth)},
    {"noise", KindCode(TWaveFunc::Noise)},
    // colour generators
    {"identitylighting", KindCode(TColourGen::IdentityLighting)},
    {"identity", KindCode(TColourGen::Identity)},
    {"wave", KindCode(TColourGen::Wave)},
    {"entity", KindCode(TColourGen::Entity)},
    {"oneminusentity", KindCode(TColourGen::OneMinusEntity)},
    {"vertex", KindCode(TColourGen::Vertex)},
    {"exactvertex", KindCode(TColourGen::Vertex)},
    {"oneminusvertex", KindCode(TColourGen::OneMinusVertex)},
    {"lightingdiffuse", KindCode(TColourGen::LightingDiffuse)},
    // texture-coordinate sources
    {"environment", KindCode(TTcGen::Environment)},
    {"base", KindCode(TTcGen::Base)},
    {"lightmap", KindCode(TTcGen::Lightmap)},
    {"vector", KindCode(TTcGen::Vector)},
    // blend factors
    {"gl_zero", kGL_ZERO},
    {"gl_one", kGL_ONE},
    {"gl_src_color", kGL_SRC_COLOR},
    {"gl_one_minus_src_color", kGL_ONE_MINUS_SRC_COLOR},
    {"gl_src_alpha", kGL_SRC_ALPHA},
    {"gl_one_minus_src_alpha", kGL_ONE_MINUS_SRC_ALPHA},
    {"gl_dst_alpha", kGL_DST_ALPHA},
    {"gl_one_minus_dst_alpha", kGL_ONE_MINUS_DST_ALPHA},
    {"gl_dst_color", kGL_DST_COLOR},
    {"gl_one_minus_dst_color", kGL_ONE_MINUS_DST_COLOR},
    {"gl_src_alpha_saturate", kGL_SRC_ALPHA_SATURATE},
    // vertex deformations, looked up with their "def_" prefix
    {"def_wave", KindCode(TDeformKind::Wave)},
    {"def_normal", KindCode(TDeformKind::Normal)},
    {"def_bulge", KindCode(TDeformKind::Bulge)},
    {"def_move", KindCode(TDeformKind::Move)},
    {"def_autosprite", KindCode(TDeformKind::AutoSprite)},
    {"def_autosprite2", KindCode(TDeformKind::AutoSprite2)},
    // surface parameters, as bit values
    {"alphashadow", 0x2},
    {"areaportal", 0x4},
    {"clusterportal", 0x8},
    {"donotenter", 0x10},
    {"flesh", 0x20},
    {"fog", 0x40},
    {"lava", 0x80},
    {"metalsteps", 0x100},
    {"nodamage", 0x200},
    {"nodlight", 0x400},
    {"nodraw", 0x800},
    {"nodrop", 0x1000},
    {"noimpact", 0x2000},
    {"nomarks", 0x4000},
    {"nolightmap", 0x8000},
    {"nosteps", 0x10000},
    {"nonsolid", 0x20000},
    {"origin", 0x40000},
    {"playerclip", 0x80000},
    {"slick", 0x100000},
    {"slime", 0x200000},
    {"structural", 0x400000},
    {"trans", 0x800000},
    {"water", 0x1000000},
    {"detail", 0x2000000},
    {"nomipmaps", 0x4000000},
    {"sky", 0x8000000},
    {"hint", 1},
    {"woodsteps", 0},
    {"snowsteps", 0},
    {"roofsteps", 0},
    {"gravelsteps", 0},
    {"grasssteps", 0},
    {"metal", 0x100},
    {"monsterclip", 0x80000},
    {"ladder", 0},
    {"clipmissile", 0},
    {"monsterslick", 0},
    {"monsterslicknorth", 0},
    {"monsterslickeast", 0},
    {"monsterslicksouth", 0},
    {"monsterslickwest", 0},
    {"glass", 0},
    {"carpetsteps", 0},
    {"nonopaque", 0},
});

void BuildShaderValueTable() {
  TStringIntMap& table = MutableTable();
  table.Clear();
  for (const TShaderValueAddition& addition : kShaderValueAdditions) table.Add(addition.Key, addition.Value);
  TableBuilt() = true;
}

const TStringIntMap& ShaderValueTable() {
  if (!TableBuilt()) BuildShaderValueTable();
  return MutableTable();
}

std::int32_t LookupShaderValue(const std::string& word) {
  if (!word.empty() && word[0] >= '0' && word[0] <= '9') return DecimalWordToInt(word);
  try {
    return ShaderValueTable().Find(word).value_or(-1);
  } catch (const EHashKeyError&) {
    ShowMessageBox(kApplicationTitle, "value " + word + " not found in lookup list!");
    return -1;
  }
}
