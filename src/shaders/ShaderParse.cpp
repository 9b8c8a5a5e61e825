// The shader script parser: one named block of script text becomes one TShader with its
// stages, deformations and texture names. Nothing here reads a file or touches OpenGL.
#include "shaders/ShaderParse.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <system_error>
#include <vector>

#include "engine/AsciiCase.h"
#include "engine/Convert.h"
#include "engine/GLConstants.h"
#include "shaders/ShaderText.h"
#include "shaders/Torvik_Shader_System.h"
#include "shaders/shaderValues.h"

namespace {

using TWords = std::vector<std::string>;

bool AtOrBelowBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The code tables hold 32-bit values; the records keep some of them in one byte.
std::uint8_t Low8(std::int32_t v) { return static_cast<std::uint8_t>(v & 0xFF); }

[[noreturn]] void ThrowNotAFloat(const std::string& word) {
  throw EConvertError("'" + word + "' is not a valid floating point value");
}

// Exponents beyond this are all the same to the range decision; saturating keeps the sum
// with the digit position far from int64 overflow even for gigabyte-long words.
constexpr std::int64_t kExponentCap = std::int64_t{1} << 50;

// Truncates a channel value toward zero into 0..255; NaN and negatives give 0, so an odd
// factor can never make an out-of-range float-to-integer conversion.
std::uint8_t TruncChannel(float v) {
  if (!(v >= 0.0f)) return 0;
  if (v >= 255.0f) return 255;
  return static_cast<std::uint8_t>(v);
}

// Milliseconds per frame of an "animmap": 1000 / frequency rounded half to even, 0 for a
// frequency of 0. A result outside the 32-bit range (a tiny frequency) also gives 0 rather
// than an undefined conversion.
std::int32_t FrameDurationOf(float frequency) {
  if (frequency == 0.0f) return 0;
  // The program never changes the rounding mode, so nearbyint rounds half to even.
  const double q = std::nearbyint(1000.0 / static_cast<double>(frequency));
  if (!(q >= -2147483648.0 && q <= 2147483647.0)) return 0;
  return static_cast<std::int32_t>(q);
}

// Gives a stage its one picture, as "map", "clampmap" and "videomap" do.
void SetSinglePicture(TLayer& stage, const std::string& name) {
  stage.AnimFrequency = 0.0f;
  stage.FrameDuration = 0;
  stage.FrameCount = 1;
  stage.TextureNames.assign(1, name);
}

// A wave read from words first..first+4 as function, base, amplitude, phase and frequency,
// missing words counting as "0". Throws EConvertError for a bad number.
TWave ReadWaveOrZero(const TWords& w, std::size_t first) {
  TWave wave;
  wave.Func = static_cast<TWaveFunc>(Low8(LookupShaderValue(WordOrZero(w, first))));
  wave.Base = ConvertShaderFloat(WordOrZero(w, first + 1));
  wave.Amplitude = ConvertShaderFloat(WordOrZero(w, first + 2));
  wave.Phase = ConvertShaderFloat(WordOrZero(w, first + 3));
  wave.Frequency = ConvertShaderFloat(WordOrZero(w, first + 4));
  return wave;
}

// The deformation of a "deformvertexes" line, complete, or a throw (EListError for a missing
// word, EConvertError for a bad number) before anything is stored.
TDeform ReadDeform(const TWords& w) {
  TDeform d;
  d.Kind = static_cast<TDeformKind>(Low8(LookupShaderValue("def_" + Word(w, 1))));
  int most = -1;  // highest parameter index the kind reads
  int waveSlot = -1;  // the parameter that holds a wave function code
  switch (d.Kind) {
    case TDeformKind::Wave: most = 5; waveSlot = 1; break;
    case TDeformKind::Normal: most = 4; waveSlot = 1; break;
    case TDeformKind::Bulge: most = 2; break;
    case TDeformKind::Move: most = 7; waveSlot = 3; break;
    default: return d;
  }
  const std::int64_t extra = static_cast<std::int64_t>(w.size()) - 3;
  const int n = static_cast<int>(std::min<std::int64_t>(most, std::max<std::int64_t>(extra, 0)));
  // Inclusive: a line with the keyword and kind only still reads word 2, and fails.
  for (int k = 0; k <= n; ++k) {
    const std::string& word = Word(w, static_cast<std::size_t>(k) + 2);
    d.Params[k] = k == waveSlot ? static_cast<float>(LookupShaderValue(word)) : ConvertShaderFloat(word);
  }
  return d;
}

// "surfaceparm": adds a surface parameter. Returns false when the line failed; its failure is
// swallowed and the line is to be ignored.
bool ApplySurfaceParm(TShader& s, const TWords& w) {
  try {
    const std::string& p = Word(w, 1);
    if (p == "nonopaque") {
      s.NonOpaque = true;
      return true;
    }
    // Summed as 32-bit flags are: wrapping, then a negative sum (an unknown word adds -1)
    // floors at 0.
    const std::int64_t sum = static_cast<std::int64_t>(s.SurfaceFlags) + LookupShaderValue(p);
    const auto wrapped = static_cast<std::int32_t>(static_cast<std::uint32_t>(sum));
    s.SurfaceFlags = wrapped < 0 ? 0 : wrapped;
    return true;
  } catch (const EListError&) {
    return false;
  } catch (const EConvertError&) {
    return false;
  }
}

// What became of one line.
enum class TLineOutcome {
  Applied,  // a keyword took it (also one that is read and ignored)
  Unknown,  // no keyword matched: skipped
  Dropped,  // a "surfaceparm" line whose failure was swallowed
};

// Lighting maps of the newer material syntax: read and ignored, the viewer draws colour only.
bool IsLightingMapKeyword(const std::string& k) {
  return k == "normalmap" || k == "bumpmap" || k == "specularmap" || k == "heightmap" || k == "glowmap" ||
         k == "reflectionmap";
}

// The implicit line a keyword is, or None.
TImplicitKind ImplicitKindOf(const std::string& k) {
  if (k == "implicitmap") return TImplicitKind::Map;
  if (k == "implicitmask") return TImplicitKind::Mask;
  if (k == "implicitblend") return TImplicitKind::Blend;
  return TImplicitKind::None;
}

// Applies one line at the shader's outer level. Every keyword reads all its words before it
// stores anything, so a throw leaves the shader as it was.
TLineOutcome ApplyShaderKeyword(TShader& s, const TWords& w) {
  const std::string& k = w[0];
  if (k == "surfaceparm") return ApplySurfaceParm(s, w) ? TLineOutcome::Applied : TLineOutcome::Dropped;
  if (k == "cull") {
    s.Cull = LookupShaderValue(Word(w, 1));
  } else if (k == "sort") {
    const std::int32_t v = LookupShaderValue(Word(w, 1));
    if (v >= 0) s.Sort = Low8(v);
  } else if (k == "skyparms") {
    const std::string& box = Word(w, 1);
    s.IsSky = true;
    if (box == "-" || IsAllDigits(box) || box == "full") {
      s.SkyMode = TSkyMode::NoBox;
    } else {
      s.SkyMode = TSkyMode::Box;
      s.SkyNames.clear();
      for (const char* suffix : {"_rt", "_lf", "_ft", "_bk", "_up", "_dn"}) s.SkyNames.push_back(ToBackslashes(box + suffix));
      s.SkyTextures.assign(6, 0);
    }
  } else if (k == "deformvertexes") {
    const TDeform d = ReadDeform(w);
    s.Deforms.push_back(d);
    ++s.DeformCount;
    // Sprites face the eye from both sides.
    if (d.Kind == TDeformKind::AutoSprite || d.Kind == TDeformKind::AutoSprite2) s.Cull = 0;
  } else if (k == "fogparms" || k == "fogvars") {
    const float r = ConvertShaderFloat(WordOrZero(w, 2));
    const float g = ConvertShaderFloat(WordOrZero(w, 3));
    const float b = ConvertShaderFloat(WordOrZero(w, 4));
    const float distance = ConvertShaderFloat(WordOrZero(w, 6));
    s.HasFog = true;
    s.FogColour[0] = r;
    s.FogColour[1] = g;
    s.FogColour[2] = b;
    s.FogAlpha = 1.0f;
    s.FogDistance = distance;
  } else if (k == "qer_editorimage") {
    s.EditorImage = ToBackslashes(Word(w, 1));
  } else if (k == "bumpmap") {
    s.BumpMap = ToBackslashes(StripAddNormals(Word(w, 1)));
  } else if (k == "specularmap") {
    s.SpecularMap = ToBackslashes(Word(w, 1));
  } else if (k == "diffusemap") {
    s.DiffuseMap = ToBackslashes(Word(w, 1));
  } else if (k == "nopicmip") {
    s.NoPicmip = true;
  } else if (k == "nomipmap") {
    s.NoMipmap = true;
  } else if (const TImplicitKind implicit = ImplicitKindOf(k); implicit != TImplicitKind::None) {
    // "-" names the picture under the shader's own name, lower-cased as the lines are.
    const std::string& picture = Word(w, 1);
    s.ImplicitPicture = picture == "-" ? LowerAscii(ToBackslashes(s.Name)) : ToBackslashes(picture);
    s.Implicit = implicit;
  } else if (IsLightingMapKeyword(k) || k == "polygonoffset") {
    // Read and ignored ("polygonoffset" is applied at every depth by the caller).
  } else {
    return TLineOutcome::Unknown;
  }
  return TLineOutcome::Applied;
}

// "blendfunc" / "blend" on a stage; first is true in the shader's first stage.
void ApplyBlend(TShader& s, TLayer& st, bool first, const TWords& w) {
  const std::string& f = Word(w, 1);
  bool blend = true;
  bool bump = false;
  bool diffuse = false;
  std::int32_t src = st.BlendSrc;
  std::int32_t dst = st.BlendDst;
  bool depthWrite = st.DepthWrite;
  if (f == "bumpmap") {
    bump = true;
    blend = false;
  } else if (f == "diffusemap") {
    diffuse = true;
    blend = false;
  } else if (f == "add" || f == "gl_add") {
    src = kGL_ONE;
    dst = kGL_ONE;
    depthWrite = false;
  } else if (f == "filter") {
    src = kGL_DST_COLOR;
    dst = kGL_ZERO;
    depthWrite = false;
  } else if (f == "blend") {
    src = kGL_SRC_ALPHA;
    dst = kGL_ONE_MINUS_SRC_ALPHA;
    depthWrite = false;
  } else if (w.size() > 2) {
    src = LookupShaderValue(f);
    dst = LookupShaderValue(Word(w, 2));
    depthWrite = false;
  }
  st.Blend = blend;
  if (bump) st.BlendBump = true;
  if (diffuse) st.BlendDiffuse = true;
  st.BlendSrc = src;
  st.BlendDst = dst;
  st.DepthWrite = depthWrite;
  if (st.Blend && first) {
    // ONE / ZERO is plain replacement: no blending needed.
    if (src == kGL_ONE && dst == kGL_ZERO) st.Blend = false;
    s.Translucent = dst != kGL_ZERO;
  }
}

// "stage WORD" of the newer material syntax: what the stage is for.
TStageRole StageRoleOf(const std::string& word) {
  if (word == "colormap") return TStageRole::Colour;
  if (word == "diffusemap") return TStageRole::Diffuse;
  return TStageRole::NotDrawn;  // normal, specular, bump, reflection and the other maps
}

// Applies one line inside a stage. As for the shader keywords, all words are read before
// anything is stored. first is true in the shader's first stage. Returns false when no keyword
// matched.
bool ApplyStageKeyword(TShader& s, TLayer& st, bool first, const TWords& w) {
  const std::string& k = w[0];
  if (k == "depthfunc") {
    const std::int32_t v = LookupShaderValue(Word(w, 1));
    st.DepthFunc = v == -1 ? kGL_LEQUAL : v;
  } else if (k == "depthwrite") {
    if (first) s.Translucent = false;
    st.DepthWrite = true;
  } else if (k == "map") {
    const bool clamp = Word(w, 1) == "clamp";
    const std::string name = ToBackslashes(clamp ? Word(w, 2) : Word(w, 1));
    SetSinglePicture(st, name);
    if (clamp) st.Clamp = true;
  } else if (k == "clampmap") {
    SetSinglePicture(st, ToBackslashes(Word(w, 1)));
    st.Clamp = true;
  } else if (k == "animmap") {
    const float frequency = ConvertShaderFloat(Word(w, 1));
    std::vector<std::string> names;
    for (std::size_t i = 2; i < w.size(); ++i) names.push_back(ToBackslashes(w[i]));
    st.AnimFrequency = frequency;
    st.FrameDuration = FrameDurationOf(frequency);
    // All names are kept; the count lives in a byte, so the texture loader must bound its
    // reads by both.
    st.FrameCount = static_cast<std::uint8_t>(names.size() & 0xFF);
    st.TextureNames = std::move(names);
  } else if (k == "detail") {
    // Detail textures are not drawn by this viewer.
  } else if (k == "alphafunc") {
    const std::int32_t v = LookupShaderValue(Word(w, 1));
    st.AlphaFunc = v;
    st.AlphaTest = true;
    st.DepthWrite = false;
    st.AlphaRef = v == kGL_GREATER ? 0.0f : 0.5f;
  } else if (k == "alphagen") {
    // Only the five-word form "alphagen wave FUNC BASE AMPLITUDE" is understood.
    if (w.size() == 5) st.AlphaWave = ReadWaveOrZero(w, 2);
  } else if (k == "rotate") {
    TStageMod m;
    m.Kind = KindCode(TTexModKind::Rotate);
    m.Params[0] = ConvertShaderFloat(Word(w, 1));
    st.TexMods.push_back(m);
    ++st.TexModCount;
  } else if (k == "scale") {
    TStageMod m;
    m.Kind = KindCode(TTexModKind::Scale);
    m.Params[0] = ConvertShaderFloat(Word(w, 1));
    m.Params[1] = ConvertShaderFloat(Word(w, 2));
    st.TexMods.push_back(m);
    ++st.TexModCount;
  } else if (k == "tcmod") {
    std::int32_t v = LookupShaderValue(Word(w, 1));
    if (v == -1) v = 0;
    TStageMod m;
    m.Kind = Low8(v);
    switch (m.TexMod()) {
      case TTexModKind::Rotate:
        m.Params[0] = ConvertShaderFloat(WordOrZero(w, 2));
        break;
      case TTexModKind::Scale:
      case TTexModKind::Scroll:
        m.Params[0] = ConvertShaderFloat(WordOrZero(w, 2));
        m.Params[1] = ConvertShaderFloat(WordOrZero(w, 3));
        break;
      case TTexModKind::Stretch:
        m.Wave = ReadWaveOrZero(w, 2);
        break;
      case TTexModKind::Transform:
        for (std::size_t j = 0; j < 6; ++j) m.Params[j] = ConvertShaderFloat(Word(w, j + 2));
        break;
      case TTexModKind::Turb:  // the base word 2 is skipped
        m.Params[0] = 0.0f;
        m.Params[1] = ConvertShaderFloat(WordOrZero(w, 3));
        m.Params[2] = ConvertShaderFloat(WordOrZero(w, 4));
        m.Params[3] = ConvertShaderFloat(WordOrZero(w, 5));
        break;
      default:  // unknown: kept, without effect
        break;
    }
    st.TexMods.push_back(m);
    ++st.TexModCount;
  } else if (k == "rgbgen") {
    TStageMod m;
    m.Kind = Low8(LookupShaderValue(Word(w, 1)));
    if (m.ColourGen() == TColourGen::Wave) m.Wave = ReadWaveOrZero(w, 2);
    st.ColourGens.push_back(m);
    ++st.ColourGenCount;
    switch (m.ColourGen()) {
      case TColourGen::IdentityLighting:  // mid grey brightened to full, alpha left at half
        st.VertexColour = false;
        for (std::uint8_t& c : st.Colour) c = 128;
        ScaleColour(st.Colour, 5.0f);
        break;
      case TColourGen::Identity:
      case TColourGen::Wave:
      case TColourGen::Entity:
      case TColourGen::OneMinusEntity:
        st.VertexColour = false;
        for (std::uint8_t& c : st.Colour) c = 255;
        break;
      case TColourGen::Vertex:  // also "exactvertex"
      case TColourGen::OneMinusVertex:
      case TColourGen::LightingDiffuse:
        st.VertexColour = true;
        break;
      default:
        break;
    }
  } else if (k == "tcgen") {
    std::int32_t v = LookupShaderValue(Word(w, 1));
    if (v == -1) v = 0;
    st.TcGen = static_cast<TTcGen>(Low8(v));
  } else if (k == "hsurface") {
    if (LowerAscii(Word(w, 1)) == "dynamic_texture") st.DynamicTexture = true;
  } else if (k == "videomap") {
    const std::string name = ToBackslashes(Word(w, 1));
    st.DynamicTexture = true;
    SetSinglePicture(st, name);
  } else if (k == "blendfunc" || k == "blend") {
    ApplyBlend(s, st, first, w);
  } else if (k == "stage") {
    st.Role = StageRoleOf(Word(w, 1));
  } else if (k == "diffusemap") {
    // The stage's picture, drawn as a classic stage draws its map.
    SetSinglePicture(st, ToBackslashes(Word(w, 1)));
    st.Role = TStageRole::Diffuse;
  } else if (IsLightingMapKeyword(k)) {
    // A stage that names only a lighting map has no colour to draw.
    if (st.Role == TStageRole::Colour && st.FrameCount == 0) st.Role = TStageRole::NotDrawn;
  } else if (k == "polygonoffset") {
    // Applied at every depth by the caller.
  } else {
    return false;
  }
  return true;
}

// The one stage an implicit line stands for, drawing picture.
TLayer ImplicitStage(TShader& s, TImplicitKind kind, const std::string& picture) {
  TLayer st = OpenStageDefaults();
  SetSinglePicture(st, picture);
  st.DepthWrite = true;
  if (kind == TImplicitKind::Mask) {
    st.AlphaTest = true;
    st.AlphaFunc = kGL_GEQUAL;
    st.AlphaRef = 0.5f;
    s.Cull = 0;
  } else if (kind == TImplicitKind::Blend) {
    st.Blend = true;
    st.BlendSrc = kGL_SRC_ALPHA;
    st.BlendDst = kGL_ONE_MINUS_SRC_ALPHA;
    st.AlphaTest = true;
    st.AlphaFunc = kGL_GREATER;
    st.AlphaRef = 0.0f;
    s.Cull = 0;
    s.Translucent = true;  // as "blendfunc blend" in a first stage
  }
  return st;
}

// The end of a parse: stages that draw no colour go, and a shader left without a stage gets the
// one its implicit line, else its diffuse map, stands for. Only the counted stages are looked
// at; a stage opened and never closed stays behind them, uncounted.
void FinishStages(TShader& s) {
  const std::size_t counted =
      std::min<std::size_t>(static_cast<std::size_t>(std::max<std::int32_t>(s.LayerCount, 0)), s.Layers.size());
  const auto countedEnd = s.Layers.begin() + static_cast<std::ptrdiff_t>(counted);
  const auto keptEnd =
      std::remove_if(s.Layers.begin(), countedEnd, [](const TLayer& st) { return st.Role == TStageRole::NotDrawn; });
  const std::size_t kept = static_cast<std::size_t>(keptEnd - s.Layers.begin());
  s.Layers.erase(keptEnd, countedEnd);
  s.LayerCount = static_cast<std::int32_t>(kept);
  if (kept > 0) return;
  if (s.Implicit != TImplicitKind::None) {
    s.Layers.insert(s.Layers.begin(), ImplicitStage(s, s.Implicit, s.ImplicitPicture));
    s.LayerCount = 1;
  } else if (!s.DiffuseMap.empty()) {
    TLayer st = OpenStageDefaults();
    SetSinglePicture(st, s.DiffuseMap);
    st.Role = TStageRole::Diffuse;
    s.Layers.insert(s.Layers.begin(), st);
    s.LayerCount = 1;
  }
}

}  // namespace

std::vector<std::string> SplitWords(const std::string& line) {
  std::vector<std::string> words;
  std::size_t i = 0;
  const std::size_t n = line.size();
  while (i < n) {
    while (i < n && line[i] == ' ') ++i;
    const std::size_t start = i;
    while (i < n && line[i] != ' ') ++i;
    if (i > start) words.emplace_back(line, start, i - start);
  }
  return words;
}

bool IsAllDigits(const std::string& word) {
  if (word.empty()) return false;
  for (char c : word)
    if (!IsDigit(c)) return false;
  return true;
}

const std::string& Word(const std::vector<std::string>& words, std::size_t k) {
  if (k >= words.size()) throw EListError("List index out of bounds (" + std::to_string(k) + ")");
  return words[k];
}

std::string WordOrZero(const std::vector<std::string>& words, std::size_t k) {
  return k < words.size() ? words[k] : std::string("0");
}

std::string StripAddNormals(const std::string& text) {
  if (LowerAscii(text).find("addnormals") == std::string::npos) return text;
  const std::size_t open = text.find('(');
  const std::size_t comma = text.find(',');
  if (open == std::string::npos || comma == std::string::npos || comma < open) return std::string();
  return text.substr(open + 1, comma - open - 1);
}

void ScaleColour(std::uint8_t colour[4], float factor) {
  float c[3];
  for (int i = 0; i < 3; ++i) c[i] = static_cast<float>(colour[i]) * factor / 255.0f;
  float s = 1.0f;
  for (float x : c)
    if (x > 1.0f && 1.0f / x < s) s = 1.0f / x;
  s = s * 255.0f;
  for (int i = 0; i < 3; ++i) colour[i] = TruncChannel(c[i] * s);
}

float ConvertShaderFloat(const std::string& word) {
  // Check the whole word against the decimal syntax first: from_chars alone would accept
  // "inf", "nan" and hexadecimal forms, and would stop silently before trailing junk.
  const std::size_t n = word.size();
  std::size_t i = 0;
  bool negative = false;
  if (i < n && (word[i] == '+' || word[i] == '-')) negative = word[i++] == '-';
  const std::size_t numberStart = negative ? 0 : i;  // from_chars takes "-" but not "+"
  std::size_t digits = 0;
  // Decimal position of the first non-zero digit (0 for the units), to tell an overflow from
  // an underflow when the value leaves the float range.
  std::int64_t lead = 0;
  bool nonZero = false;
  for (; i < n && IsDigit(word[i]); ++i, ++digits) {
    if (nonZero) ++lead;
    else if (word[i] != '0') nonZero = true;
  }
  if (i < n && word[i] == '.') {
    ++i;
    for (std::int64_t place = -1; i < n && IsDigit(word[i]); ++i, ++digits, --place)
      if (!nonZero && word[i] != '0') {
        nonZero = true;
        lead = place;
      }
  }
  if (digits == 0) ThrowNotAFloat(word);
  std::int64_t exponent = 0;
  if (i < n && (word[i] == 'e' || word[i] == 'E')) {
    ++i;
    bool negativeExponent = false;
    if (i < n && (word[i] == '+' || word[i] == '-')) negativeExponent = word[i++] == '-';
    std::size_t exponentDigits = 0;
    for (; i < n && IsDigit(word[i]); ++i, ++exponentDigits)
      if (exponent < kExponentCap) exponent = exponent * 10 + (word[i] - '0');
    if (exponentDigits == 0) ThrowNotAFloat(word);
    if (negativeExponent) exponent = -exponent;
  }
  if (i != n) ThrowNotAFloat(word);

  float value = 0.0f;
  const char* first = word.data() + numberStart;
  const char* last = word.data() + n;
  const auto [ptr, ec] = std::from_chars(first, last, value, std::chars_format::general);
  if (ec == std::errc() && ptr == last) return value;
  if (ec == std::errc::result_out_of_range && ptr == last) {
    // Out of range means the correctly rounded result is an infinity or a zero; denormals
    // come back as ordinary results.
    const bool huge = lead + exponent >= 0;
    const float magnitude = huge ? std::numeric_limits<float>::infinity() : 0.0f;
    return negative ? -magnitude : magnitude;
  }
  ThrowNotAFloat(word);
}

TLayer OpenStageDefaults() {
  TLayer layer;
  layer.DepthWrite = true;
  layer.DepthFunc = kGL_LEQUAL;
  layer.BlendDst = kGL_ONE_MINUS_SRC_ALPHA;
  layer.BlendSrc = kGL_SRC_ALPHA;
  layer.AlphaFunc = kGL_ALWAYS;
  layer.AlphaRef = 1.0f;
  return layer;
}

bool TShaderManager::ParseShader(const std::string& name, const std::string& body, TSkippedKeywords* skipped) {
  TShader& shader = Add();
  shader.Name = name;
  // The body lies inside the block's outer braces. 64 bits: no run of braces can overflow it.
  std::int64_t depth = 1;
  std::int32_t stages = 0;
  for (const std::string& raw : SplitTextLines(body)) {
    const std::string line = StripLine(raw);
    // A failing line must leave nothing behind; of the parse state only its leading braces
    // change depth and stages before its keyword runs.
    const std::int64_t depthBefore = depth;
    const std::int32_t stagesBefore = stages;
    const std::size_t layersBefore = shader.Layers.size();
    std::size_t b = 0;
    std::size_t e = line.size();
    bool lineDone = false;
    // "{ rest": open, then treat the rest as a line of its own. Walking indexes instead of
    // re-stripping copies keeps a long run of braces linear; the rest of a stripped line only
    // needs control characters and blanks trimmed at both ends to be stripped again.
    while (b < e && line[b] == '{') {
      ++depth;
      if (depth == 2) {
        ++stages;
        shader.Layers.push_back(OpenStageDefaults());
      }
      if (e - b == 1) {
        lineDone = true;
        break;
      }
      ++b;
      while (b < e && AtOrBelowBlank(line[b])) ++b;
      while (e > b && AtOrBelowBlank(line[e - 1])) --e;
    }
    if (lineDone) continue;
    if (b < e && line[b] == '}') {
      --depth;
      if (depth == 1) shader.LayerCount = stages;
      continue;
    }
    if (b == e) continue;

    const TWords words = SplitWords(LowerAscii(line.substr(b, e - b)));
    if (words.empty()) continue;
    const bool polygonOffset =
        (words[0] == "sort" && words.size() > 1 && words[1] == "decal") || words[0] == "polygonoffset";
    TLineOutcome outcome = TLineOutcome::Applied;
    try {
      if (depth == 1) {
        outcome = ApplyShaderKeyword(shader, words);
      } else if (depth == 2 && !shader.Layers.empty()) {
        if (!ApplyStageKeyword(shader, shader.Layers.back(), stages == 1, words)) outcome = TLineOutcome::Unknown;
      }
      // Deeper and shallower lines carry no keyword of their own.
    } catch (...) {
      shader.Layers.erase(shader.Layers.begin() + static_cast<std::ptrdiff_t>(layersBefore), shader.Layers.end());
      // What the lines before this one set stays, their implicit or diffuse stage with it.
      FinishStages(shader);
      throw;
    }
    if (outcome == TLineOutcome::Unknown && skipped != nullptr) ++(*skipped)[words[0]];
    if (outcome == TLineOutcome::Dropped) {
      // An ignored "surfaceparm" line takes its leading braces with it.
      depth = depthBefore;
      stages = stagesBefore;
      shader.Layers.erase(shader.Layers.begin() + static_cast<std::ptrdiff_t>(layersBefore), shader.Layers.end());
      continue;
    }
    // Set after the keyword so that a failing "sort" line leaves the flag untouched.
    if (polygonOffset) shader.PolygonOffset = true;
  }
  FinishStages(shader);
  return true;
}
