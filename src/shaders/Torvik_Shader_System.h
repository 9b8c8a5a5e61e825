// The shader system: the records of a parsed shader with their kind codes, and the one shader
// manager that finds and cuts the game's scripts into named blocks, keeps the names a model
// requests and parses blocks into shaders. Part of velkor_shaders, which reads script text only:
// it holds texture names as plain numbers and makes no OpenGL call, so it is tested without a
// display. Loading the requested shaders with their pictures is the OpenGL side, in
// shaders/ShaderTextures.h (velkor_shaders_gl).
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/GLConstants.h"
#include "textures/TextureBudget.h"

class TGameFileIndex;

// Raised for an index outside a list: a missing word of a script line, or a shader index
// outside the collection.
class EListError : public std::out_of_range {
 public:
  using std::out_of_range::out_of_range;
};

// Stage texture slots: a stage holds one picture, or at most this many of an "animmap".
inline constexpr int kMaxStageTextures = 8;

// The kind codes the keyword table gives and the records keep in one byte each. A record keeps
// whatever code its word looked up, so it may hold a value no enumerator names (an unknown
// word's -1 is kept as 255); such a code does nothing where it is applied.

// Vertex deformations of "deformvertexes", looked up with the prefix "def_".
enum class TDeformKind : std::uint8_t {
  None = 0,
  Wave = 1,
  Normal = 2,
  Bulge = 3,
  Move = 4,
  AutoSprite = 5,
  AutoSprite2 = 6,
};

// Texture-coordinate modifiers of "tcmod" (and of the "rotate" and "scale" stage keywords).
enum class TTexModKind : std::uint8_t {
  Unused = 0,
  Rotate = 1,
  Scale = 2,
  Scroll = 3,
  Stretch = 4,
  Transform = 5,
  Turb = 6,
};

// Periodic wave functions.
enum class TWaveFunc : std::uint8_t {
  None = 0,
  Sin = 1,
  Triangle = 2,
  Square = 3,
  Sawtooth = 4,
  InverseSawtooth = 5,
  Noise = 6,
};

// Colour generators of "rgbgen"; "exactvertex" is Vertex too.
enum class TColourGen : std::uint8_t {
  IdentityLighting = 0,
  Identity = 1,
  Wave = 2,
  Entity = 3,
  OneMinusEntity = 4,
  Vertex = 5,
  OneMinusVertex = 6,
  LightingDiffuse = 7,
};

// Texture-coordinate sources of "tcgen". Only Environment and Lightmap change the stage's
// coordinates; None (no "tcgen", or an unknown word), Base and Vector keep the surface's own.
enum class TTcGen : std::uint8_t {
  None = 0,
  Environment = 1,
  Base = 2,
  Lightmap = 3,
  Vector = 4,
};

// What "skyparms" made of a shader.
enum class TSkyMode : std::int32_t {
  None = -1,   // no sky
  NoBox = 1,   // a sky without a box of pictures
  Box = 2,     // a box of six pictures
};

// The one stage an "implicitmap", "implicitmask" or "implicitblend" line stands for, made when
// the shader has no stage of its own: opaque; alpha-tested at GE128 and drawn from both sides;
// blended where alpha is above 0 and drawn from both sides. Each writes depth.
enum class TImplicitKind : std::uint8_t {
  None = 0,
  Map = 1,
  Mask = 2,
  Blend = 3,
};

// What a stage of the newer material syntax ("stage diffusemap", a "diffusemap" or "normalmap"
// line inside the stage) is for. Colour is every classic stage; a Diffuse stage draws its
// picture like one. NotDrawn stages (normal, specular, bump and the other lighting maps) carry
// no colour of their own and are dropped when the shader's parse ends.
enum class TStageRole : std::uint8_t {
  Colour = 0,
  Diffuse = 1,
  NotDrawn = 2,
};

// The stored number of a kind code, as the keyword table and the reports give it.
template <class E>
constexpr std::underlying_type_t<E> KindCode(E kind) {
  return static_cast<std::underlying_type_t<E>>(kind);
}

struct TWave {
  TWaveFunc Func = TWaveFunc::None;
  float Base = 0.0f;
  float Amplitude = 0.0f;
  float Phase = 0.0f;
  float Frequency = 0.0f;
};

// A texture-coordinate modifier or a colour generator: one record for both lists, so its
// code is kept as a byte and read as the kind of the list it is in.
struct TStageMod {
  std::uint8_t Kind = 0;  // a TTexModKind in TexMods, a TColourGen in ColourGens
  float Params[6] = {};
  TWave Wave;

  TTexModKind TexMod() const { return static_cast<TTexModKind>(Kind); }
  TColourGen ColourGen() const { return static_cast<TColourGen>(Kind); }
};

struct TDeform {
  TDeformKind Kind = TDeformKind::None;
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
  TTcGen TcGen = TTcGen::None;
  bool DynamicTexture = false;
  bool HasTexture = false;
  bool BlendBump = false;
  bool BlendDiffuse = false;
  TStageRole Role = TStageRole::Colour;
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
  TSkyMode SkyMode = TSkyMode::None;
  std::vector<std::string> SkyNames;
  std::vector<std::uint32_t> SkyTextures;
  bool PolygonOffset = false;
  std::string BumpMap;
  std::string SpecularMap;
  std::string DiffuseMap;
  std::uint32_t BumpTexture = 0;
  std::uint32_t SpecularTexture = 0;
  std::uint32_t DiffuseTexture = 0;
  // The last implicit line and its picture ("-" already replaced by the shader's name).
  TImplicitKind Implicit = TImplicitKind::None;
  std::string ImplicitPicture;
};

// The first words of the lines a parse skipped because no keyword matched them (at the shader's
// level or in a stage), each with the number of its lines.
using TSkippedKeywords = std::map<std::string, std::uint64_t>;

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

// What the game's scripts may hold together, all files of the scan at start-up: far above the
// largest real game (1 to 2 MB of scripts in about 3 000 blocks), and a bound on what a
// downloaded script makes every program spend. Text is counted as read (an archive member's
// inflated bytes), lines as kept once comments and blank lines are gone, blocks as cut.
inline constexpr std::uint64_t kMaxScriptTextBytes = std::uint64_t{32} << 20;
inline constexpr std::uint64_t kMaxScriptLines = 2000000;
inline constexpr std::uint64_t kMaxScriptBlocks = 65536;

// What is left of those bounds while the scripts are read.
struct TScriptBudget {
  std::uint64_t TextBytes = kMaxScriptTextBytes;
  std::uint64_t Lines = kMaxScriptLines;
  std::uint64_t Blocks = kMaxScriptBlocks;
  bool Spent = false;  // the lines or the blocks ran out: nothing more is cut
};

// Rewrites a script's lines once before they are cut: comments, blank lines and tabs go, lines
// mentioning "table " go, and "name {" at the outer level becomes "name" and "{".
void NormaliseScriptLines(std::vector<std::string>& lines);

class TShaderManager {
 public:
  // Builds the manager for the game folder basePath (a trailing "\" is added when missing)
  // whose files, its archives' members included, files holds; scans the script folders and
  // cuts every script into blocks. files must outlive the manager: pictures are looked up in it
  // later. A script that cannot be read does not stop the others: its error, naming the file,
  // is kept in ScriptReadErrors for the caller to report. Never throws for file problems.
  // scanProgramFolder false leaves out the program's own folder (the inspector's mode).
  TShaderManager(const std::string& basePath, const TGameFileIndex& files, bool scanProgramFolder = true);

  // The game's files the manager finds scripts and pictures in.
  const TGameFileIndex& GameFiles() const { return *Files; }

  // The shader collection.
  std::int32_t Count() const { return static_cast<std::int32_t>(Shaders.size()); }
  TShader& Add();  // appends a shader with the initial values and returns it
  void Clear();
  // The shader at index; throws EListError outside 0 to Count() - 1.
  TShader& GetShader(std::int32_t index);
  const TShader& GetShader(std::int32_t index) const;

  // Scanning and cutting, run by the constructor. The game folder's scripts, loose and
  // archived, come from the file index (ScanGameFiles); the other folders of the engine paths
  // are listed on disk (ScanGameFolder, AddScriptFiles). A script's bare name is taken once, from
  // the first place the scan meets it.
  bool ScanScriptFolders();
  bool ScanGameFiles();
  bool ScanGameFolder(const std::string& folder);
  bool AddScriptFiles(const std::string& pattern, const std::string& folder);
  // Reads every script of ScriptFiles within one TScriptBudget. A script larger than the text
  // left is not read; the lines or blocks running out cut the script at hand there and leave
  // the rest out; either way ScriptReadErrors gets one message for all that is left out. A
  // script that cannot be read counts its declared size as text read; the first ten are named
  // in ScriptReadErrors, the rest counted in one more line ("N more scripts could not be read"). An
  // archive member whose data an earlier script of the list had already (several names of a
  // central directory pointing at one member's data, see TGameFileIndex::DataPlace) is not read
  // again: its blocks would all be hidden by the earlier ones of the same names.
  void ReadAllScripts();
  // Reads one script (a locator of the game's files or a path on disk) and appends its blocks,
  // charging budget (by default a budget of its own); throws EInOutError naming the file when it
  // cannot be read, EFileTooLarge (engine/FileData.h) when it is larger than the text left.
  void ReadScriptFile(const std::string& path);
  void ReadScriptFile(const std::string& path, TScriptBudget& budget);

  // Index of the first block whose lower-cased name equals CleanShaderName of the
  // lower-cased name, or -1.
  std::int32_t FindShaderSource(const std::string& name) const;

  std::int32_t SourceCount() const { return static_cast<std::int32_t>(Sources.size()); }

  // Parses one block into a new shader appended to the collection. Returns true when the
  // end of the body is reached. A line that lacks a word or holds a bad number ends the parse
  // with EConvertError (a bad number) or EListError (a missing word) thrown to the caller; the
  // shader then keeps exactly what the lines before it set. When the parse ends, stages of the
  // newer material syntax that draw no colour are dropped, and a shader left without a stage
  // gets the one its implicit line, else its diffuse map, stands for. skipped, when given,
  // counts the first word of every line no keyword matched (it grows with the distinct words,
  // so at most with the body's length).
  bool ParseShader(const std::string& name, const std::string& body, TSkippedKeywords* skipped = nullptr);

  // The shaders a model asks for. Loading them (LoadRequestedShaders) is in ShaderTextures.h.
  // Adds lower-case CleanShaderName(name) to Requested in sorted position, once.
  void RequestShader(const std::string& name);
  // Index of the first shader whose lower-cased name equals the lower-cased name, or -1.
  std::int32_t FindShader(const std::string& name) const;

  void ClearShaderErrors() { Errors.Items.clear(); }
  void AddShaderError(std::int32_t shaderIndex, const std::string& shaderName, std::int32_t stage,
                      const std::string& message) {
    Errors.Items.push_back(TShaderError{shaderIndex, stage, shaderName, message});
  }

  std::vector<std::string> ScriptFiles;  // locators of the game's files or native paths, in scan order
  std::vector<std::string> Requested;    // cleaned lower-case names, sorted ignoring case, unique
  // Texture key to texture: a picture file found, loaded once and kept for later loads until
  // the budget needs its memory for a later load (see TextureUses).
  std::unordered_map<std::string, std::uint32_t> TextureTable;
  // The memory the textures of TextureTable may hold together: every picture the manager's
  // loads (and the model's plain-picture fall-back) load is charged to it.
  TTextureBudget TextureBudget;
  // What each texture of TextureTable holds and the last load (TextureRound) that used it. When
  // a texture does not fit the budget, the textures that the load at hand does not use are
  // given back, the longest unused first (ReclaimTextures in ShaderTextures.h): one model's
  // pictures never keep a later model from its own, and the textures a load uses are at most
  // the budget.
  struct TTextureUse {
    std::uint64_t Bytes = 0;
    std::uint64_t Round = 0;
  };
  std::unordered_map<std::uint32_t, TTextureUse> TextureUses;
  std::uint64_t TextureRound = 0;  // counts the loads of requested shaders
  std::uint64_t TextureRoundReclaimed = 0;  // the last round that gave back every texture it did not use
  // Marks texture (one of TextureTable's) as used by the load at hand.
  void UseTexture(std::uint32_t texture) {
    const auto it = TextureUses.find(texture);
    if (it != TextureUses.end()) it->second.Round = TextureRound;
  }
  // Records texture, just made by the load at hand and charged bytes.
  void KeepTexture(std::uint32_t texture, std::uint64_t bytes) { TextureUses[texture] = TTextureUse{bytes, TextureRound}; }
  std::string BasePath;
  std::vector<TShaderSrc> Sources;
  TShaderErrors Errors;
  std::vector<std::string> ScriptReadErrors;  // one message per script that could not be read
  // The texture key of the file a picture name was found as (FindShaderTexture), so that a
  // picture already in the texture table is found again without a lookup. Kept by the texture
  // loading beside TextureTable; never emptied.
  std::unordered_map<std::string, std::string> PictureKeys;
  // Pictures that were missing (by name) or failed to load (by the file found, however it was
  // spelled) during the current "Load Model" (emptied when its requested shaders load): a model
  // or script that names one picture thousands of times, in as many spellings, looks for it,
  // reads it and shows its message once. The next load tries them again.
  std::unordered_set<std::string> FailedPictures;

 private:
  const TGameFileIndex* Files = nullptr;
  std::vector<std::unique_ptr<TShader>> Shaders;
  std::unordered_set<std::string> SeenNames;  // lower-cased bare script names taken by the scan
  bool ScanProgramFolder = true;
};
