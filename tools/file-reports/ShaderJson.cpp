/*
 * Turns shader records into JSON values from the inside out: a shader calls for its layers and
 * deforms, a layer for its stage mods and a stage mod for its wave. Floats pass through JsonFloat,
 * strings through JsonBytes and kinds mostly through KindCode, so a change to one of these reaches
 * each record that uses it. The functions only read their argument and share no state, so they can
 * be called in any order.
 */
#include "ShaderJson.h"

namespace {

// Reads exactly n elements from values; the caller must pass the length of the array it hands
// over, as the 3 for a fog colour or the 8 for deform parameters.
template <typename T>
TJson FloatArray(const T* values, std::size_t n) {
  TJson a = TJson::array();
  for (std::size_t i = 0; i < n; ++i) a.push_back(JsonFloat(values[i]));
  return a;
}

// Elements go in as they are, without JsonFloat, so this suits integer arrays only.
template <typename T>
TJson IntArray(const T* values, std::size_t n) {
  TJson a = TJson::array();
  for (std::size_t i = 0; i < n; ++i) a.push_back(values[i]);
  return a;
}

TJson StringArray(const std::vector<std::string>& values) {
  TJson a = TJson::array();
  for (const std::string& v : values) a.push_back(JsonBytes(v));
  return a;
}

}  // namespace

TJson WaveJson(const TWave& w) {
  return TJson{{"Func", KindCode(w.Func)},
               {"Base", JsonFloat(w.Base)},
               {"Amplitude", JsonFloat(w.Amplitude)},
               {"Phase", JsonFloat(w.Phase)},
               {"Frequency", JsonFloat(w.Frequency)}};
}

// The six parameters and the wave are written for any Kind, so the reader of the document must
// know which of them that Kind uses.
TJson StageModJson(const TStageMod& m) {
  return TJson{{"Kind", m.Kind}, {"Params", FloatArray(m.Params, 6)}, {"Wave", WaveJson(m.Wave)}};
}

TJson DeformJson(const TDeform& d) { return TJson{{"Kind", KindCode(d.Kind)}, {"Params", FloatArray(d.Params, 8)}}; }

TJson LayerJson(const TLayer& l) {
  TJson texMods = TJson::array(), colourGens = TJson::array();
  for (const TStageMod& m : l.TexMods) texMods.push_back(StageModJson(m));
  for (const TStageMod& m : l.ColourGens) colourGens.push_back(StageModJson(m));
  TJson j;
  j["TextureNames"] = StringArray(l.TextureNames);
  // The whole fixed array is written, kMaxStageTextures entries, however many FrameCount names.
  j["Textures"] = IntArray(l.Textures, kMaxStageTextures);
  j["FrameCount"] = l.FrameCount;
  j["TexMods"] = std::move(texMods);
  // Copied from the record instead of taken from the length of TexMods, so a difference between
  // count and list shows in the document. ColourGenCount, and LayerCount and DeformCount of a
  // shader, are handled alike.
  j["TexModCount"] = l.TexModCount;
  j["ColourGens"] = std::move(colourGens);
  j["ColourGenCount"] = l.ColourGenCount;
  j["AnimFrequency"] = JsonFloat(l.AnimFrequency);
  j["FrameDuration"] = l.FrameDuration;
  j["Blend"] = l.Blend;
  j["AlphaTest"] = l.AlphaTest;
  j["DepthWrite"] = l.DepthWrite;
  j["DepthFunc"] = l.DepthFunc;
  j["BlendDst"] = l.BlendDst;
  j["BlendSrc"] = l.BlendSrc;
  j["AlphaFunc"] = l.AlphaFunc;
  j["AlphaRef"] = JsonFloat(l.AlphaRef);
  j["AlphaWave"] = WaveJson(l.AlphaWave);
  j["NamedImage"] = l.NamedImage;
  j["VertexColour"] = l.VertexColour;
  j["CurrentFrame"] = l.CurrentFrame;
  j["Colour"] = IntArray(l.Colour, 4);
  j["Clamp"] = l.Clamp;
  j["TcGen"] = KindCode(l.TcGen);
  j["DynamicTexture"] = l.DynamicTexture;
  j["HasTexture"] = l.HasTexture;
  j["BlendBump"] = l.BlendBump;
  j["BlendDiffuse"] = l.BlendDiffuse;
  j["Role"] = KindCode(l.Role);
  return j;
}

TJson ShaderJson(const TShader& s) {
  TJson layers = TJson::array(), deforms = TJson::array();
  for (const TLayer& l : s.Layers) layers.push_back(LayerJson(l));
  for (const TDeform& d : s.Deforms) deforms.push_back(DeformJson(d));
  TJson j;
  j["Name"] = JsonBytes(s.Name);
  j["Cull"] = s.Cull;
  j["SurfaceFlags"] = s.SurfaceFlags;
  // The local array is moved out, so it must not be read after this line.
  j["Layers"] = std::move(layers);
  j["LayerCount"] = s.LayerCount;
  j["DeformCount"] = s.DeformCount;
  j["EditorImage"] = JsonBytes(s.EditorImage);
  j["EditorTexture"] = s.EditorTexture;
  j["NoMipmap"] = s.NoMipmap;
  j["NoPicmip"] = s.NoPicmip;
  j["IsSky"] = s.IsSky;
  j["Deforms"] = std::move(deforms);
  j["FogColour"] = FloatArray(s.FogColour, 3);
  j["FogAlpha"] = JsonFloat(s.FogAlpha);
  j["FogDistance"] = JsonFloat(s.FogDistance);
  j["HasFog"] = s.HasFog;
  j["Sort"] = s.Sort;
  j["Translucent"] = s.Translucent;
  j["NonOpaque"] = s.NonOpaque;
  j["SkyMode"] = KindCode(s.SkyMode);
  j["SkyNames"] = StringArray(s.SkyNames);
  j["SkyTextures"] = s.SkyTextures;
  j["PolygonOffset"] = s.PolygonOffset;
  j["BumpMap"] = JsonBytes(s.BumpMap);
  j["SpecularMap"] = JsonBytes(s.SpecularMap);
  j["DiffuseMap"] = JsonBytes(s.DiffuseMap);
  j["BumpTexture"] = s.BumpTexture;
  j["SpecularTexture"] = s.SpecularTexture;
  j["DiffuseTexture"] = s.DiffuseTexture;
  j["Implicit"] = KindCode(s.Implicit);
  j["ImplicitPicture"] = JsonBytes(s.ImplicitPicture);
  return j;
}
