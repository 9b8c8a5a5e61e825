// The shader system: the records of a parsed shader, and the one shader manager that finds and
// cuts the game's scripts into named blocks and parses the blocks a model asks for.
// This code reads script text only; it holds texture names as plain numbers and makes no
// OpenGL call, so it is tested without a display.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/GLConstants.h"

// Raised for an index outside a list: a missing word of a script line, or a shader index
// outside the collection.
class EListError : public std::out_of_range {
 public:
  using std::out_of_range::out_of_range;
};

// Stage texture slots: a stage holds one picture, or at most this many of an "animmap".
inline constexpr int kMaxStageTextures = 8;

struct TWave {
  std::uint8_t Func = 0;  // 1 sin, 2 triangle, 3 square, 4 sawtooth, 5 inversesawtooth, 6 noise
  float Base = 0.0f;
  float Amplitude = 0.0f;
  float Phase = 0.0f;
  float Frequency = 0.0f;
};

// A texture-coordinate modifier or a colour generator.
struct TStageMod {
  std::uint8_t Kind = 0;
  float Params[6] = {};
  TWave Wave;
};

struct TDeform {
  std::uint8_t Kind = 0;  // 1 wave, 2 normal, 3 bulge, 4 move, 5 autosprite, 6 autosprite2
  float Params[8] = {};
};

// One stage. Default member values are the zero fill; OpenStageDefaults gives a stage the
// values it has when the parser opens it.
struct TLayer {
  std::vector<std::string> TextureNames;
  std::uint32_t Textures[kMaxStageTextures] = {};
  std::uint8_t FrameCount = 0;
  std::vector<TStageMod> TexMods;
  std::int32_t TexModCount = 0;
  std::vector<TStageMod> ColourGens;
  std::int32_t ColourGenCount = 0;
  float AnimFrequency = 0.0f;
  std::int32_t FrameDuration = 0;
  bool Blend = false;
  bool AlphaTest = false;
  bool DepthWrite = false;
  std::int32_t DepthFunc = 0;
  std::int32_t BlendDst = 0;
  std::int32_t BlendSrc = 0;
  std::int32_t AlphaFunc = 0;
  float AlphaRef = 0.0f;
  TWave AlphaWave;
  bool NamedImage = false;
  bool VertexColour = false;
  std::int32_t CurrentFrame = 0;
  std::uint8_t Colour[4] = {};
  bool Clamp = false;
  std::uint8_t TcGen = 0;  // 1 environment, 3 second coordinate pair, else the surface's own
  bool DynamicTexture = false;
  bool HasTexture = false;
  bool BlendBump = false;
  bool BlendDiffuse = false;
};

// The values of a stage when it opens: depth writes on, LEQUAL, SRC_ALPHA / ONE_MINUS_SRC_ALPHA,
// alpha function ALWAYS with reference 1; everything else zero.
TLayer OpenStageDefaults();

struct TShader {
  std::string Name;
  std::int32_t Cull = kGL_FRONT;  // 0 means culling off
  std::int32_t SurfaceFlags = 0;
  std::vector<TLayer> Layers;
  std::int32_t LayerCount = 0;  // set each time a stage closes
  std::int32_t DeformCount = 0;
  std::string EditorImage;
  std::uint32_t EditorTexture = 0;
  bool NoMipmap = false;
  bool NoPicmip = false;
  bool IsSky = false;
  std::vector<TDeform> Deforms;
  float FogColour[3] = {};
  float FogAlpha = 0.0f;
  float FogDistance = 0.0f;
  bool HasFog = false;
  std::uint8_t Sort = 3;
  bool Translucent = false;
  bool NonOpaque = false;
  std::int32_t SkyMode = -1;  // -1 no sky, 1 sky without a box, 2 box of six pictures
  std::vector<std::string> SkyNames;
  std::vector<std::uint32_t> SkyTextures;
  bool PolygonOffset = false;
  std::string BumpMap;
  std::string SpecularMap;
  std::string DiffuseMap;
  std::uint32_t BumpTexture = 0;
  std::uint32_t SpecularTexture = 0;
  std::uint32_t DiffuseTexture = 0;
};

// One named block cut from a script file.
struct TShaderSrc {
  std::string Name;      // as written, "/" turned into "\", "{" removed, trailing blanks removed
  std::string Body;      // the lines inside the outer braces joined by CR; empty until closed
  std::string FileName;  // lower-case script file name without folder and extension
};

struct TShaderError {
  std::int32_t ShaderIndex = 0;
  std::int32_t Stage = 0;  // 1-based; 0 for the whole shader
  std::string ShaderName;
  std::string Message;
};

struct TShaderErrors {
  std::vector<TShaderError> Items;
  std::int32_t Count() const { return static_cast<std::int32_t>(Items.size()); }
};

// Rewrites a script's lines once before they are cut: comments, blank lines and tabs go, lines
// mentioning "table " go, and "name {" at the outer level becomes "name" and "{".
void NormaliseScriptLines(std::vector<std::string>& lines);

// The text before the first ".tga" of name, else before the first ".jpg", else name.
std::string StripImageExtension(const std::string& name);

class TShaderManager {
 public:
  // Builds the manager for the game folder basePath (a trailing "\" is added when missing),
  // scans the script folders of the engine paths and cuts every script into blocks.
  // A script that cannot be read does not stop the others: its error, naming the file, is
  // kept in ScriptReadErrors for the caller to report. Never throws for file problems.
  // scanProgramFolder false leaves out the program's own folder (the inspector's mode).
  explicit TShaderManager(const std::string& basePath, bool scanProgramFolder = true);

  // The shader collection.
  std::int32_t Count() const { return static_cast<std::int32_t>(Shaders.size()); }
  TShader& Add();  // appends a shader with the initial values and returns it
  void Clear();
  // The shader at index; throws EListError outside 0 to Count() - 1.
  TShader& GetShader(std::int32_t index);
  const TShader& GetShader(std::int32_t index) const;

  // Scanning and cutting, run by the constructor.
  bool ScanScriptFolders();
  bool ScanGameFolder(const std::string& folder);
  bool AddScriptFiles(const std::string& pattern, const std::string& folder);
  void ReadAllScripts();
  // Reads one script and appends its blocks; throws EInOutError naming the file when it
  // cannot be read.
  void ReadScriptFile(const std::string& path);

  // Index of the first block whose lower-cased name equals CleanShaderName of the
  // lower-cased name, or -1.
  std::int32_t FindShaderSource(const std::string& name) const;

  std::int32_t SourceCount() const { return static_cast<std::int32_t>(Sources.size()); }

  // Parses one block into a new shader appended to the collection. Returns true when the
  // end of the body is reached. A line that lacks a word or holds a bad number ends the parse
  // with EConvertError (a bad number) or EListError (a missing word) thrown to the caller; the
  // shader then keeps exactly what the lines before it set.
  bool ParseShader(const std::string& name, const std::string& body);

  // Shader textures (these need the OpenGL context current; they live in the
  // velkor_shader_textures library).
  // Adds lower-case CleanShaderName(name) to Requested in sorted position, once.
  void RequestShader(const std::string& name);
  // Parses every requested shader that has a block, in Requested order, then loads their
  // pictures. A parse failure ends it (EConvertError or EListError) before any picture loads;
  // the shaders parsed so far stay.
  void LoadRequestedShaders();
  // Index of the first shader whose lower-cased name equals the lower-cased name, or -1.
  std::int32_t FindShader(const std::string& name) const;
  // The texture of a picture named in a script, loaded once for the program's life; 0 when no
  // file of that name exists or its load fails (a failed picture is tried again next time).
  std::uint32_t FindShaderTexture(const std::string& name, bool nearestFilter, bool noMipmaps);
  void LoadShaderTextures();
  void ClearShaderErrors() { Errors.Items.clear(); }
  void AddShaderError(std::int32_t shaderIndex, const std::string& shaderName, std::int32_t stage,
                      const std::string& message) {
    Errors.Items.push_back(TShaderError{shaderIndex, stage, shaderName, message});
  }

  std::vector<std::string> ScriptFiles;  // full native paths, in scan order
  std::vector<std::string> Requested;    // cleaned lower-case names, sorted ignoring case, unique
  std::unordered_map<std::string, std::uint32_t> TextureTable;  // never emptied
  std::string BasePath;
  std::vector<TShaderSrc> Sources;
  TShaderErrors Errors;
  std::vector<std::string> ScriptReadErrors;  // one message per script that could not be read

 private:
  std::vector<std::unique_ptr<TShader>> Shaders;
  std::unordered_set<std::string> SeenNames;  // lower-cased bare script names taken by the scan
  // Where a picture name was found on disk (its folder and stem), so that a picture already in
  // the texture table is found again without searching the folders.
  std::unordered_map<std::string, std::string> PictureStems;
  bool ScanProgramFolder = true;
};
